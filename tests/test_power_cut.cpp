// A power cut or a kill in the middle of a drive: the program's core drives over the simulator
// in a process of its own (power_cut_drive) and is killed with SIGKILL at a random moment; the
// next start writes the trip as its latest checkpoint left it, once.
#include "app/TachoraApp.h"
#include "common/ErrorReporter.h"
#include "platform/Clock.h"
#include "support/FakeSerialDevice.h"
#include "support/SettingsFileBuilder.h"
#include "trip/TripAccounting.h"
#include "trip/TripLog.h"
#include "trip/TripSaver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

constexpr int kTimeScale = 10;
// The trip start's time and its elapsed time are read a moment apart from the sample's tick:
// on a loaded machine the drive may be held between the two readings.
constexpr qint64 kReadingSlackMs = 2000;

struct State
{
    QDateTime tripStart;
    qint64 elapsedMs = 0;
    double distance = 0;
    double fuelUsed = 0;
};

std::optional<State> parseState(const QByteArray& line)
{
    const QList<QByteArray> f = line.trimmed().split(' ');
    if (f.size() != 5)
        return std::nullopt;
    State s;
    s.tripStart = QDateTime::fromString(QString::fromLatin1(f[0] + ' ' + f[1]),
                                        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    bool ok[3] = {};
    s.elapsedMs = f[2].toLongLong(&ok[0]);
    s.distance = f[3].toDouble(&ok[1]);
    s.fuelUsed = f[4].toDouble(&ok[2]);
    if (!s.tripStart.isValid() || !ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    return s;
}

QString drivePath()
{
    return qEnvironmentVariable("TACHORA_BUILD_DIR") + QStringLiteral("/power_cut_drive");
}

} // namespace

class TestPowerCut : public QObject
{
    Q_OBJECT

private:
    // Drives until the trip has run for at least killAtMs of the program's time, then kills
    // the drive at once; what it printed up to its end.
    QList<State> driveAndKill(const QString& work, const QString& runtime, qint64 killAtMs)
    {
        QProcess drive;
        drive.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        drive.start(drivePath(), {work, runtime, QString::number(kTimeScale)});
        if (!drive.waitForStarted(10000))
            return {};
        QList<State> states;
        QByteArray pending;
        const auto take = [&] {
            pending += drive.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = pending.indexOf('\n')) >= 0) {
                if (const auto state = parseState(pending.left(end)))
                    states << *state;
                pending.remove(0, end + 1);
            }
        };
        // A generous bound for a loaded machine; the kill comes from what the drive printed.
        for (int i = 0; i < 1200 && drive.state() == QProcess::Running; ++i) {
            QTest::qWait(50);
            take();
            if (!states.isEmpty() && states.constLast().elapsedMs >= killAtMs)
                break;
        }
        ::kill(static_cast<pid_t>(drive.processId()), SIGKILL);
        drive.waitForFinished(10000);
        take();
        if (drive.exitStatus() != QProcess::CrashExit)
            qWarning("the drive ended by itself: exit code %d", drive.exitCode());
        return states;
    }

    struct Start
    {
        QList<TripLogEntry> records;
        QStringList messages;
        bool checkpointLeft = false;
    };

    // A start of the program in the working directory, without an adapter, and its close.
    Start startOnce(const QString& work)
    {
        QTemporaryDir runtime;
        SystemClock clock;
        auto device = std::make_unique<FakeSerialDevice>();
        device->failOpen = true;
        TachoraApp app(clock, TachoraApp::Paths{work, runtime.path()}, std::move(device));
        Start start;
        connect(&app.errors(), &ErrorReporter::messageRaised, this,
                [&start](const QString& message) { start.messages << message; });
        app.formCreate({});
        start.records = app.tripLog().records();
        start.checkpointLeft = QFile::exists(
            TripSaver::checkpointFileName(QDir(work).filePath(TripLog::defaultFileName())));
        app.formClose();
        return start;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFile::exists(drivePath()), qPrintable(drivePath())); }

    void aKillAtARandomMomentOfADriveCostsAtMostTheCheckpointIntervalAndLeavesOneRecord()
    {
        QTemporaryDir work, runtime;
        // The simulator without its request log: the drive is as fast as the link allows, and
        // nobody reads what the simulator would print.
        QProcess sim;
        const QString link = work.filePath(QStringLiteral("elm327"));
        sim.setStandardOutputFile(QProcess::nullDevice());
        sim.start(qEnvironmentVariable("TACHORA_BUILD_DIR") + QStringLiteral("/elmsim"),
                  {QStringLiteral("--link"), link, QStringLiteral("--fixed"),
                   QStringLiteral("rpm=2400,speed=72,map=70,iat=20,coolant=85,volts=13.8")});
        QVERIFY(sim.waitForStarted(10000));
        const auto stopSim = qScopeGuard([&sim] {
            sim.terminate();
            if (!sim.waitForFinished(3000))
                sim.kill();
            sim.waitForFinished(1000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(link), 10000);
        QVERIFY(SettingsFileBuilder().with("Pause", "50").port(link).writeTo(work.path()));

        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        constexpr int kDrives = 3;
        for (int drive = 1; drive <= kDrives; ++drive) {
            // Past the first checkpoint, up to three intervals.
            const qint64 killAt =
                TripAccounting::kCheckpointIntervalMs + 5000 +
                random.bounded(qint64(2.5 * TripAccounting::kCheckpointIntervalMs));
            const QList<State> states = driveAndKill(work.path(), runtime.path(), killAt);
            QVERIFY2(!states.isEmpty(), "the drive printed nothing");
            const State& last = states.constLast();
            QVERIFY2(last.elapsedMs >= killAt, "the drive stopped before it was killed");
            // One trip, which had a record's worth of fuel before its first checkpoint was due.
            for (const State& s : states)
                QCOMPARE(s.tripStart, last.tripStart);
            const auto due = std::find_if(states.cbegin(), states.cend(), [](const State& s) {
                return s.elapsedMs >= TripAccounting::kCheckpointIntervalMs;
            });
            QVERIFY(due != states.cend() && due->fuelUsed > 0.01);

            const Start first = startOnce(work.path());
            QCOMPARE(first.records.size(), drive);
            QVERIFY(!first.checkpointLeft);
            QVERIFY2(first.messages.size() == 1 &&
                         first.messages[0].contains(QStringLiteral("did not close")),
                     qPrintable(first.messages.join(u'\n')));
            // The newest record is this drive's.
            const TripRecord r = first.records.constFirst().record;
            QCOMPARE(QDateTime(*r.startDate, *r.startTime), last.tripStart);
            const qint64 recorded = r.timeAll->msecsSinceStartOfDay();
            qInfo(
                "drive %d killed at %lld ms of its trip; the record has %lld ms (%.3f of %.3f km)",
                drive, static_cast<long long>(last.elapsedMs), static_cast<long long>(recorded),
                *r.distance, last.distance);
            // At most the checkpoint interval lost...
            QVERIFY2(recorded >=
                         last.elapsedMs - TripAccounting::kCheckpointIntervalMs - kReadingSlackMs,
                     qPrintable(QStringLiteral("%1 ms recorded").arg(recorded)));
            // ...and figures the trip really had: a state it printed, or the one after the
            // last it printed (checkpointed, then killed before it printed again).
            const bool printed = std::any_of(states.cbegin(), states.cend(), [&](const State& s) {
                return s.elapsedMs == recorded && s.distance == *r.distance;
            });
            QVERIFY2(printed || (recorded > last.elapsedMs && *r.distance >= last.distance),
                     qPrintable(QStringLiteral("%1 ms, %2 km is no state of the drive")
                                    .arg(recorded)
                                    .arg(*r.distance, 0, 'g', 17)));
            QVERIFY(*r.rashod > 0.01);

            // A second start finds nothing more to write.
            const Start second = startOnce(work.path());
            QCOMPARE(second.records.size(), drive);
            QCOMPARE(second.records.constFirst().record, r);
            QCOMPARE(second.messages, QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(TestPowerCut)
#include "test_power_cut.moc"
