#pragma once

#include <QByteArray>
#include <QObject>

// How export records reach the host and registrations reach us. On Linux a local socket
// (LocalHostTransport); on Windows the same records travel as WM_COPYDATA window messages
// (WinHostTransport). SystemHostTransport names the one of the system built for.
//
// Nothing here waits. A record is posted and the call returns at once; the transport hands the
// host one record at a time, in the order posted, the next when the host has answered the
// previous one. Records that wait meanwhile are held per host, at most one per dwData (a newer
// record replaces the older one that still waits). A host that answers too late, goes away or
// stops taking what is sent to it is dropped, and what waited for it is discarded.
class HostTransport : public QObject
{
    Q_OBJECT

public:
    enum class DropReason
    {
        Left,       // the host closed its connection, broke its stream or its window is gone
        AnswerLate, // no answer to a record within the answer limit
        NotReading, // the host left too many bytes unread
    };
    Q_ENUM(DropReason)

    using QObject::QObject;

    // Queues one copy-data record for the registered host. False when no host is registered:
    // the record goes nowhere.
    virtual bool post(quint32 dwData, const QByteArray& block) = 0;
    // Whether a record posted now would go anywhere.
    virtual bool hasHost() const = 0;

Q_SIGNALS:
    // A host registered (dwData 64, its 32-bit id in the block's first 4 bytes). A new
    // registration replaces the previous host without notice; records still waiting for the
    // previous host are discarded.
    void registered(quint32 id);
    // The host answered the record of this dwData.
    void delivered(quint32 dwData);
    // The registered host was dropped; records go nowhere until a host registers again.
    void dropped(HostTransport::DropReason reason);
};
