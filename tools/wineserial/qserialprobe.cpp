// qserialprobe: the same exchange as serialprobe through QSerialPort, blocking
// (waitForReadyRead) or in an event loop (readyRead), to see whether Qt's Windows backend
// receives answers on a Wine COM port; and, for comparison, in the event loop through a small
// overlapped Win32 reader (one pending one-byte ReadFile whose event a QWinEventNotifier
// watches, then the rest of the input queue) with no timeouts ("notifier").
//
//   qserialprobe.exe PORT [SECONDS] [blocking|events|notifier]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>
#include <QWinEventNotifier>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <windows.h>

// The reader the notifier mode measures: an overlapped handle, COMMTIMEOUTS all zero (a read
// completes when its bytes are there, never earlier), one pending ReadFile of one byte.
class OverlappedPort
{
public:
    explicit OverlappedPort(const QString& name)
    {
        const QString path = QStringLiteral("\\\\.\\") + name;
        m_handle = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()),
                               GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE)
            return;
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        // GetCommState fills in the current settings first, so only the fields set below change;
        // neither call's result is checked.
        GetCommState(m_handle, &dcb);
        dcb.BaudRate = 38400;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fOutX = dcb.fInX = FALSE;
        SetCommState(m_handle, &dcb);
        COMMTIMEOUTS none{};
        SetCommTimeouts(m_handle, &none);
        // Each OVERLAPPED gets its own manual-reset event, so a completed write or drain read
        // cannot wake the notifier, which watches only m_read's event.
        m_read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_rest.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_write.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_notifier = new QWinEventNotifier(m_read.hEvent);
        QObject::connect(m_notifier, &QWinEventNotifier::activated, [this] { readCompleted(); });
        arm();
    }
    // The notifier is deleted first, so no activation reaches readCompleted while the pending read
    // is cancelled and the handle closed.
    ~OverlappedPort()
    {
        delete m_notifier;
        if (m_handle != INVALID_HANDLE_VALUE) {
            CancelIo(m_handle);
            CloseHandle(m_handle);
        }
    }
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Called with each batch of received bytes, never with an empty one; if unset, the bytes are
    // dropped.
    std::function<void(const QByteArray&)> received;

    // Blocks until the write completes, through a waiting GetOverlappedResult; a write that fails
    // outright is dropped silently.
    void write(const QByteArray& data)
    {
        DWORD put = 0;
        ResetEvent(m_write.hEvent);
        if (!WriteFile(m_handle, data.constData(), DWORD(data.size()), nullptr, &m_write) &&
            GetLastError() != ERROR_IO_PENDING)
            return;
        GetOverlappedResult(m_handle, &m_write, &put, TRUE);
    }

