/*
 * Drives a whole TachoraApp against a fake clock, a fake serial device and temporary work and
 * runtime directories, and checks start-up, the settings file, the single-instance guard,
 * reconnection, suspend and resume, and closing. Fixture builds one app per test, can write a
 * settings file first, and keeps a pointer to the fake port it hands to the app so the test can
 * read back its opens and writes. Most tests call formCreate first, then act through the app's
 * connection, trip and display objects. They read the outcome from the port, the error reporter,
 * the trace file and the trip log. Reconnection steps are mostly driven by calling TimerIniTimer
 * and advancing the fake clock rather than by waiting.
 */
#include "app/TachoraApp.h"
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "link/AdapterConnection.h"
#include "link/SerialLink.h"
#include "platform/RuntimeDir.h"
#include "settings/SettingsState.h"
#include "support/FakeClock.h"
#include "support/FakeSerialDevice.h"
#include "support/SettingsFileBuilder.h"
#include "support/TraceFile.h"
#include "trip/TripComputer.h"
#include "trip/TripLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A failed open records the failure and returns from this helper only, so the calling test keeps
// running and fails on its own later checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives an empty array, so a startsWith check on a missing file fails
// rather than reading anything.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The settings of the fixture: its port is there.
SettingsFileBuilder settings()
{
    // /dev/elm is one of the names the Fixture's fake port lists as present.
    return SettingsFileBuilder().port(QStringLiteral("/dev/elm"));
}

// A port that is never there.
std::unique_ptr<FakeSerialDevice> absentPort()
{
    auto port = std::make_unique<FakeSerialDevice>();
    port->failOpen = true;
    return port;
}

// Members are destroyed in reverse order, so app goes before the clock and before both temporary
// directories are removed.
struct Fixture
{
    QTemporaryDir work;
    QTemporaryDir runtime;
    FakeClock clock;
    // Not owning: the unique_ptr is moved into the app, so this pointer is only meaningful while
    // app lives.
    FakeSerialDevice* port = nullptr;
    std::unique_ptr<TachoraApp> app;

    // With withSettings false the work directory starts empty, so a test can write its own
    // Tachora.ini before formCreate or check what happens when there is none.
    explicit Fixture(bool withSettings = true)
    {
        if (withSettings)
            QVERIFY(settings().writeTo(work.path()));
        auto stub = std::make_unique<FakeSerialDevice>();
        // /dev/elm serves the fixture's settings; /dev/ttyS0 is where the default COM1 opens, as
        // the first test shows.
        stub->present << QStringLiteral("/dev/elm") << QStringLiteral("/dev/ttyS0");
        port = stub.get();
        app = std::make_unique<TachoraApp>(clock, TachoraApp::Paths{work.path(), runtime.path()},
                                           std::move(stub));
    }
};

} // namespace

class TestApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aStartWithoutSettingsWritesTheDefaultFileAndTakesItsValues()
    {
        Fixture f(false);
        QCOMPARE(f.app->formCreate({}), TachoraApp::StartResult::Running);
        // The default file is written with CRLF line endings and begins with the port line.
        QVERIFY(
            readFile(f.work.filePath(QStringLiteral("Tachora.ini"))).startsWith("port=COM1\r\n"));
        SettingsState& s = f.app->settings();
        QCOMPARE(s.port().number(), quint16(1));
        QCOMPARE(s.port().baud(), 38400);
        QCOMPARE(s.pauseMs(), 200);
        QCOMPARE(s.mapMaf(), 1);
        QCOMPARE(s.fuelTank().value(), 30.0);
        // The air-flow method hides the displacement group.
        QCOMPARE(f.app->display().isVisible(DisplayId::GroupBoxMAP), false);
        // COM1 is the first serial device; the start-up opened it and reset the adapter.
        QCOMPARE(f.port->opens, QStringList{QStringLiteral("/dev/ttyS0@38400")});
        // At this point the reset is the only thing written to the adapter.
        QCOMPARE(f.port->writes, QList<QByteArray>{"atz\r"});
        QCOMPARE(f.app->connection().linkState(), LinkState::WaitAdapter);
        QCOMPARE(f.app->errors().reportCount(), 0);
        // The port list ends with the usual address of an adapter on Wi-Fi.
        QCOMPARE(s.comPortNumItems().last(), QStringLiteral("192.168.0.10:35000"));
    }

    void aTestStartTracesTheStartAndThePortInOrder()
    {
        Fixture f;
        QCOMPARE(f.app->formCreate({QStringLiteral("test")}), TachoraApp::StartResult::Running);
        QCOMPARE(f.app->testMode(), true);
        // The trace texts are compared as raw bytes, so the expected values are written as byte
        // escapes.
        QCOMPARE(TraceFile::onlyOneIn(f.work.path()).texts(),
                 (QList<QByteArray>{":\xD1\xF2\xE0\xF0\xF2",
                                    ":\xCF\xEE\xF0\xF2 \xEE\xF2\xEA\xF0\xFB\xF2"}));
        // The start-up's own open leaves the timer off.
        QCOMPARE(f.app->connection().timerIni().isActive(), false);
    }

    void onlyTheExactFirstArgumentTestSwitchesTheTraceOn_data()
    {
        // Each row differs from the exact single argument "test" in one way: letter case,
        // position, or extra characters.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("capital") << QStringList{QStringLiteral("Test")};
        QTest::newRow("second argument")
            << QStringList{QStringLiteral("x"), QStringLiteral("test")};
        QTest::newRow("longer") << QStringList{QStringLiteral("test1")};
    }
    void onlyTheExactFirstArgumentTestSwitchesTheTraceOn()
    {
        QFETCH(QStringList, arguments);
        Fixture f;
        f.app->formCreate(arguments);
        QCOMPARE(f.app->testMode(), false);
        // No file matching *.tst may appear in the work directory, and test mode stays off.
        QCOMPARE(QDir(f.work.path()).entryList({QStringLiteral("*.tst")}).size(), 0);
    }

    void aSecondInstanceEndsAfterItsPortListAndTraceStart()
    {
        Fixture first;
        QCOMPARE(first.app->formCreate({}), TachoraApp::StartResult::Running);

        QTemporaryDir secondWork;
        FakeClock clock;
        clock.dateTime = clock.dateTime.addSecs(1);
        // Only the runtime path is shared with the first app; the work directory, clock and port
        // are its own.
        TachoraApp second(clock, {secondWork.path(), first.runtime.path()}, absentPort());
        QCOMPARE(second.formCreate({QStringLiteral("test")}),
                 TachoraApp::StartResult::SecondInstance);
        // Before it stops, the second app traces only the first of the two texts a full test start
        // writes.
        QCOMPARE(TraceFile::onlyOneIn(secondWork.path()).texts(),
                 QList<QByteArray>{":\xD1\xF2\xE0\xF0\xF2"});
        // It read no settings and opened nothing.
        QVERIFY(!QFile::exists(secondWork.filePath(QStringLiteral("Tachora.ini"))));
        // The second start leaves the first app's link in the state it had.
        QCOMPARE(first.app->connection().linkState(), LinkState::WaitAdapter);
    }

    void aFailingStepIsReportedAndTheStartUpGoesOn()
    {
        Fixture f(false);
        // The Fixture wrote no file, so this one, with a bad Pause value, is the only settings
        // file read.
        QVERIFY(settings()
                    .with("v", "1600")
                    .with("FuelTank", "40")
                    .with("Pause", "soon")
                    .initCommands({"AT SP 6", "AT H0"})
                    .writeTo(f.work.path()));
        QCOMPARE(f.app->formCreate({}), TachoraApp::StartResult::Running);
        // The bad Pause value becomes the settings-file condition, which names the file, the line
        // and the value, while the valid FuelTank of 40 is still taken.
        QCOMPARE(f.app->errors().condition(QLatin1String(TachoraApp::kSettingsFileCondition)),
                 QStringLiteral("Tachora.ini, line 13: 'soon' is not a valid integer value"));
        QCOMPARE(f.app->settings().fuelTank().value(), 40.0);
        // The steps after it ran: the custom list is loaded and the port is open.
        QCOMPARE(f.app->settings().listBox1(),
                 (QStringList{QStringLiteral("AT SP 6"), QStringLiteral("AT H0")}));
        QCOMPARE(f.port->opens, QStringList{QStringLiteral("/dev/elm@38400")});
    }

    void aRateThatWasNeverSetValidlyOpensAt38400AndIsShownUntilASave_data()
    {
        QTest::addColumn<QByteArray>("rateLine");
        QTest::newRow("rate with its unit") << QByteArray("baud=38400 bps");
        QTest::newRow("no rate line key") << QByteArray("rate=9600");
    }
    void aRateThatWasNeverSetValidlyOpensAt38400AndIsShownUntilASave()
    {
        QFETCH(QByteArray, rateLine);
        Fixture f(false);
        QVERIFY(settings().line(2, rateLine).writeTo(f.work.path()));
        f.app->formCreate({});
        // Said in the window, where it stands until the settings are saved.
        const QString condition =
            f.app->errors().condition(QLatin1String(TachoraApp::kSettingsFileCondition));
        QVERIFY2(condition.startsWith(QStringLiteral("Tachora.ini, line 2: ")),
                 qPrintable(condition));
        QCOMPARE(f.app->errors().reportCount(), 0);
        QCOMPARE(f.app->settings().comPortBaudText(), QStringLiteral("38400"));

        // Every reconnection after an error answer opens at the same rate, without a word.
        for (int i = 0; i < 3; ++i) {
            f.app->resume();
            f.app->connection().TimerIniTimer(); // closes; the open follows the pause
            f.clock.advance(f.app->settings().pauseMs());
            f.app->connection().TimerIniTimer();
        }
        QCOMPARE(f.port->opens, QStringList(4, QStringLiteral("/dev/elm@38400")));
        QCOMPARE(f.app->connection().linkState(), LinkState::WaitAdapter);
        QCOMPARE(f.app->errors().condition(QLatin1String(TachoraApp::kSettingsFileCondition)),
                 condition);
        QCOMPARE(f.app->errors().reportCount(), 0);
        // A save writes the rate right: the condition goes.
        f.app->Button1Click();
        QVERIFY(!f.app->errors().isRaised(QLatin1String(TachoraApp::kSettingsFileCondition)));
    }

    void anEmptySettingsFileIsReportedKeptAndTheDefaultsRun()
    {
        Fixture f(false);
        const QString ini = f.work.filePath(QStringLiteral("Tachora.ini"));
        // A zero-length file, not a missing one: the app must not overwrite it with defaults.
        writeFile(ini, QByteArray());
        f.app->formCreate({});
        QCOMPARE(f.app->errors().condition(QLatin1String(TachoraApp::kSettingsFileCondition)),
                 QStringLiteral("Tachora.ini: the file is empty; the default settings are used "
                                "and the file is left as it is"));
        // The empty file is still empty after the start.
        QCOMPARE(QFileInfo(ini).size(), qint64(0));
        // The default port, COM1, is open at the default rate.
        QCOMPARE(f.port->opens, QStringList{QStringLiteral("/dev/ttyS0@38400")});
        // Saving is the user's choice, and writes the file.
        f.app->Button1Click();
        // The save writes the defaults, port then baud, with CRLF endings.
        QVERIFY(readFile(ini).startsWith("port=COM1\r\nbaud=38400\r\n"));
        QVERIFY(!f.app->errors().isRaised(QLatin1String(TachoraApp::kSettingsFileCondition)));
    }

    void aRuntimeNameTakenInTmpByAnotherUserMovesToAPrivateDirectoryAndTheGuardHolds()
    {
        QTemporaryDir tmp, home;
        RuntimeDir::Places places;
        places.sharedTemp = tmp.path();
        places.privateBase = home.filePath(QStringLiteral(".cache"));
        // The name under the shared temp directory that resolve would try first, made by the test
        // before resolve runs.
        const QString taken = tmp.filePath(QStringLiteral("tachora-%1").arg(getuid()));
        QVERIFY(QDir().mkdir(taken));
        // Only root can hand the directory to another owner; an ordinary user instead turns the
        // name into a symlink to a real directory, which resolve must also refuse.
        if (geteuid() == 0) {
            // Another user's directory.
            QCOMPARE(::chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);
        } else {
            // A link to a directory is no directory of ours either.
            QVERIFY(QDir().rename(taken, taken + QStringLiteral(".real")));
            QVERIFY(QFile::link(taken + QStringLiteral(".real"), taken));
        }

        const QString runtime = RuntimeDir::resolve(places);

        const QString fallback = home.filePath(QStringLiteral(".cache/tachora/run"));
        QCOMPARE(runtime, fallback);
        struct stat st
        {
        };
        // lstat rather than stat, so a symlink at the fallback would show as a link and fail the
        // owner and mode checks.
        QCOMPARE(::lstat(QFile::encodeName(runtime).constData(), &st), 0);
        QCOMPARE(st.st_uid, getuid());
        // The mask keeps the permission bits and drops the file type, so the directory must be
        // exactly 0700.
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        FakeClock clock;
        QTemporaryDir work1, work2;
        QVERIFY(settings().writeTo(work1.path()));
        TachoraApp first(clock, {work1.path(), runtime}, absentPort());
        QCOMPARE(first.formCreate({}), TachoraApp::StartResult::Running);
        QCOMPARE(first.errors().reportCount(), 0);
        // The first app's socket sits in the fallback directory.
        QVERIFY(QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("host.sock"))));

        // Whoever took the name may give it up; the next start still meets the running one.
        if (geteuid() == 0)
            QVERIFY(QDir().rmdir(taken));
        else
            QVERIFY(QFile::remove(taken));
        // With the name free again, resolve must still give the fallback, where the running app's
        // socket is, so the second start below meets the first.
        QCOMPARE(RuntimeDir::resolve(places), fallback);
        TachoraApp second(clock, {work2.path(), RuntimeDir::resolve(places)}, absentPort());
        QCOMPARE(second.formCreate({}), TachoraApp::StartResult::SecondInstance);
    }

    // A runtime directory that is not this user's (TACHORA_RUNTIME_DIR at another user's
    // directory, or the /tmp name taken with no usable home): it is not used, and the guard
    // still holds.
    void theGuardHoldsWhereTheRuntimeDirectoryCannotBeUsed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("another user's directory") << QStringLiteral("theirs");
        QTest::newRow("a file in its place") << QStringLiteral("file");
    }
    // "theirs" needs root to give the directory away; "file" puts a plain file where the runtime
    // directory should be.
    void theGuardHoldsWhereTheRuntimeDirectoryCannotBeUsed()
    {
        QFETCH(QString, kind);
        QTemporaryDir base;
        const QString runtime = base.filePath(QStringLiteral("run"));
        if (kind == QLatin1String("theirs")) {
            if (geteuid() != 0)
                QSKIP("needs root, to give the directory to another user");
            QVERIFY(QDir().mkdir(runtime));
            QCOMPARE(::chown(QFile::encodeName(runtime).constData(), 65534, 65534), 0);
        } else {
            writeFile(runtime, "not a directory");
        }
        FakeClock clock;
        QTemporaryDir work1, work2;
        QVERIFY(settings().writeTo(work1.path()));
        // Both work directories get settings, so the second app's result depends only on the
        // guard.
        QVERIFY(settings().writeTo(work2.path()));
        TachoraApp first(clock, {work1.path(), runtime}, absentPort());
        QCOMPARE(first.formCreate({}), TachoraApp::StartResult::Running);
        // Told why the directory is not used; nothing of the program's went into it.
        QCOMPARE(first.errors().reportCount(), 1);
        QVERIFY(!QFileInfo::exists(runtime + QStringLiteral("/instance.lock")));
        TachoraApp second(clock, {work2.path(), runtime}, absentPort());
        // The guard holds even though neither app used the runtime directory.
        QCOMPARE(second.formCreate({}), TachoraApp::StartResult::SecondInstance);
        first.formClose();
    }

    void aPortThatCannotBeOpenedLeavesTheLinkIdle()
    {
        Fixture f(false);
        // /dev/missing is not among the names the Fixture's port lists as present.
        QVERIFY(settings().port(QStringLiteral("/dev/missing")).writeTo(f.work.path()));
        f.app->formCreate({});
        QCOMPARE(f.app->connection().linkState(), LinkState::Reconnect);
        QCOMPARE(f.app->connection().timerIni().isActive(), false);
        QCOMPARE(f.app->errors().reportCount(), 0);
        QCOMPARE(f.app->display().isLit(DisplayId::ImagePort), false);
    }

    void theSuspendQueryWritesTheTripDropsToReconnectAndWaitsWhileEventsRun()
    {
        Fixture f;
        f.app->formCreate({QStringLiteral("test")});
        // The state is forced to Polling and a trip started, so suspendQuery has a live link and a
        // running trip to deal with.
        f.app->connection().setLinkState(LinkState::Polling);
        f.app->trip().startTrip();
        f.app->trip().totals().fuelUsed = 0.25;
        int ticksDuringWait = 0;
        QTimer timer;
        timer.setInterval(1);
        // Each 1 ms tick moves the fake clock 100 ms; suspendQuery's wait can only end if events
        // are processed while it waits.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticksDuringWait;
            f.clock.advance(100);
        });
        timer.start();
        const quint32 before = f.clock.tick;
        f.app->suspendQuery();
        timer.stop();
        // The difference is taken as quint32, so the check still holds if the tick wraps during
        // the wait.
        QVERIFY(quint32(f.clock.tick - before) >= 500);
        QVERIFY(ticksDuringWait >= 5);
        QCOMPARE(f.app->connection().linkState(), LinkState::Reconnect);
        QCOMPARE(f.app->connection().timerIni().isActive(), false);
        // The state drops to Reconnect but the port itself stays open.
        QCOMPARE(f.app->link().isOpen(), true);
        QCOMPARE(TraceFile::onlyOneIn(f.work.path()).texts().last(),
                 QByteArray(":\xD3\xF5\xEE\xE4\xE8\xEC \xE2 \xF1\xEE\xED"));
        // The trip so far is in the log: the next trip start will not discard it.
        const QList<TripLogEntry> records = f.app->tripLog().records();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().record.rashod, std::optional<double>(0.25));
        QCOMPARE(f.app->trip().totals().tripActive, false);
    }

    void theDelayHoldsAcrossTheTickWrap()
    {
        Fixture f;
        // 16 ms before the wrap: 0xFFFFFFF0 + 500 gives 484 after the wrap, and the start reading
        // already compares above that, so only a difference taken across the wrap makes the wait
        // last.
        f.clock.tick = 0xFFFFFFF0u;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { f.clock.advance(50); });
        timer.start(1);
        f.app->delayWithMessages(500);
        timer.stop();
        // 0xFFFFFFF0 + 500 wraps; the wait still ends only once 500 ms have passed.
        QVERIFY(quint32(f.clock.tick - 0xFFFFFFF0u) >= 500);
    }

    void theResumeRestartsTheConnectionFromReconnect()
    {
        Fixture f;
        f.app->formCreate({});
        // resume puts the connection back to Reconnect and starts the initialisation timer.
        f.app->resume();
        QCOMPARE(f.app->connection().linkState(), LinkState::Reconnect);
        QCOMPARE(f.app->connection().timerIni().isActive(), true);
        // The tick closes the port; the open follows once the pause is over, without a
        // blocking sleep.
        f.app->connection().TimerIniTimer();
        QCOMPARE(f.app->connection().reopenPending(), true);
        // 200 ms is the default pause, as the first test reads it; the fixture's settings leave
        // Pause unset.
        f.clock.advance(200);
        f.app->connection().TimerIniTimer();
        QCOMPARE(f.clock.sleptMs, 0);
        // One reset from the start-up and one from the reopen.
        QCOMPARE(f.port->writes, (QList<QByteArray>{"atz\r", "atz\r"}));
        QCOMPARE(f.app->connection().linkState(), LinkState::WaitAdapter);
    }

    void aStartRestoresTheTankFromTheNewestTrip()
    {
        Fixture f;
        {
            FakeClock clock;
            ErrorReporter errors;
            TripLog log(f.work.filePath(QStringLiteral("Tachora.cds")), clock, errors);
            log.open();
            TripRecord older;
            older.startDate = QDate(2026, 12, 1);
            older.startTime = QTime(8, 0);
            older.fuelTank = 10.0;
            TripRecord newest = older;
            newest.startDate = QDate(2026, 12, 8);
            newest.fuelTank = 32.5;
            // The newer trip is appended first, so the app must pick by start date, not by
            // position in the log.
            QVERIFY(log.append(newest));
            QVERIFY(log.append(older));
        }
        f.app->formCreate({});
        QCOMPARE(f.app->trip().totals().fuelInTank, 32.5);
        QCOMPARE(f.app->display().text(DisplayId::EditTank), QStringLiteral("32.50"));
        // 32.5 of 65 l is 0.5, so both the bar and the label show 50.
        QCOMPARE(f.app->display().value(DisplayId::ProgressBarFuel), 50.0); // of 65 l
        QCOMPARE(f.app->display().text(DisplayId::LabelTank), QStringLiteral("50"));
    }

    void closingRecordsTheRunningTrip()
    {
        Fixture f;
        f.app->formCreate({});
        f.app->trip().startTrip();
        f.app->trip().totals().fuelUsed = 0.25;
        f.app->trip().totals().distance = 3.0;
        // formClose records the running trip in the log and then zeroes the totals.
        f.app->formClose();
        const QList<TripLogEntry> records = f.app->tripLog().records();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().record.rashod, std::optional<double>(0.25));
        QCOMPARE(f.app->trip().totals().fuelUsed, 0.0);
    }

    void closingTracesThePortClosedLineBeforeTheClosingLine()
    {
        Fixture f;
        f.app->formCreate({QStringLiteral("test")});
        f.app->resume(); // the initialisation timer runs
        f.app->formClose();
        // No tick reopens the port after the window has closed.
        QTest::qWait(500);
        QCOMPARE(f.app->connection().timerIni().isActive(), false);
        const QList<QByteArray> texts = TraceFile::onlyOneIn(f.work.path()).texts();
        // Two texts from the test start, then the closed port and the closed program, in that
        // order.
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts.at(2), QByteArray(":\xCF\xEE\xF0\xF2 \xE7\xE0\xEA\xF0\xFB\xF2"));
        QCOMPARE(texts.at(3),
                 QByteArray(":\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xE7\xE0\xEA\xF0\xFB\xF2\xE0"));
        // The port is closed after formClose.
        QCOMPARE(f.app->link().isOpen(), false);
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestApp)
#include "test_app.moc"
