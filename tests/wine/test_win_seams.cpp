// The Windows seams under Wine: the host transport over WM_COPYDATA with real windows and a
// host on a thread of its own, the named-event instance guard, power broadcasts through the
// event loop, and the registry's port list. Qt runs its Windows platform (Wine's X11 display).
#include "common/ErrorReporter.h"
#include "common/PortSetting.h"
#include "common/Win1251.h"
#include "display/DisplayState.h"
#include "host/HostExport.h"
#include "host/WinHostTransport.h"
#include "platform/InstanceGuard.h"
#include "platform/PortNames.h"
#include "platform/PowerEvents.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtEndian>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <windows.h>

namespace {

// One WM_COPYDATA as the host window saw it. The block is copied out while the message is handled,
// because the sender's buffer is only valid until the window procedure returns.
struct Received
{
    quint32 dwData = 0;
    QByteArray block;
    quintptr from = 0; // wParam: the sender's window
};

// A front-end's window on a thread of its own, as in another program: it keeps each
// WM_COPYDATA it receives and returns from its window procedure holdMs later.
class HostWindow
{
public:
    // Starts the window thread and blocks until run() has created the window and set m_started
    // under the mutex. This guarantees that id() and close() never read a null m_window.
    explicit HostWindow(DWORD holdMs = 0) : m_holdMs(holdMs)
    {
        m_thread = std::thread([this] { run(); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started; });
    }
    // Joining here matters because destroying a std::thread that is still joinable calls
    // std::terminate.
    ~HostWindow() { close(); }

    // The handle is cut to 32 bits, the four bytes a registration block carries (see le32).
    quint32 id() const { return quint32(reinterpret_cast<quintptr>(m_window)); }

    // Destroys the window and ends its thread.
    void close()
    {
        // A second call, such as the destructor after an explicit close(), finds the thread
        // already joined and returns.
        if (!m_thread.joinable())
            return;
        // WM_CLOSE is posted because the window belongs to the other thread. Its loop runs proc:
        // DestroyWindow, then WM_DESTROY posts WM_QUIT, GetMessageW returns 0, run() ends, and the
        // join completes.
        PostMessageW(m_window, WM_CLOSE, 0, 0);
        m_thread.join();
    }

    // Returns a copy taken under the lock, since the window thread appends while tests read.
    QList<Received> received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    // Runs on the window thread. self is only dereferenced for WM_COPYDATA, which the tests send
    // only after the constructor has returned and the pointer has been stored. Earlier creation
    // messages take the default branch.
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_COPYDATA: {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            {
                std::lock_guard lock(self->m_mutex);
                // The record is stored before the hold. A test can therefore see it while the
                // sender is still waiting for the reply.
                self->m_received.append(
                    {quint32(data->dwData),
                     QByteArray(static_cast<const char*>(data->lpData), int(data->cbData)),
                     quintptr(wParam)});
            }
            // Delays the reply by m_holdMs, so a host built with holdMs 2000 answers its sender
            // two seconds late, like a hung front-end.
            Sleep(self->m_holdMs);
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    // Runs on the window thread, so the window's messages are dispatched by this loop. A later
    // HostWindow's class registration fails because the class already exists; creation then uses
    // the class registered first, which has the same procedure.
    void run()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TestHostWindow";
        RegisterClassExW(&windowClass);
        // The window has zero size and no WS_VISIBLE, so it is never shown.
        m_window = CreateWindowExW(0, L"TestHostWindow", L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                   nullptr, windowClass.hInstance, nullptr);
        // Lets the static proc reach this object.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        {
            std::lock_guard lock(m_mutex);
            m_started = true;
        }
        m_changed.notify_all();
        MSG msg;
        // GetMessageW returns 0 for WM_QUIT and -1 on error, and the loop ends on either.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
    }

    const DWORD m_holdMs;
    // Written on the window thread before m_started is set. Other threads read it only after the
    // constructor's wait.
    HWND m_window = nullptr;
    std::thread m_thread;
    // Guards m_started and m_received. It is mutable so that the const received() can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    QList<Received> m_received;
};

