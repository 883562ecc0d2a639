/*
 * Implements SerialPortDevice on a Win32 overlapped handle. open() sets 8N1 with no flow control
 * and zero timeouts, then arms a one-byte ReadFile whose event a QWinEventNotifier watches.
 * onReadSignalled, reached from that notifier or from pollForData, takes the byte and anything
 * else queued, re-arms the read and emits readyRead; readAll hands the bytes over. write() waits
 * for its overlapped WriteFile. Any failure after opening goes through fail(), which reports once
 * and stops reads and writes until the port is closed or reopened.
 */
#include "link/WinSerialPortDevice.h"

#include "platform/PortDiagnosis.h"

#include <QWinEventNotifier>

#include <utility>

namespace {

QString systemText(DWORD code)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores a pointer to its own buffer in text,
    // hence the cast of &text and the LocalFree. trimmed() drops the line end of the system
    // message. A code with no text gives "error " and the number.
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString result =
        n ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("error %1").arg(code);
    if (text)
        LocalFree(text);
    return result;
}

QString pathOf(const QString& device)
{
    // "COM3" becomes "\\.\COM3"; a name already beginning with two backslashes is kept.
    return device.startsWith(QLatin1String("\\\\")) ? device : QStringLiteral("\\\\.\\") + device;
}

} // namespace

