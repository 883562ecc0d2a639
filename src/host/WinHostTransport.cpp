#include "host/WinHostTransport.h"

#include "host/CopyDataRecord.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QSignalBlocker>

#include <windows.h>

namespace {

HWND toHwnd(quintptr handle)
{
    return reinterpret_cast<HWND>(handle);
}

// A window handle travels in 32 bits; a 64-bit program widens it with its sign, as Windows
// does for handles passed between 32-bit and 64-bit programs.
HWND hostHwnd(quint32 handle)
{
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<LONG>(handle)));
}

QByteArrayView blockOf(const COPYDATASTRUCT* data)
{
    if (!data->lpData)
        return {};
    return QByteArrayView(static_cast<const char*>(data->lpData), qsizetype(data->cbData));
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcW(window, message, wParam, lParam);
    auto* transport = reinterpret_cast<WinHostTransport*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (transport && data)
        transport->receive(quintptr(data->dwData), blockOf(data));
    return 0; // the result stays 0; a registration gets no reply
}

// Registrations sent to one of Qt's windows (the main window, found by its title).
class CopyDataFilter : public QAbstractNativeEventFilter
{
public:
    explicit CopyDataFilter(WinHostTransport& transport) : m_transport(transport) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        // The transport's own window has its own procedure.
        if (msg->message != WM_COPYDATA || quintptr(msg->hwnd) == m_transport.windowHandle())
            return false;
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(msg->lParam);
        if (!data)
            return false;
        m_transport.receive(quintptr(data->dwData), blockOf(data));
        *result = 0;
        return true;
    }

private:
    WinHostTransport& m_transport;
};

} // namespace

WinHostTransport::WinHostTransport(QObject* parent)
    : HostTransport(parent), m_sender(std::make_unique<QObject>())
{
    m_senderThread.setObjectName(QStringLiteral("host sender"));
    m_sender->moveToThread(&m_senderThread);
    m_senderThread.start();
}

WinHostTransport::~WinHostTransport()
{
    // No signals from here on: the receivers may already be gone.
    const QSignalBlocker blocker(this);
    // At most the send in flight is waited for, one answer limit.
    m_senderThread.quit();
    m_senderThread.wait();
    m_sender.reset();
    if (m_filter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
    if (m_window)
        DestroyWindow(toHwnd(m_window));
}

Result<void> WinHostTransport::listen(const QString&, bool)
{
    if (m_window)
        return {};
    const QString className = windowClassName();
    const auto* name = reinterpret_cast<const wchar_t*>(className.utf16());
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return Failure(
            tr("cannot register the window class for hosts: error %1").arg(GetLastError()));
    // Top-level and never shown: FindWindow sees it, the task bar does not.
    const HWND window = CreateWindowExW(0, name, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                        instance, nullptr);
    if (!window)
        return Failure(tr("cannot make the window for hosts: error %1").arg(GetLastError()));
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // A front-end that runs with fewer rights than the program (the program elevated, say)
    // may still register.
    ChangeWindowMessageFilterEx(window, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
    m_window = quintptr(window);
    if (QCoreApplication::instance()) {
        m_filter = std::make_unique<CopyDataFilter>(*this);
        QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
    }
    return {};
}

void WinHostTransport::receive(quintptr dwData, QByteArrayView block)
{
    if (dwData != CopyDataRecord::kRegistration)
        return;
    const CopyDataRecord record{CopyDataRecord::kRegistration,
                                block.first(qMin<qsizetype>(4, block.size())).toByteArray()};
    const std::optional<quint32> id = record.registrationId();
    if (!id)
        return;
    if (!m_hasHost || *id != m_host) {
        m_waiting.clear(); // those were for the previous host
        m_hasHost = true;
        m_host = *id;
        ++m_hostSerial;
    }
    Q_EMIT registered(*id);
}

bool WinHostTransport::post(quint32 dwData, const QByteArray& block)
{
    if (!m_hasHost)
        return false;
    m_waiting.push(dwData, block);
    sendNext();
    return true;
}

void WinHostTransport::sendNext()
{
    if (m_inFlight || !m_hasHost || m_waiting.isEmpty())
        return;
    const CopyDataRecord record = m_waiting.take();
    m_inFlight = true;
    const quint64 serial = m_hostSerial;
    const HWND target = hostHwnd(m_host);
    const HWND from = toHwnd(m_window);
    QMetaObject::invokeMethod(
        m_sender.get(),
        [this, serial, target, from, record] {
            Outcome outcome = Outcome::Gone;
            // A handle that names no window (0, or the broadcast handle) gets nothing.
            if (IsWindow(target)) {
                COPYDATASTRUCT data{};
                data.dwData = record.dwData;
                data.cbData = DWORD(record.data.size());
                data.lpData = const_cast<char*>(record.data.constData());
                DWORD_PTR result = 0;
                if (SendMessageTimeoutW(target, WM_COPYDATA, WPARAM(from), LPARAM(&data),
                                        SMTO_NORMAL, kAnswerTimeoutMs, &result))
                    outcome = Outcome::Answered;
                else if (IsWindow(target))
                    outcome = Outcome::Late;
            }
            QMetaObject::invokeMethod(
                this,
                [this, serial, dwData = record.dwData, outcome] {
                    onSent(serial, dwData, outcome);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void WinHostTransport::onSent(quint64 hostSerial, quint32 dwData, Outcome outcome)
{
    m_inFlight = false;
    if (outcome == Outcome::Answered) {
        Q_EMIT delivered(dwData);
    } else if (m_hasHost && hostSerial == m_hostSerial) {
        // The records that waited for it go with it.
        m_hasHost = false;
        m_waiting.clear();
        Q_EMIT dropped(outcome == Outcome::Late ? DropReason::AnswerLate : DropReason::Left);
    }
    sendNext();
}