// Little-endian bytes, as a registration carries them: 0x12345678 becomes 78 56 34 12.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// What a front-end does to register: WM_COPYDATA to the program's window.
void sendCopyData(quintptr to, quintptr dwData, const QByteArray& block)
{
    // SendMessageW returns only after the target's procedure has handled the message. Tests can
    // therefore check signals right after the call without waiting.
    COPYDATASTRUCT data{};
    data.dwData = dwData;
    data.cbData = DWORD(block.size());
    // COPYDATASTRUCT's pointer is not const; the receiver treats the data as read-only.
    data.lpData = const_cast<char*>(block.constData());
    SendMessageW(reinterpret_cast<HWND>(to), WM_COPYDATA, 0, LPARAM(&data));
}

// Members are built in declaration order: display, errors and transport exist before exporter
// takes them, and listen() runs last. Destruction goes in reverse.
struct ExportRig
{
    DisplayState display;
    ErrorReporter errors;
    WinHostTransport transport;
    HostExport exporter{display, transport, errors};
    Result<void> listening = transport.listen(QString(), true);

    // dwData 64 with the handle in the first four bytes is the only shape the registration tests
    // below accept.
    void registerHost(quint32 id) { sendCopyData(transport.windowHandle(), 64, le32(id)); }
};

// Captions in the single-byte encoding the front-end receives, so expected blocks can be compared
// byte for byte.
QByteArray cp1251(const char* utf8)
{
    return Win1251::encode(QString::fromUtf8(utf8));
}

} // namespace

class TestWinSeams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostsFindTheProgramsWindowByItsClass();
    void aRegistrationTakesTheHandleInTheFirstFourBytes_data();
    void aRegistrationTakesTheHandleInTheFirstFourBytes();
    void aRegistrationSentToAQtWindowIsTakenToo();
    void exportRecordsReachTheHostByteExactOneMessagePerChannel();
    void aHungHostIsDroppedAtTheAnswerLimitWhileTheEventLoopRuns();
    void aHostWhoseWindowIsGoneIsDroppedQuietly();
    void aNewHostTakesOverFromAHungOneAndGetsOnlyItsOwnRecords();
    void aSecondInstanceFindsTheEventTakenUntilTheFirstEnds();
    void postedPowerBroadcastsReachTheHandlers_data();
    void postedPowerBroadcastsReachTheHandlers();
    void theRegistryPortListNamesTheMappedPort();
};

void TestWinSeams::hostsFindTheProgramsWindowByItsClass()
{
    ExportRig rig;
    QCOMPARE(rig.listening.error(), QString());
    const QString className = WinHostTransport::windowClassName();
    // On Windows wchar_t is 16-bit UTF-16, so QString's null-terminated utf16() buffer can be
    // passed as it is.
    const HWND found = FindWindowW(reinterpret_cast<const wchar_t*>(className.utf16()), nullptr);
    QCOMPARE(quintptr(found), rig.transport.windowHandle());
    QVERIFY(!IsWindowVisible(found));
}

// Only dwData exactly 64 with at least four bytes registers. 0x100000040 has 64 in its low 32 bits
// but still does not register, so the whole value is compared.
void TestWinSeams::aRegistrationTakesTheHandleInTheFirstFourBytes_data()
{
    QTest::addColumn<quint64>("dwData");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("registers");
    QTest::addColumn<quint32>("id");

    QTest::newRow("dwData 64, 4 bytes")
        << quint64(64) << le32(0x12345678) << true << quint32(0x12345678);
    QTest::newRow("dwData 64, the rest ignored")
        << quint64(64) << le32(0xCAFE) + QByteArray("rest", 4) << true << quint32(0xCAFE);
    QTest::newRow("dwData 65") << quint64(65) << le32(0xCAFE) << false << quint32(0);
    QTest::newRow("dwData 64 in the low 32 bits only")
        << quint64(0x100000040) << le32(0xCAFE) << false << quint32(0);
    // Three bytes are too few to hold a handle.
    QTest::newRow("3 bytes") << quint64(64) << QByteArray("\x01\x02\x03", 3) << false << quint32(0);
}

