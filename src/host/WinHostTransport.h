#pragma once

#include "common/Result.h"
#include "host/HostRecordQueue.h"
#include "host/HostTransport.h"

#include <QByteArrayView>
#include <QString>
#include <QThread>

#include <memory>

class QAbstractNativeEventFilter;

// The host transport on Windows: window messages. A host registers by sending WM_COPYDATA with
// dwData 64 and its window handle in the block's first 4 bytes to the program's window; from
// then on each export record goes to that window as one WM_COPYDATA, and the host's window
// procedure returning from it is its answer.
//
// The program's window for hosts is a hidden top-level window of its own, of class "TFormMain"
// (windowClassName()), made by listen(): a host finds it whether the main window is shown or
// not, and whatever Qt platform runs the program. A registration that reaches one of Qt's own
// windows (a host that looks for the main window by its title) is taken as well.
//
// Nothing on the event thread waits for a host. A record goes out with SendMessageTimeout and
// the 500 ms answer limit on a thread of its own, one at a time; the others wait in a
// HostRecordQueue, at most one per dwData. A host whose window procedure does not return in
// time is dropped (AnswerLate), one whose window is gone is dropped as Left; what waited for it
// is discarded. A new registration takes over at once: its records go out as soon as the send
// in flight, at most one answer limit long, is over.
class WinHostTransport : public HostTransport
{
    Q_OBJECT

public:
    static constexpr int kAnswerTimeoutMs = 500;

    static QString windowClassName() { return QStringLiteral("TFormMain"); }

    explicit WinHostTransport(QObject* parent = nullptr);
    ~WinHostTransport() override;

    // Makes the window hosts register with. The runtime directory plays no part here: a host
    // finds the program by its window class, and only the instance that holds the guard gets
    // this far.
    Result<void> listen(const QString& runtimeDir, bool ownsRuntimeDir);
    bool isListening() const { return m_window != 0; }
    // The HWND of that window; 0 before listen().
    quintptr windowHandle() const { return m_window; }

    bool post(quint32 dwData, const QByteArray& block) override;
    bool hasHost() const override { return m_hasHost; }

    // The records waiting for the host, the one in flight not counted.
    qsizetype waitingRecords() const { return m_waiting.size(); }

    // A WM_COPYDATA that reached one of the program's windows: a registration when dwData is
    // 64 and the block has at least 4 bytes, else ignored.
    void receive(quintptr dwData, QByteArrayView block);

private:
    enum class Outcome
    {
        Answered,
        Late,
        Gone
    };

    void sendNext();
    void onSent(quint64 hostSerial, quint32 dwData, Outcome outcome);

    quintptr m_window = 0; // HWND
    std::unique_ptr<QAbstractNativeEventFilter> m_filter;
    QThread m_senderThread;
    std::unique_ptr<QObject> m_sender; // lives on m_senderThread
    bool m_hasHost = false;
    quint32 m_host = 0;       // the host's window handle, 32 bits as registered
    quint64 m_hostSerial = 0; // changes with every new host
    bool m_inFlight = false;
    HostRecordQueue m_waiting;
};
