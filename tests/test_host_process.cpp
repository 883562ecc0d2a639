// The host export against the real hostmon process: as a front-end author runs it (monitor
// first, then the program), hung, and its output formats.
#include "app/TachoraApp.h"
#include "common/ErrorReporter.h"
#include "common/Win1251.h"
#include "display/DisplayState.h"
#include "host/HostExport.h"
#include "host/LocalHostTransport.h"
#include "link/AdapterConnection.h"
#include "platform/Clock.h"
#include "support/ElmSim.h"
#include "support/FakeClock.h"
#include "support/FakeSerialDevice.h"
#include "support/SettingsFileBuilder.h"
#include "trip/TripComputer.h"
#include "trip/TripLog.h"
#include "trip/TripTotals.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Upper bound in milliseconds for each QTRY wait on the child process or the export; on a busy
// machine a start-up or registration can take seconds, so this is generous rather than tight.
constexpr int kWaitMs = 15000;

// Runs one hostmon child and keeps every complete line it writes: stdout lines in lines, stderr
// lines in status; count, last and statusCount only read those lists, so the event loop must run
// (for example inside a QTRY wait) before they see new output.
class Monitor
{
public:
    QProcess process;
    QStringList lines;  // stdout
    QStringList status; // stderr

    // With an empty runtimeDir the child gets the test's environment unchanged; otherwise
    // TACHORA_RUNTIME_DIR points it at the same directory the app under test is given, so both
    // meet there.
    void start(const QStringList& args, const QString& runtimeDir = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!runtimeDir.isEmpty())
            env.insert(QStringLiteral("TACHORA_RUNTIME_DIR"), runtimeDir);
        process.setProcessEnvironment(env);
        // Both handlers call canReadLine and readLine, which work on the current read channel, so
        // each selects its own channel first; a partial line stays buffered until a later signal
        // completes it.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            process.setReadChannel(QProcess::StandardOutput);
            while (process.canReadLine())
                lines << QString::fromUtf8(process.readLine()).chopped(1);
        });
        QObject::connect(&process, &QProcess::readyReadStandardError, [this] {
            process.setReadChannel(QProcess::StandardError);
            while (process.canReadLine())
                status << QString::fromUtf8(process.readLine()).chopped(1);
        });
        process.start(qEnvironmentVariable("TACHORA_BUILD_DIR") + QStringLiteral("/hostmon"), args);
    }

    // A line that is not JSON parses to an empty object whose dwData reads as 0, so it never
    // matches a nonzero channel; each matching line adds the bool result as 1.
    int count(quint32 channel, const QString& value) const
    {
        int n = 0;
        for (const QString& line : lines) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            n += o.value(QStringLiteral("dwData")).toInteger() == channel &&
                 o.value(QStringLiteral("value")).toString() == value;
        }
        return n;
    }
    // Searches from the newest line back, so the most recent record on the channel wins; with none
    // it returns an empty object.
    QJsonObject last(quint32 channel) const
    {
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            const QJsonObject o = QJsonDocument::fromJson(it->toUtf8()).object();
            if (o.value(QStringLiteral("dwData")).toInteger() == channel)
                return o;
        }
        return {};
    }
    // Matches by prefix, so status lines with further text after the given start still count.
    int statusCount(const QString& start) const
    {
        return int(std::count_if(status.begin(), status.end(),
                                 [&](const QString& s) { return s.startsWith(start); }));
    }

    // terminate first lets hostmon end cleanly; after 3 s without exit it is killed, and the last
    // short wait collects the finished process.
    ~Monitor()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(1000);
        }
    }
};

// Members are built in declaration order: the temporary directory exists before listen runs, and
// exporter is built after display, transport and errors. listenError is empty when listening
// succeeded.
struct TransportRig
{
    QTemporaryDir runtime;
    DisplayState display;
    ErrorReporter errors;
    LocalHostTransport transport;
    HostExport exporter{display, transport, errors};
    QString listenError = transport.listen(runtime.path(), true).error();
};

// The fixed drive of the slow-host comparison: 3000 rpm, 50 kPa, 20 °C, 60 km/h, MAP method,
// 2.3 l, 75 % volumetric correction: 25.6375 g/s of air, 7.551555 l/h, whatever its length.
constexpr int kDriveSpeed = 60;
// Follows from the header figures: 7.551555 l/h at 60 km/h is 7.551555 / 60 × 100 ≈ 12.5859 l/100
// km.
constexpr double kDriveLitresPer100Km = 12.5859247;

} // namespace

class TestHostProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The monitor must report that it is waiting before the app starts, so this covers the order a
    // front-end author uses: monitor first, then the program.
    void aMonitorStartedBeforeTheProgramReceivesEveryChangedValue()
    {
        QTemporaryDir work;
        QTemporaryDir runtime;
        Monitor monitor;
        monitor.start({QStringLiteral("--json"), QStringLiteral("--id"), QStringLiteral("77")},
                      runtime.path());
        QTRY_VERIFY_WITH_TIMEOUT(monitor.statusCount(QStringLiteral("hostmon: waiting")) > 0,
                                 kWaitMs);

        FakeClock clock;
        TachoraApp app(clock, {work.path(), runtime.path()}, std::make_unique<FakeSerialDevice>());
        QCOMPARE(app.formCreate({}), TachoraApp::StartResult::Running);
        QCOMPARE(app.errors().reportCount(), 0);
        // Before anything has been sent, channel 135's last sent value is "0".
        QCOMPARE(app.hostExport().hostLastSent(135), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(app.hostExport().hostWindow(), 77u, kWaitMs);

        // The send timer stays off until the link reports that polling began; emitting the signal
        // by hand stands in for a real link here.
        QCOMPARE(app.hostExport().timerSendHost().isActive(), false);
        Q_EMIT app.connection().pollingStarted();
        QCOMPARE(app.hostExport().timerSendHost().isActive(), true);

        app.display().setText(DisplayId::LabelSpeed, QStringLiteral("88"));
        QTRY_COMPARE_WITH_TIMEOUT(monitor.count(1, QStringLiteral("88")), 1, kWaitMs);
        const QJsonObject speed = monitor.last(1);
        // Besides the value, the record's size, caption and well-formedness flag are checked as
        // hostmon reports them.
        QCOMPARE(speed.value(QStringLiteral("cbData")).toInteger(), 44);
        QCOMPARE(speed.value(QStringLiteral("caption")).toString(),
                 QStringLiteral("скорость,км/ч"));
        QCOMPARE(speed.value(QStringLiteral("wellFormed")).toBool(), true);

        // A trip ends: its maximum speed goes out once more, unchanged as it is.
        app.trip().startTrip();
        app.display().setText(DisplayId::LabelSpeedMaxOut, QStringLiteral("57"));
        QTRY_COMPARE_WITH_TIMEOUT(monitor.count(135, QStringLiteral("57")), 1, kWaitMs);
        // Fuel above the 0.01 l storage threshold makes sure endTrip treats this as a real trip.
        app.trip().totals().fuelUsed = 0.25;
        app.trip().endTrip();
        // Ending the trip sends the unchanged maximum speed a second time, although the export
        // otherwise sends only changed values.
        QTRY_COMPARE_WITH_TIMEOUT(monitor.count(135, QStringLiteral("57")), 2, kWaitMs);
        // The pause gives a third, unwanted send time to arrive before the count is checked again.
        QTest::qWait(300);
        QCOMPARE(monitor.count(135, QStringLiteral("57")), 2);
    }

    // The link, its timers and the trip accounting run on, whatever the host: each drive
    // stores the same figures as with a host that answers at once.
    void aSlowOrHungHostChangesNothingInTheTrip_data()
    {
        // dropped says whether the app is expected to drop the host: only the row whose monitor
        // never answers.
        QTest::addColumn<QStringList>("hostArgs");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("host answering at once") << QStringList() << false;
        QTest::newRow("host answering after 450 ms")
            << QStringList{QStringLiteral("--delay"), QStringLiteral("450")} << false;
        QTest::newRow("host never answering") << QStringList{QStringLiteral("--hang")} << true;
    }
    void aSlowOrHungHostChangesNothingInTheTrip()
    {
        QFETCH(QStringList, hostArgs);
        QFETCH(bool, dropped);
        QTemporaryDir work;
        QTemporaryDir runtime;
        const QString port = work.filePath(QStringLiteral("elm327"));
        ElmSim sim;
        // The simulator's fixed values match the drive described in the header, so the stored
        // figures can be checked against kDriveLitresPer100Km.
        QVERIFY(sim.start({QStringLiteral("--link"), port, QStringLiteral("--fixed"),
                           QStringLiteral("rpm=3000,map=50,iat=20,speed=60")}));
        QVERIFY(SettingsFileBuilder().port(port).with("Pause", "50").writeTo(work.path()));
        Monitor monitor;
        monitor.start(
            QStringList{QStringLiteral("--json"), QStringLiteral("--id"), QStringLiteral("77")} +
                hostArgs,
            runtime.path());
        QTRY_VERIFY_WITH_TIMEOUT(monitor.statusCount(QStringLiteral("hostmon: waiting")) > 0,
                                 kWaitMs);

        // The real clock is used here because the simulator, the monitor and the app's timers run
        // in real time.
        SystemClock clock;
        TachoraApp app(clock, {work.path(), runtime.path()});
        QCOMPARE(app.formCreate({}), TachoraApp::StartResult::Running);
        QTRY_COMPARE_WITH_TIMEOUT(app.hostExport().hostWindow(), 77u, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(app.connection().linkState(), LinkState::Polling, kWaitMs);
        // A little over the 0.01 l a trip needs to be stored: about 6 s of driving.
        QTRY_VERIFY_WITH_TIMEOUT(app.trip().totals().fuelUsed > 0.0125, 60000);
        // Still polling after many seconds with a slow or hung host shows the export did not stall
        // the link.
        QCOMPARE(app.connection().linkState(), LinkState::Polling);
        // The drive may end between a speed sample and the fuel model after it: that last leg
        // has its distance but not yet its fuel.
        const double lastLegKm = kDriveSpeed * app.trip().totals().sampleInterval / 3.6e6;
        // lastLegKm is the distance of one sample interval in milliseconds: at 60 km/h and a 500
        // ms interval it is 60 × 500 / 3.6e6 ≈ 0.00833 km.
        app.trip().endTrip();

        const QList<TripLogEntry> trips = app.tripLog().records();
        QCOMPARE(trips.size(), 1);
        const TripRecord& trip = trips.first().record;
        // Every sample's fuel counted: the fuel covers the distance at the drive's rate. A
        // sample that came too late would count its distance but no fuel.
        const double unpairedKm = *trip.distance - *trip.rashod / kDriveLitresPer100Km * 100;
        // The distance not covered by fuel at the drive rate must be zero, or exactly the one last
        // leg whose fuel had not yet been computed; anything else means a sample lost its fuel.
        QVERIFY2(
            qAbs(unpairedKm) < 1e-5 || qAbs(unpairedKm - lastLegKm) < 1e-5,
            qPrintable(
                QStringLiteral("%1 km without fuel, %2 l/100 km").arg(unpairedKm).arg(*trip.mpg)));
        QCOMPARE(*trip.maxSpeed, double(kDriveSpeed));
        // Every moving-time tick counted: moving time falls short of the whole trip only by
        // the time to the first speed sample and the whole seconds it is stored in.
        const qint64 allMs = trip.timeAll->msecsSinceStartOfDay();
        QVERIFY2(
            *trip.timeTraffMs <= allMs && allMs - *trip.timeTraffMs < 2000,
            qPrintable(QStringLiteral("moving %1 ms of %2 ms").arg(*trip.timeTraffMs).arg(allMs)));

        // The host heard the drive, and only a host that never answered was dropped.
        QTRY_VERIFY_WITH_TIMEOUT(monitor.count(1, QStringLiteral("60")) >= 1, kWaitMs);
        // A hung host gets exactly one message naming channel 77 and registers at least twice:
        // once at start and again after the drop.
        if (dropped) {
            QCOMPARE(app.errors().shownMessages().filter(QStringLiteral("host program 77")),
                     QStringList{QStringLiteral(
                         "The host program 77 did not answer an export record in time and was "
                         "dropped; it receives values again once it registers again.")});
            QVERIFY(monitor.statusCount(QStringLiteral("hostmon: registered as 77")) >= 2);
        } else {
            // A host that answers, even 450 ms late, causes no report, registers once and stays
            // attached until the end.
            QCOMPARE(app.errors().reportCount(), 0);
            QCOMPARE(monitor.statusCount(QStringLiteral("hostmon: registered as 77")), 1);
            QCOMPARE(app.hostTransport().hasHost(), true);
        }
        app.formClose();
    }

    // The imitation checkbox starts the send timer without any polling; clearing it does not stop
    // the timer.
    void imitationStartsTheExportToo()
    {
        QTemporaryDir work;
        QTemporaryDir runtime;
        FakeClock clock;
        TachoraApp app(clock, {work.path(), runtime.path()}, std::make_unique<FakeSerialDevice>());
        app.formCreate({});
        app.display().setChecked(DisplayId::CheckBoxImitation, true);
        QCOMPARE(app.hostExport().timerSendHost().isActive(), true);
        // Switching it off leaves the export running.
        app.display().setChecked(DisplayId::CheckBoxImitation, false);
        QCOMPARE(app.hostExport().timerSendHost().isActive(), true);
    }

    // The link's own figures go to a host only when the user's extra preferences ask for them.
    void theLinkQualityChannelsFollowTheExtraPreferences_data()
    {
        QTest::addColumn<QByteArray>("extraFile"); // empty: none
        QTest::addColumn<bool>("sent");
        QTest::newRow("no extra preferences") << QByteArray() << false;
        QTest::newRow("other preferences only")
            << QByteArray("[Link]\nMultiPidOnCan=true\n") << false;
        QTest::newRow("asked for") << QByteArray("[Host]\nLinkQuality=true\n") << true;
    }
    // The extra preferences file is written only for rows with content, so the first row tests its
    // absence.
    void theLinkQualityChannelsFollowTheExtraPreferences()
    {
        QFETCH(QByteArray, extraFile);
        QFETCH(bool, sent);
        QTemporaryDir work;
        QTemporaryDir runtime;
        if (!extraFile.isEmpty()) {
            QFile file(work.filePath(QStringLiteral("Tachora.ext.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(extraFile);
        }
        FakeClock clock;
        TachoraApp app(clock, {work.path(), runtime.path()}, std::make_unique<FakeSerialDevice>());
        app.formCreate({});
        QCOMPARE(app.hostExport().linkQualityChannels(), sent);
    }

    // Works on the transport alone, without the app; --hang makes the monitor take records but
    // never answer them.
    void aHungMonitorIsDroppedAtTheAnswerLimitAndHeardAgainOnlyAfterItRegistersAgain()
    {
        TransportRig rig;
        QCOMPARE(rig.listenError, QString());
        Monitor monitor;
        monitor.start({QStringLiteral("--socket"), rig.transport.socketPath(),
                       QStringLiteral("--hang"), QStringLiteral("--id"), QStringLiteral("5")});
        QTRY_COMPARE_WITH_TIMEOUT(rig.exporter.hostWindow(), 5u, kWaitMs);

        const QByteArray block =
            HostExport::dataBlock(Win1251::encode(QStringLiteral("proba")), "1");
        QSignalSpy dropped(&rig.transport, &HostTransport::dropped);
        // The first post is accepted; the drop comes later, once the answer limit passes without a
        // reply.
        QVERIFY(rig.transport.post(1, block));
        QTRY_COMPARE_WITH_TIMEOUT(dropped.size(), 1, kWaitMs);
        QCOMPARE(dropped.first().first().value<HostTransport::DropReason>(),
                 HostTransport::DropReason::AnswerLate);
        // While no host is registered, post refuses at once instead of queuing the block.
        QCOMPARE(rig.transport.post(1, block), false);
        // The monitor saw the record, was dropped, and comes back by itself.
        QTRY_VERIFY_WITH_TIMEOUT(rig.transport.hasHost(), kWaitMs);
        // Two registrations and one printed line: the monitor printed the record it got before
        // hanging, then came back by itself.
        QCOMPARE(monitor.statusCount(QStringLiteral("hostmon: registered as 5")), 2);
        QCOMPARE(monitor.lines.size(), 1);
    }

    // Without --json hostmon prints tab-separated fields: channel, size, value, caption, and a
    // trailing marker when the record is malformed.
    void theMonitorPrintsOneTabSeparatedLinePerRecord()
    {
        TransportRig rig;
        Monitor monitor;
        monitor.start({QStringLiteral("--socket"), rig.transport.socketPath()});
        QTRY_VERIFY_WITH_TIMEOUT(rig.transport.hasHost(), kWaitMs);

        QSignalSpy delivered(&rig.transport, &HostTransport::delivered);
        QCOMPARE(
            rig.exporter.SendHostValue(3, Win1251::encode(QStringLiteral("напряжение,В")), "12.6"),
            HostExport::SendResult::Posted);
        // "abc" is posted raw, not built by dataBlock, so hostmon prints its 3 bytes as the value
        // with an empty caption and marks it malformed.
        QVERIFY(rig.transport.post(7, "abc"));
        // Delivered: the monitor answered both.
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 2, kWaitMs);
        // Both records are answered before the lines are compared, so the list holds them in the
        // order they were posted.
        QTRY_COMPARE_WITH_TIMEOUT(monitor.lines.size(), 2, kWaitMs);
        QCOMPARE(monitor.lines, (QStringList{QStringLiteral("3\t43\t12.6\tнапряжение,В"),
                                             QStringLiteral("7\t3\tabc\t\tmalformed")}));
    }

    // Nothing listens on this socket path, so with --once hostmon gives up and exits with code 1
    // instead of waiting.
    void theMonitorWithOnceEndsWhenNoProgramListens()
    {
        QTemporaryDir runtime;
        Monitor monitor;
        monitor.start({QStringLiteral("--once"), QStringLiteral("--socket"),
                       runtime.filePath(QStringLiteral("host.sock"))});
        QVERIFY(monitor.process.waitForFinished(kWaitMs));
        QCOMPARE(monitor.process.exitCode(), 1);
    }
};

// Runs the tests without a GUI while keeping an event loop, which the QProcess signals and the
// QTRY waits rely on.
QTEST_GUILESS_MAIN(TestHostProcess)
#include "test_host_process.moc"