void TestWinSeams::aRegistrationTakesTheHandleInTheFirstFourBytes()
{
    QFETCH(quint64, dwData);
    QFETCH(QByteArray, block);
    QFETCH(bool, registers);
    QFETCH(quint32, id);

    ExportRig rig;
    QSignalSpy registered(&rig.transport, &HostTransport::registered);
    sendCopyData(rig.transport.windowHandle(), quintptr(dwData), block);
    QCOMPARE(registered.size(), registers ? 1 : 0);
    QCOMPARE(rig.transport.hasHost(), registers);
    // With nothing registered, the exporter reports host window 0.
    QCOMPARE(rig.exporter.hostWindow(), id);
}

void TestWinSeams::aRegistrationSentToAQtWindowIsTakenToo()
{
    // A front-end that finds the program by the main window's title sends there.
    ExportRig rig;
    // create() gives the window a native handle without showing it.
    QWindow mainWindow;
    mainWindow.create();
    QSignalSpy registered(&rig.transport, &HostTransport::registered);
    sendCopyData(quintptr(mainWindow.winId()), 64, le32(0xBEEF));
    QCOMPARE(registered.size(), 1);
    QCOMPARE(rig.exporter.hostWindow(), 0xBEEFu);
}

void TestWinSeams::exportRecordsReachTheHostByteExactOneMessagePerChannel()
{
    ExportRig rig;
    HostWindow host;
    rig.registerHost(host.id());
    QCOMPARE(rig.exporter.hostWindow(), host.id());
    QSignalSpy delivered(&rig.transport, &HostTransport::delivered);
    // Nothing to send but the three texts below (the tank edit keeps a number).
    qsizetype before = 0;
    for (const HostExport::Channel& channel : HostExport::channels()) {
        // The max-speed channel is cleared to "0" and every other channel to empty text.
        const QString cleared =
            channel.id == HostExport::kMaxSpeedChannel ? QStringLiteral("0") : QString();
        rig.display.setText(channel.source, cleared);
        // Counts the channels whose display did not take the cleared text. The first tick is
        // expected to deliver exactly that many messages.
        before += rig.display.text(channel.source) != cleared;
    }
    rig.exporter.TimerSendHostTimer();
    QTRY_COMPARE(delivered.size(), before);

    rig.display.setText(DisplayId::LabelNapr, QStringLiteral("12.6"));
    rig.display.setText(DisplayId::LabelSpeed, QStringLiteral("57"));
    rig.display.setText(DisplayId::LabelTime, QStringLiteral("00:12:05"));
    rig.exporter.TimerSendHostTimer();
    // The second tick delivers exactly three more, one for each text set above.
    QTRY_COMPARE(delivered.size(), before + 3);

    // Skips what the first tick delivered.
    const QList<Received> got = host.received().mid(before);
    QCOMPARE(got.size(), 3);
    // In table order: speed (1), time (142), voltage (3).
    QCOMPARE(got[0].dwData, 1u);
    QCOMPARE(got[1].dwData, 142u);
    QCOMPARE(got[2].dwData, 3u);
    // The voltage as a front-end receives it: cbData 43, the value at 0, zeros to 29, the
    // caption at 30 to 41, a zero at 42.
    QByteArray voltage(43, '\0');
    voltage.replace(0, 4, "12.6");
    voltage.replace(30, 12, cp1251("напряжение,В"));
    QCOMPARE(got[2].block, voltage);
    // 49 bytes: "00:12" at 0 (the seconds of 00:12:05 dropped), the 18-byte caption at 30 to 47,
    // and a zero at 48.
    QByteArray time(31 + 18, '\0');
    time.replace(0, 5, "00:12");
    time.replace(30, 18, cp1251("время в пути,чч:мм"));
    QCOMPARE(got[1].block, time);
    for (const Received& r : got)
        QCOMPARE(r.from, rig.transport.windowHandle());
    // delivered carries the channel id; the second tick's first delivery is speed, channel 1.
    QCOMPARE(delivered.at(before).at(0).toUInt(), 1u);
}

