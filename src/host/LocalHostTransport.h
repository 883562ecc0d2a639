#pragma once

#include "common/Result.h"
#include "host/HostRecordQueue.h"
#include "host/HostRecordReader.h"
#include "host/HostTransport.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

// The host transport where there are no window messages: a local stream socket "host.sock"
// in the runtime directory, private to this user (the socket 0600 in a 0700 directory). A host
// connects, registers with a copy-data record of dwData 64, and from then on receives the
// export records on that connection and answers each with one record (hostmon sends dwData =
// the channel, a 4-byte result).
//
// One record is in flight per connection: the next waiting record is written when the
// previous one is answered, and any record other than a registration that arrives while one
// is in flight is its answer; other records are ignored. Nothing waits for the host: the
// answer limit is a deadline checked from the event loop.
//
// Bounds, so that a faulty or hostile peer costs little: at most kMaxConnections at a time
// (a new one evicts the oldest that is not the host), each reading no more than one record
// of at most 64 KiB (a larger cbData closes the connection); at most one waiting record per
// dwData for the host; a connection whose answer is not in within kAnswerTimeoutMs of its
// record's write, or that leaves more than kWriteLimit bytes unread, is closed.
class LocalHostTransport : public HostTransport
{
    Q_OBJECT

public:
    static constexpr int kAnswerTimeoutMs = 500;
    static constexpr int kMaxConnections = 8;
    static constexpr qint64 kSocketReadBuffer = 16 * 1024;
    // Bytes written to a connection that its peer has not taken yet (beyond what the kernel
    // holds for it).
    static constexpr qint64 kWriteLimit = 64 * 1024;

    static QString socketFileName() { return QStringLiteral("host.sock"); }

    explicit LocalHostTransport(QObject* parent = nullptr);
    ~LocalHostTransport() override;

    // Listens on host.sock in runtimeDir, which is created private if needed. ownsRuntimeDir:
    // this process holds the instance lock, so a socket file found there was left by a dead
    // instance and is removed; otherwise an existing file makes the listen fail.
    Result<void> listen(const QString& runtimeDir, bool ownsRuntimeDir);
    bool isListening() const;
    QString socketPath() const { return m_socketPath; }

    bool post(quint32 dwData, const QByteArray& block) override;
    bool hasHost() const override { return m_host != nullptr; }

    int connectionCount() const { return int(m_connections.size()); }
    // The records waiting for the host, the one in flight not counted.
    qsizetype waitingRecords() const;

private:
    struct Connection
    {
        quint64 serial = 0;
        QLocalSocket* socket = nullptr;
        HostRecordReader reader;
        HostRecordQueue waiting;
        bool awaitingAnswer = false;
        quint32 inFlight = 0; // dwData of the record awaiting its answer
        qint64 answerDue = 0; // on m_clock, ms
    };

    void onNewConnection();
    // Reads what the connection's socket holds, record by record. False: the connection is
    // gone (its stream broke and it was closed, or a handler dropped it).
    bool drain(quint64 serial);
    void handleRecord(Connection& connection, const CopyDataRecord& record);
    // Writes the host's next waiting record unless one is in flight; the connection may be
    // dropped on the way.
    void sendNext(Connection& connection);
    void onAnswerDeadline();
    void armAnswerDeadline();
    void dropConnection(Connection* connection, DropReason reason);
    Connection* find(quint64 serial) const;

    std::unique_ptr<QLocalServer> m_server;
    QString m_socketPath;
    std::vector<std::unique_ptr<Connection>> m_connections;
    Connection* m_host = nullptr;
    quint64 m_nextSerial = 1;
    QElapsedTimer m_clock;
    QTimer m_answerDeadline;
};