private:
    // Queues a one-byte read into m_first. Its event is signaled whether the read completes at
    // once or later, so the notifier fires in both cases.
    void arm()
    {
        ResetEvent(m_read.hEvent);
        if (!ReadFile(m_handle, &m_first, 1, nullptr, &m_read) &&
            GetLastError() != ERROR_IO_PENDING)
            std::printf("ReadFile failed: %lu\n", GetLastError());
    }
    // Runs when the one-byte read is done: it takes that byte, then empties whatever the driver
    // has already queued with a second read that it waits on, so one wake-up can deliver a whole
    // answer.
    void readCompleted()
    {
        DWORD got = 0;
        if (!GetOverlappedResult(m_handle, &m_read, &got, FALSE))
            return;
        QByteArray data(&m_first, int(got));
        COMSTAT status{};
        DWORD errors = 0;
        // The drain asks for exactly cbInQue bytes, which are already there, so with all-zero
        // timeouts it completes without waiting for more.
        if (ClearCommError(m_handle, &errors, &status) && status.cbInQue > 0) {
            QByteArray rest(int(status.cbInQue), Qt::Uninitialized);
            DWORD more = 0;
            ResetEvent(m_rest.hEvent);
            if (ReadFile(m_handle, rest.data(), status.cbInQue, nullptr, &m_rest) ||
                GetLastError() == ERROR_IO_PENDING) {
                GetOverlappedResult(m_handle, &m_rest, &more, TRUE);
                data += rest.left(int(more));
            }
        }
        // Re-armed before the callback, so a read is already pending when the callback writes the
        // next request.
        arm();
        if (!data.isEmpty() && received)
            received(data);
    }

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    OVERLAPPED m_read{}, m_rest{}, m_write{};
    char m_first = 0;
    QWinEventNotifier* m_notifier = nullptr;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: qserialprobe PORT [SECONDS] [blocking|events]\n");
        return 2;
    }
    // A SECONDS that is not a number gives 0, so the run ends almost at once. Any mode other than
    // events or notifier runs the blocking loop.
    const double seconds = args.size() > 2 ? args[2].toDouble() : 3.0;
    const QString mode = args.size() > 3 ? args[3] : QStringLiteral("blocking");
    const bool events = mode == QLatin1String("events");
    const char* request = "010C\r";

    if (mode == QLatin1String("notifier")) {
        OverlappedPort port(args[1]);
        if (!port.isOpen()) {
            std::printf("cannot open %s\n", qPrintable(args[1]));
            return 1;
        }
        QByteArray answer;
        long done = 0;
        long wakeups = 0;
        // Collects bytes until the prompt '>' appears, counts the exchange as good if the expected
        // reply text is in it, then starts the next one. wakeups counts deliveries, so wake-ups
        // per exchange shows how many pieces each answer came in.
        port.received = [&](const QByteArray& data) {
            ++wakeups;
            answer += data;
            if (answer.contains('>')) {
                if (answer.contains("41 0C"))
                    ++done;
                answer.clear();
                port.write(request);
            }
        };
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
        // The echo-off command starts the chain: its prompt triggers the first request, and it
        // counts only if its answer holds the expected reply text.
        port.write("ATE0\r");
        app.exec();
        const double elapsed = clock.elapsed() / 1000.0;
        std::printf("notifier %6.1f exchanges/s  %ld ok  %.1f wake-ups/exchange\n", done / elapsed,
                    done, done ? double(wakeups) / done : 0.0);
        // Exit code 0 needs at least one good exchange.
        return done > 0 ? 0 : 1;
    }

    QSerialPort port(args[1]);
    port.setBaudRate(38400);
    if (!port.open(QIODevice::ReadWrite)) {
        std::printf("cannot open %s: %s\n", qPrintable(args[1]), qPrintable(port.errorString()));
        return 1;
    }
    QByteArray answer;
    long done = 0;
    long wakeups = 0;
    QElapsedTimer clock;
    clock.start();

    if (!events) {
        port.write("ATE0\r");
        // The clock is checked only between answers, and a port that stays silent for 2 s ends the
        // loop with a message, so a run can last up to 2 s past SECONDS.
        while (clock.elapsed() < seconds * 1000) {
            if (!port.waitForReadyRead(2000)) {
                std::printf("blocking: no answer within 2 s (%s)\n",
                            qPrintable(port.errorString()));
                break;
            }
            ++wakeups;
            answer += port.readAll();
            if (answer.contains('>')) {
                if (answer.contains("41 0C"))
                    ++done;
                answer.clear();
                port.write(request);
            }
        }
    } else {
        QObject::connect(&port, &QSerialPort::readyRead, [&] {
            ++wakeups;
            answer += port.readAll();
            if (answer.contains('>')) {
                if (answer.contains("41 0C"))
                    ++done;
                answer.clear();
                port.write(request);
            }
        });
        QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
        port.write("ATE0\r");
        app.exec();
    }
    const double elapsed = clock.elapsed() / 1000.0;
    std::printf("%-8s %6.1f exchanges/s  %ld ok  %ld readyRead wake-ups\n",
                events ? "events" : "blocking", done / elapsed, done, wakeups);
    return done > 0 ? 0 : 1;
}