void TestWinSeams::aHungHostIsDroppedAtTheAnswerLimitWhileTheEventLoopRuns()
{
    ExportRig rig;
    // This host holds each reply for 2000 ms, longer than the answer limit the transport must
    // enforce.
    HostWindow host(2000);
    rig.registerHost(host.id());
    QSignalSpy dropped(&rig.transport, &HostTransport::dropped);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();

    QElapsedTimer elapsed;
    elapsed.start();
    // The first record goes out. The next two queue behind the unanswered one, hence
    // waitingRecords() is 2.
    QVERIFY(rig.transport.post(1, QByteArray("a")));
    QVERIFY(rig.transport.post(8, QByteArray("b")));
    QVERIFY(rig.transport.post(11, QByteArray("c")));
    QCOMPARE(rig.transport.waitingRecords(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(dropped.size(), 1, 5000);
    QVERIFY(elapsed.elapsed() >= WinHostTransport::kAnswerTimeoutMs);
    // At 20 ms a tick, five ticks mean the timer kept firing for at least 100 ms of the wait, so
    // the event loop was not blocked.
    QVERIFY2(ticks >= 5, qPrintable(QStringLiteral("%1 ticks while waiting").arg(ticks)));
    QCOMPARE(dropped.at(0).at(0).value<HostTransport::DropReason>(),
             HostTransport::DropReason::AnswerLate);
    QCOMPARE(rig.transport.hasHost(), false);
    QCOMPARE(rig.transport.waitingRecords(), 0);
    // Once the host is dropped, the queue is emptied and post() refuses new records. Only the
    // first record reached the host.
    QCOMPARE(rig.transport.post(12, QByteArray("d")), false);
    QCOMPARE(host.received().size(), 1);
    // HostExport tells the user which host went.
    QCOMPARE(rig.errors.reportCount(), 1);
    QVERIFY(rig.errors.shownMessages().first().contains(QString::number(host.id())));
}

void TestWinSeams::aHostWhoseWindowIsGoneIsDroppedQuietly()
{
    ExportRig rig;
    HostWindow host;
    rig.registerHost(host.id());
    // Closed before posting, so the registered handle no longer names a window. The drop that
    // follows is reported as Left with no error shown.
    host.close();
    QSignalSpy dropped(&rig.transport, &HostTransport::dropped);
    QVERIFY(rig.transport.post(1, QByteArray("a")));
    QTRY_COMPARE(dropped.size(), 1);
    QCOMPARE(dropped.at(0).at(0).value<HostTransport::DropReason>(),
             HostTransport::DropReason::Left);
    QCOMPARE(rig.errors.reportCount(), 0);

    // A handle that names no window, the broadcast handle among them, gets nothing either.
    rig.registerHost(0xFFFF);
    QVERIFY(rig.transport.post(1, QByteArray("a")));
    QTRY_COMPARE(dropped.size(), 2);
    QCOMPARE(dropped.at(1).at(0).value<HostTransport::DropReason>(),
             HostTransport::DropReason::Left);
}

void TestWinSeams::aNewHostTakesOverFromAHungOneAndGetsOnlyItsOwnRecords()
{
    ExportRig rig;
    // hung answers 1500 ms late. Its late answer must arrive while next is the host and leave next
    // in place.
    HostWindow hung(1500);
    HostWindow next;
    QSignalSpy dropped(&rig.transport, &HostTransport::dropped);
    QSignalSpy delivered(&rig.transport, &HostTransport::delivered);
    rig.registerHost(hung.id());
    QVERIFY(rig.transport.post(1, QByteArray("for the hung one")));
    QVERIFY(rig.transport.post(8, QByteArray("waits, then discarded")));
    // Waits until the hung window holds the first record, so it is blocked in its reply when the
    // new host registers.
    QTRY_COMPARE(hung.received().size(), 1);

    rig.registerHost(next.id());
    // The new registration discards record 8, which was still waiting for the hung host.
    QCOMPARE(rig.transport.waitingRecords(), 0);
    QVERIFY(rig.transport.post(11, QByteArray("for the next one")));
    QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 5000);
    // The late answer of the previous host does not drop the new one.
    QCOMPARE(dropped.size(), 0);
    QCOMPARE(rig.transport.hasHost(), true);
    const QList<Received> got = next.received();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].dwData, 11u);
    QCOMPARE(got[0].block, QByteArray("for the next one"));
    QCOMPARE(hung.received().size(), 1);
}