WinSerialPortDevice::WinSerialPortDevice(QObject* parent) : SerialPortDevice(parent)
{
    // These events are manual-reset and start unsignalled. Each operation resets its event first,
    // since a manual-reset event stays signalled after a completion.
    m_read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_rest.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_write.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

WinSerialPortDevice::~WinSerialPortDevice()
{
    // Closing the port first cancels and waits out a pending read while its event still exists.
    close();
    CloseHandle(m_read.hEvent);
    CloseHandle(m_rest.hEvent);
    CloseHandle(m_write.hEvent);
}

Result<void> WinSerialPortDevice::open(const QString& device, qint32 baud)
{
    close();
    m_name = device;
    const QString path = pathOf(device);
    // Share mode 0 opens the port exclusively; the overlapped flag lets the reads and writes below
    // use OVERLAPPED.
    m_handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return Failure(PortDiagnosis::describeOpenFailure(
            device, tr("Cannot open serial port %1: %2").arg(device, systemText(code))));
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS none{};
    bool ok = GetCommState(m_handle, &dcb);
    if (ok) {
        dcb.BaudRate = DWORD(baud);
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fOutX = dcb.fInX = FALSE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        dcb.fAbortOnError = FALSE;
        ok = SetCommState(m_handle, &dcb) && SetCommTimeouts(m_handle, &none);
    }
    if (!ok) {
        const DWORD code = GetLastError();
        const QString reason =
            tr("Cannot set %1 baud on %2: %3").arg(baud).arg(device, systemText(code));
        CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return Failure(reason);
    }
    // Bytes left in the driver from before this open are dropped.
    PurgeComm(m_handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
    m_failed = false;
    m_received.clear();
    m_notifier = new QWinEventNotifier(m_read.hEvent, this);
    connect(m_notifier, &QWinEventNotifier::activated, this, &WinSerialPortDevice::onReadSignalled);
    if (!armRead()) {
        const DWORD code = GetLastError();
        const QString reason =
            tr("Cannot read from serial port %1: %2").arg(device, systemText(code));
        close();
        return Failure(reason);
    }
    return {};
}

void WinSerialPortDevice::close()
{
    if (m_handle == INVALID_HANDLE_VALUE)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    // The cancelled read is waited for, so the system no longer writes into m_first or m_read once
    // the handle is gone.
    if (m_readPending) {
        CancelIo(m_handle);
        DWORD got = 0;
        GetOverlappedResult(m_handle, &m_read, &got, TRUE);
        m_readPending = false;
    }
    CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    m_failed = false;
    m_received.clear();
}

bool WinSerialPortDevice::isOpen() const
{
    return m_handle != INVALID_HANDLE_VALUE;
}

Result<void> WinSerialPortDevice::write(const QByteArray& bytes)
{
    if (!isOpen() || m_failed) {
        return Failure(tr("Serial port %1 is not open").arg(m_name));
    }
    ResetEvent(m_write.hEvent);
    DWORD put = 0;
    // WriteFile returns TRUE when it is done at once and sets ERROR_IO_PENDING when it is not.
    // GetOverlappedResult then waits in either case, and a short write counts as a failure.
    const bool done =
        WriteFile(m_handle, bytes.constData(), DWORD(bytes.size()), nullptr, &m_write) ||
        GetLastError() == ERROR_IO_PENDING;
    if (!done || !GetOverlappedResult(m_handle, &m_write, &put, TRUE) ||
        put != DWORD(bytes.size())) {
        const DWORD code = GetLastError();
        const QString reason =
            tr("Cannot write to serial port %1: %2").arg(m_name, systemText(code));
        fail(QStringLiteral("write"), code);
        return Failure(reason);
    }
    return {};
}

QByteArray WinSerialPortDevice::readAll()
{
    return std::exchange(m_received, {});
}

void WinSerialPortDevice::pollForData()
{
    // Lets a caller take a finished read at once, without waiting for the event loop to deliver
    // the notifier.
    if (m_readPending && WaitForSingleObject(m_read.hEvent, 0) == WAIT_OBJECT_0)
        onReadSignalled();
}

bool WinSerialPortDevice::armRead()
{
    ResetEvent(m_read.hEvent);
    if (!ReadFile(m_handle, &m_first, 1, nullptr, &m_read) && GetLastError() != ERROR_IO_PENDING)
        return false;
    // Even a read that is done at once signals its event: the notifier takes it from there.
    m_readPending = true;
    return true;
}

void WinSerialPortDevice::onReadSignalled()
{
    // The notifier may come after pollForData already took this completion.
    if (!m_readPending || m_failed || WaitForSingleObject(m_read.hEvent, 0) != WAIT_OBJECT_0)
        return;
    // Cleared first, so a failure below leaves no read pending and close() has nothing to cancel.
    m_readPending = false;
    DWORD got = 0;
    if (!GetOverlappedResult(m_handle, &m_read, &got, FALSE)) {
        fail(QStringLiteral("read"), GetLastError());
        return;
    }
    const qsizetype before = m_received.size();
    m_received.append(&m_first, qsizetype(got));
    COMSTAT status{};
    DWORD errors = 0;
    // ClearCommError also clears the port's error state; cbInQue is the number of bytes the driver
    // still has queued after the byte just taken.
    if (!ClearCommError(m_handle, &errors, &status)) {
        fail(QStringLiteral("read"), GetLastError());
        return;
    }
    if (status.cbInQue > 0) {
        QByteArray rest(qsizetype(status.cbInQue), Qt::Uninitialized);
        DWORD more = 0;
        ResetEvent(m_rest.hEvent);
        // These bytes are already queued, so the read ends at once; it is still waited for to get
        // its count.
        if ((!ReadFile(m_handle, rest.data(), status.cbInQue, nullptr, &m_rest) &&
             GetLastError() != ERROR_IO_PENDING) ||
            !GetOverlappedResult(m_handle, &m_rest, &more, TRUE)) {
            fail(QStringLiteral("read"), GetLastError());
            return;
        }
        m_received.append(rest.constData(), qsizetype(more));
    }
    // Re-armed before readyRead, so the next byte is awaited while the slots run.
    if (!armRead()) {
        fail(QStringLiteral("read"), GetLastError());
        return;
    }
    if (m_received.size() > before)
        Q_EMIT readyRead();
}

void WinSerialPortDevice::fail(const QString& what, DWORD code)
{
    // Reported once per open; nothing is reported after close().
    if (m_failed || !isOpen())
        return;
    m_failed = true;
    Q_EMIT failed(tr("Serial port %1: %2 failed: %3").arg(m_name, what, systemText(code)));
}