void TestWinSeams::aSecondInstanceFindsTheEventTakenUntilTheFirstEnds()
{
    // Returns nullopt on error, so the QCOMPARE against an outcome fails and the warning shows
    // why.
    const auto outcome = [](InstanceGuard& guard) {
        const Result<InstanceGuard::Outcome> result = guard.tryAcquire(QString());
        if (!result)
            qWarning("%s", qPrintable(result.error()));
        return result ? std::optional(*result) : std::nullopt;
    };
    auto first = std::make_unique<InstanceGuard>();
    QCOMPARE(outcome(*first), InstanceGuard::Outcome::Acquired);
    InstanceGuard second;
    QCOMPARE(outcome(second), InstanceGuard::Outcome::HeldElsewhere);
    QCOMPARE(second.isHeld(), false);
    // Destroying the first guard lets the third acquire, so release happens on destruction.
    first.reset();
    InstanceGuard third;
    QCOMPARE(outcome(third), InstanceGuard::Outcome::Acquired);
}

void TestWinSeams::postedPowerBroadcastsReachTheHandlers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("suspendQueries");
    QTest::addColumn<int>("resumes");

    // Queries 0 and 1 raise suspendQuery; 6, 7 and 8 raise resumed; 4 and 18 raise neither.
    QTest::newRow("0 query suspend") << 0 << 1 << 0;
    QTest::newRow("1 query standby") << 1 << 1 << 0;
    QTest::newRow("4 suspend") << 4 << 0 << 0;
    QTest::newRow("6 resume critical") << 6 << 0 << 1;
    QTest::newRow("7 resume suspend") << 7 << 0 << 1;
    QTest::newRow("8 resume standby") << 8 << 0 << 1;
    QTest::newRow("18 resume automatic") << 18 << 0 << 0;
}

void TestWinSeams::postedPowerBroadcastsReachTheHandlers()
{
    QFETCH(int, code);
    QFETCH(int, suspendQueries);
    QFETCH(int, resumes);

    PowerEvents power;
    QVERIFY(power.isConnected());
    QSignalSpy suspend(&power, &PowerEvents::suspendQuery);
    QSignalSpy resume(&power, &PowerEvents::resumed);
    // Posted to the thread with no window handle, so the handlers must take it from the thread's
    // own message queue.
    QVERIFY(PostThreadMessageW(GetCurrentThreadId(), WM_POWERBROADCAST, WPARAM(code), 0));
    // The message is in the thread's queue already: one pass of the event loop takes it.
    QCoreApplication::processEvents();
    QCOMPARE(suspend.size(), suspendQueries);
    QCOMPARE(resume.size(), resumes);
}

void TestWinSeams::theRegistryPortListNamesTheMappedPort()
{
    // The test session maps COM7 in Wine's port table.
    const QStringList ports = PortNames::availablePorts();
    QVERIFY2(ports.contains(QStringLiteral("COM7")), qPrintable(ports.join(u' ')));
    // Port number 7 maps to the device name COM7, the same name the registry list must hold.
    QCOMPARE(PortSetting::fromNumber(7).deviceName(), QStringLiteral("COM7"));
}

// The environment variable is set before the application exists. QGuiApplication brings up the
// Windows platform that QWindow and the native windows need.
int main(int argc, char* argv[])
{
    // Under Wine the output is a pipe, not a console; Qt Test would otherwise write its results
    // to the debugger's output, where nobody reads them.
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
    // The Windows platform, on the test session's display.
    QGuiApplication application(argc, argv);
    // The test object is built after the application so that its slots run with the platform up.
    TestWinSeams test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_win_seams.moc"
