// The built program as a black box against the simulated adapter: started as a process,
// offscreen, in a working and a runtime directory of its own.
#include "support/ElmSim.h"
#include "support/SettingsFileBuilder.h"
#include "support/TraceFile.h"
#include "support/TripLogRows.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <optional>
#include <utility>

namespace {

QString buildDir()
{
    return qEnvironmentVariable("TACHORA_BUILD_DIR");
}

struct Program
{
    QTemporaryDir work, runtime;
    ElmSim sim;
    QProcess process;
    // The adapter listens on a loopback TCP port, as on Wi-Fi, instead of a pseudo-terminal.
    bool overTcp = false;

    bool start(const QStringList& simArgs, const QStringList& args)
    {
        const QString link = work.filePath(QStringLiteral("elm327"));
        const QStringList channel =
            overTcp ? QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}
                    : QStringList{QStringLiteral("--link"), link};
        if (!sim.start(channel + simArgs))
            return false;
        if (!SettingsFileBuilder()
                 .port(overTcp ? sim.devicePath : link)
                 .with("MapMaf", "MAF")
                 .with("Pause", "50")
                 .writeTo(work.path()))
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TACHORA_RUNTIME_DIR"), runtime.path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(work.path());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(buildDir() + QStringLiteral("/tachora"), args);
        return process.waitForStarted(5000);
    }

    bool terminate(int signalNumber = SIGTERM)
    {
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    TraceFile traceFile() const { return TraceFile::onlyOneIn(work.path()); }
    QByteArrayList traceTexts() const { return traceFile().texts(); }
};

// What the readings a traced run received imply, each at the time of its trace line: the
// distance (each speed over the time since the speed sample before it; the first adds none),
// and the air that the fuel follows (each air flow times the latest interval of the speed
// samples while that is counted, below 2.4 s), in all and while the car moves.
struct Samples
{
    QList<int> speeds;
    double distanceKm = 0;
    double air = 0;
    double airMoving = 0;

    static Samples of(const TraceFile& trace)
    {
        static const QRegularExpression speed(QStringLiteral(":01 0D\\s*41 0D ([0-9A-F]{2})"));
        static const QRegularExpression airFlow(
            QStringLiteral(":01 10\\s*41 10 ([0-9A-F]{2}) ([0-9A-F]{2})"));
        Samples s;
        std::optional<qint64> previous;
        qint64 interval = -1; // none yet
        for (const QByteArray& line : trace.lines()) {
            const QString text = QString::fromLatin1(line);
            const qint64 ms = line.left(line.size() - TraceFile::text(line).size()).toLongLong();
            if (const auto m = speed.match(text); m.hasMatch()) {
                s.speeds << m.captured(1).toInt(nullptr, 16);
                interval = previous ? ms - *previous : -1;
                if (previous)
                    s.distanceKm += s.speeds.last() * double(interval) / 3600000.0;
                previous = ms;
            } else if (const auto m = airFlow.match(text);
                       m.hasMatch() && interval >= 0 && interval < 2400) {
                const double gramsPerSecond =
                    (m.captured(1).toInt(nullptr, 16) * 256 + m.captured(2).toInt(nullptr, 16)) /
                    100.0;
                s.air += gramsPerSecond * double(interval);
                if (s.speeds.last() > 2)
                    s.airMoving += gramsPerSecond * double(interval);
            }
        }
        return s;
    }
};

using TripLogRows::msOfDay;
using TripLogRows::onlyTrip;

// The host channels of the highest speed, the distance and the fuel used.
constexpr int kMaxSpeedChannel = 135;
constexpr int kDistanceChannel = 134;
constexpr int kFuelUsedChannel = 133;

// The fuel flow of 200 g/s of air at 20 degrees C (65.4557 l/100 km at 90 km/h), and the
// longest interval between two speed samples whose fuel is counted.
constexpr double kLitresPerHour = 0.654557 * 90;
constexpr qint64 kLongestFuelIntervalMs = 2400;

const QByteArray kStart = ":\xD1\xF2\xE0\xF0\xF2";
const QByteArray kOpened = ":\xCF\xEE\xF0\xF2 \xEE\xF2\xEA\xF0\xFB\xF2";
const QByteArray kClosed = ":\xCF\xEE\xF0\xF2 \xE7\xE0\xEA\xF0\xFB\xF2";
const QByteArray kEnd = ":\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xE7\xE0\xEA\xF0\xFB\xF2\xE0";

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDriveEndsAsATripRecordWhenTheProgramIsTerminated()
    {
        Program p;
        // A front-end's host monitor, started first, as a front-end author would.
        QProcess hostmon;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TACHORA_RUNTIME_DIR"), p.runtime.path());
        hostmon.setProcessEnvironment(env);
        hostmon.start(buildDir() + QStringLiteral("/hostmon"), {QStringLiteral("--json")});
        QVERIFY(hostmon.waitForStarted(5000));
        // 90 km/h with 200 g/s of air at 20 °C: 58.9 l/h, 65.46 l/100 km.
        QVERIFY(
            p.start({QStringLiteral("--fixed"), QStringLiteral("rpm=2500,speed=90,maf=200,iat=20")},
                    {QStringLiteral("test")}));
        // Polling shows in the trace as answers in state 4; give the trip some fuel.
        QTRY_VERIFY_WITH_TIMEOUT(p.sim.count(QStringLiteral("01 10")) > 50, 20000);
        QTest::qWait(2000);
        QVERIFY(p.terminate());
        hostmon.terminate();
        QVERIFY(hostmon.waitForFinished(5000));
        // The host received the drive: the speed channel with its Windows-1251 caption.
        bool speedSeen = false;
        QMap<int, QString> lastShown; // by channel
        for (const QByteArray& line : hostmon.readAllStandardOutput().split('\n')) {
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            lastShown.insert(record.value(QStringLiteral("dwData")).toInt(),
                             record.value(QStringLiteral("value")).toString());
            if (record.value(QStringLiteral("dwData")).toInt() == 1 &&
                record.value(QStringLiteral("value")).toString() == QStringLiteral("90")) {
                QCOMPARE(record.value(QStringLiteral("caption")).toString(),
                         QString::fromUtf8("скорость,км/ч"));
                QCOMPARE(record.value(QStringLiteral("cbData")).toInt(), 44);
                QCOMPARE(record.value(QStringLiteral("wellFormed")).toBool(), true);
                speedSeen = true;
            }
        }
        QVERIFY(speedSeen);
        // The highest speed as shown.
        QCOMPARE(lastShown.value(kMaxSpeedChannel), QStringLiteral("90"));

        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e"));
            db.setDatabaseName(p.work.filePath(QStringLiteral("Tachora.cds")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(
                QStringLiteral("SELECT MaxSpeed, Distance, Rashod, MPG, StartDate, MPG_Traff, "
                               "RashodTraff, FuelTank FROM MainTable")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toDouble(), 90.0);
            QVERIFY(q.value(1).toDouble() > 0.0);
            QVERIFY(q.value(2).toDouble() > 0.01);
            // The record holds at least what was shown last (distance to 0.1 km, fuel to 0.01 l).
            QVERIFY(q.value(1).toDouble() >= lastShown.value(kDistanceChannel).toDouble() - 0.05);
            QVERIFY(q.value(2).toDouble() >= lastShown.value(kFuelUsedChannel).toDouble() - 0.005);
            // The last speed sample's interval may miss its fuel when the program ends between the
            // two answers, and a loaded machine may stretch one: within 5 %.
            QVERIFY(qAbs(q.value(3).toDouble() / 65.4557 - 1.0) < 0.05);
            QCOMPARE(q.value(4).toString(), QDate::currentDate().toString(Qt::ISODate));
            // Always moving: the figures in traffic are the trip's.
            QCOMPARE(q.value(5).toDouble(), q.value(3).toDouble());
            QCOMPARE(q.value(6).toDouble(), q.value(2).toDouble());
            QVERIFY(q.value(7).toDouble() < 65.0);
            QVERIFY(!q.next());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e"));

        // The trace: start, port, the answers in their states, the port closed, the end last.
        const QList<QByteArray> t = p.traceTexts();
        QVERIFY(t.size() > 20);
        QCOMPARE(t.at(0), kStart);
        QCOMPARE(t.at(1), kOpened);
        QVERIFY2(t.at(2).startsWith(" St:1 :atz") && t.at(2).contains("ELM327"),
                 t.at(2).constData());
        QVERIFY(t.at(3).startsWith(" St:2 :AT DP"));
        QVERIFY(t.at(4).startsWith(" St:3 :01 00 1"));
        QVERIFY(t.at(5).startsWith(" St:4 :01 0F41 0F 3C "));
        QCOMPARE(t.at(t.size() - 2), kClosed);
        QCOMPARE(t.last(), kEnd);
    }

    void aReplayedDriveGivesTheTripRecordOfTheRecordedOne()
    {
        // A drive with changing speed on a 38400 baud line, recorded; a high air flow gives the
        // short drive enough fuel for a record.
        Program recorded;
        QVERIFY(recorded.start({QStringLiteral("--time-scale"), QStringLiteral("15"),
                                QStringLiteral("--fixed"), QStringLiteral("maf=200"),
                                QStringLiteral("--baud"), QStringLiteral("38400")},
                               {QStringLiteral("test")}));
        QTRY_VERIFY_WITH_TIMEOUT(recorded.sim.count(QStringLiteral("01 10")) > 10, 20000);
        QTest::qWait(6000);
        QVERIFY(recorded.terminate());
        const QStringList traces =
            QDir(recorded.work.path()).entryList({QStringLiteral("*.tst")}, QDir::Files);
        QCOMPARE(traces.size(), 1);

        // The same drive from the trace, elsewhere, traced too; the program is ended as the
        // trace ends.
        Program replayed;
        QVERIFY(replayed.start({QStringLiteral("--replay"), recorded.work.filePath(traces.first())},
                               {QStringLiteral("test")}));
        QTRY_VERIFY_WITH_TIMEOUT(replayed.sim.lines.contains(QStringLiteral("END")), 60000);
        QVERIFY(replayed.terminate());

        const QVariantMap a = onlyTrip(recorded.work.path(), QStringLiteral("recorded"));
        const QVariantMap b = onlyTrip(replayed.work.path(), QStringLiteral("replayed"));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        const Samples was = Samples::of(TraceFile::onlyOneIn(recorded.work.path()));
        const Samples again = Samples::of(replayed.traceFile());
        // The replay gives the program the recorded readings, in their order.
        QVERIFY(was.speeds.size() > 10);
        QCOMPARE(again.speeds, was.speeds);
        QVERIFY(a.value(QStringLiteral("MaxSpeed")).toDouble() > 20);
        QCOMPARE(b.value(QStringLiteral("MaxSpeed")), a.value(QStringLiteral("MaxSpeed")));
        // Each run's figures are what the readings it received imply at the times it received
        // them (the times of its trace lines), whatever the machine's load did to those times:
        // the distance, and the fuel, which follows the air flow over the speed samples'
        // intervals with the same factor in both runs (the same settings and temperatures).
        const double fuelPerAir = a.value(QStringLiteral("Rashod")).toDouble() / was.air;
        const double movingFuelPerAir =
            a.value(QStringLiteral("RashodTraff")).toDouble() / was.airMoving;
        const auto agrees = [](const char* what, double figure, double implied) {
            // The agreement, for the figures table (ctest -R test_e2e -V).
            qInfo("replay %s: %g stored, %g implied by the samples (%+.3f %%)", what, figure,
                  implied, implied == 0 ? 0.0 : (figure / implied - 1.0) * 100);
            return qAbs(figure - implied) <= 0.002 * qAbs(implied) + 1e-9;
        };
        for (const auto& [run, samples] : {std::pair{&a, &was}, std::pair{&b, &again}}) {
            QVERIFY(agrees("Distance", run->value(QStringLiteral("Distance")).toDouble(),
                           samples->distanceKm));
            QVERIFY(agrees("Rashod", run->value(QStringLiteral("Rashod")).toDouble(),
                           fuelPerAir * samples->air));
            QVERIFY(agrees("RashodTraff", run->value(QStringLiteral("RashodTraff")).toDouble(),
                           movingFuelPerAir * samples->airMoving));
        }
        // The tank lost what was burnt from the same start; the averages start after a whole
        // minute, so this shorter drive has none in either record.
        QVERIFY(qAbs(a.value(QStringLiteral("FuelTank")).toDouble() +
                     a.value(QStringLiteral("Rashod")).toDouble() -
                     b.value(QStringLiteral("FuelTank")).toDouble() -
                     b.value(QStringLiteral("Rashod")).toDouble()) < 1e-6);
        QCOMPARE(a.value(QStringLiteral("AverageSpeed")).toDouble(), 0.0);
        QCOMPARE(b.value(QStringLiteral("AverageSpeed")).toDouble(), 0.0);
        // The trip lasts from polling's start to the end of the program: the end comes
        // after the last answer in both runs, at a test's and not the trace's pace; the moving
        // time counts whole seconds.
        QVERIFY(qAbs(msOfDay(a.value(QStringLiteral("TimeAll"))) -
                     msOfDay(b.value(QStringLiteral("TimeAll")))) < 1000);
        QVERIFY(qAbs(msOfDay(a.value(QStringLiteral("TimeTraff"))) -
                     msOfDay(b.value(QStringLiteral("TimeTraff")))) <= 1000);
    }

    void faultsOfTheAdapterEndInPollingAgainAndNoTripIsLost()
    {
        Program p;
        QVERIFY(
            p.start({QStringLiteral("--fixed"), QStringLiteral("rpm=2500,speed=90,maf=200,iat=20")},
                    {QStringLiteral("test")}));
        auto polls = [&p] { return p.sim.count(QStringLiteral("01 10")); };
        QTRY_VERIFY_WITH_TIMEOUT(polls() > 30, 20000);
        struct Fault
        {
            const char* command;
            bool resets;      // the adapter is reset
            bool endsTheTrip; // the trip so far is written (a stall continues it)
        };
        // An isolated NO DATA is a missing reading; five in a row mean the ECU is gone. An
        // answer that is not understood ("?") goes the error path at once.
        const Fault faults[] = {{"fault nodata 1", false, false},  {"fault nodata 5", true, true},
                                {"fault unable 1", true, true},    {"fault businit 1", true, true},
                                {"fault stopped 1", true, true},   {"fault question 1", true, true},
                                {"fault garbage 1", false, false}, {"fault split 2", false, false},
                                {"fault silence 1", true, false},  {"hangup 1000", true, true}};
        int tripsEnded = 0;
        for (const Fault& fault : faults) {
            QTest::qWait(1500); // enough fuel for the trip to count
            const int resets = p.sim.count(QStringLiteral("atz"));
            QVERIFY2(p.sim.command(QString::fromLatin1(fault.command)), fault.command);
            if (fault.endsTheTrip)
                ++tripsEnded;
            if (fault.resets)
                QTRY_VERIFY_WITH_TIMEOUT(p.sim.count(QStringLiteral("atz")) > resets, 15000);
            const int before = polls();
            QTRY_VERIFY_WITH_TIMEOUT(polls() > before + 30, 20000);
        }
        QTest::qWait(1500);
        QVERIFY(p.terminate());

        // Every trip that an error ended is in the log, and so is the last one.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("faults"));
        db.setDatabaseName(p.work.filePath(QStringLiteral("Tachora.cds")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MIN(MaxSpeed) FROM MainTable")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), tripsEnded + 1);
        QCOMPARE(q.value(1).toDouble(), 90.0);
        // No record moves for longer than it lasts (both texts are HH:MM:SS.zzz here).
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM MainTable WHERE TimeTraff > TimeAll")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        db.close();

        // The trace shows polling again after the last reset, and the end last.
        const QList<QByteArray> t = p.traceTexts();
        qsizetype lastReset = -1;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i].startsWith(" St:1 :atz"))
                lastReset = i;
        }
        QVERIFY(lastReset > 0);
        QVERIFY(std::any_of(t.begin() + lastReset, t.end(),
                            [](const QByteArray& line) { return line.startsWith(" St:4 :"); }));
        QCOMPARE(t.last(), kEnd);
    }

    void aWiFiDriveWhoseConnectionDropsIsOneTripWithAllItsFuel()
    {
        Program p;
        p.overTcp = true;
        QVERIFY(
            p.start({QStringLiteral("--fixed"), QStringLiteral("rpm=2500,speed=90,maf=200,iat=20")},
                    {QStringLiteral("test")}));
        auto polls = [&p] { return p.sim.count(QStringLiteral("01 10")); };
        QTRY_VERIFY_WITH_TIMEOUT(polls() > 30, 20000);
        QTest::qWait(1500);
        // The fuel the answers so far carry (the last request may still wait for its answer).
        const QString answered = QString::number(polls() - 1);
        QVERIFY(p.sim.command(QStringLiteral("fuel ") + answered));
        const double fuelBeforeTheDrop = p.sim.lines.last().section(QLatin1Char(' '), 3).toDouble();
        QVERIFY(fuelBeforeTheDrop > 0.0);

        // The adapter closes the connection and refuses new ones for a second.
        QVERIFY(p.sim.command(QStringLiteral("hangup 1000")));
        QTRY_VERIFY_WITH_TIMEOUT(p.sim.count(QStringLiteral("atz")) > 1, 15000);
        const int before = polls();
        QTRY_VERIFY_WITH_TIMEOUT(polls() > before + 30, 20000);
        QTest::qWait(1500);
        QVERIFY(p.terminate());

        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wifi"));
            db.setDatabaseName(p.work.filePath(QStringLiteral("Tachora.cds")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MAX(MaxSpeed), SUM(Rashod) FROM "
                                          "MainTable")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toDouble(), 90.0);
            // The part before the drop is in it, and more after it.
            QVERIFY2(q.value(2).toDouble() > fuelBeforeTheDrop,
                     qPrintable(QStringLiteral("%1 l recorded, %2 l before the drop")
                                    .arg(q.value(2).toDouble())
                                    .arg(fuelBeforeTheDrop)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("wifi"));

        // The trace: the port closed and opened again, polling after the second reset.
        const QList<QByteArray> t = p.traceTexts();
        QCOMPARE(t.at(1), kOpened);
        QVERIFY(t.count(kOpened) >= 2);
        qsizetype lastReset = -1;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i].startsWith(" St:1 :atz"))
                lastReset = i;
        }
        QVERIFY(lastReset > 2);
        QVERIFY(std::any_of(t.begin() + lastReset, t.end(),
                            [](const QByteArray& line) { return line.startsWith(" St:4 :"); }));
        QCOMPARE(t.last(), kEnd);
    }

    void aDriveThroughEachAdapterQuirkGivesTheTripItsSamplesImply_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        const auto quirks = [](const char* list, QStringList more = {}) {
            return more << QStringLiteral("--quirks") << QString::fromLatin1(list);
        };
        QTest::newRow("well-behaved") << QStringList();
        QTest::newRow("NO DATA to one request in three") << quirks("noDataEvery=3");
        QTest::newRow("every fourth reply short of a digit") << quirks("incompleteEvery=4");
        QTest::newRow("no blanks") << quirks("spaces=0");
        QTest::newRow("CAN 11-bit headers, padded") << quirks("headers=1,padding=1");
        QTest::newRow("CAN 29-bit headers without blanks")
            << quirks("headers=1,spaces=0", {QStringLiteral("--protocol"), QStringLiteral("7")});
        QTest::newRow("J1850 PWM headers")
            << quirks("headers=1", {QStringLiteral("--protocol"), QStringLiteral("1")});
        QTest::newRow("ISO 9141 headers")
            << quirks("headers=1", {QStringLiteral("--protocol"), QStringLiteral("3")});
        QTest::newRow("KWP headers")
            << quirks("headers=1", {QStringLiteral("--protocol"), QStringLiteral("5")});
        QTest::newRow("a second unit refuses") << quirks("negative=1");
        QTest::newRow("no coolant temperature") << quirks("unsupported=05");
        QTest::newRow("the intake air from a second unit alone")
            << quirks("unsupported=0F,secondUnitAlone=1", {QStringLiteral("--second-ecu")});
        QTest::newRow("v2.1 banner") << quirks("banner=ELM327 v2.1");
        QTest::newRow("a protocol search of 3 s") << quirks("searchingMs=3000");
        QTest::newRow("all at once")
            << quirks("noDataEvery=3,incompleteEvery=7,spaces=0,headers=1,padding=1,negative=1,"
                      "banner=ELM327 v2.1");
    }
    void aDriveThroughEachAdapterQuirkGivesTheTripItsSamplesImply()
    {
        QFETCH(QStringList, simArgs);
        Program p;
        // 90 km/h with 200 g/s of air at 20 degrees C: 58.9 l/h.
        QVERIFY(p.start(QStringList{QStringLiteral("--fixed"),
                                    QStringLiteral("rpm=2500,speed=90,maf=200,iat=20")} +
                            simArgs,
                        {QStringLiteral("test")}));
        // Enough speed samples that one interval is well below 1 % of the trip, and enough
        // fuel for a record.
        QTRY_VERIFY_WITH_TIMEOUT(p.sim.count(QStringLiteral("01 0D")) > 300, 120000);
        QTest::qWait(1500);
        QVERIFY(p.terminate());
        // The adapter was reset once, at the start: no quirk ended the connection; and no
        // request of the start was sent again over its unanswered self.
        for (const char* request : {"atz", "AT DP", "01 00 1"})
            QVERIFY2(p.sim.count(QLatin1String(request)) == 1, request);

        // What the received samples imply, from the trace: the speed answers that carried
        // 90 km/h (5A) and their times; the fuel of each interval between two of them is
        // counted at the fuel sensor's answer that follows (once the air flow, 200 g/s =
        // 4E 20, was read), unless the interval is too long to count.
        const auto bare = [](QByteArray text) { return text.replace(' ', "").toUpper(); };
        qint64 previousSample = -1;
        qint64 distanceMs = 0;
        qint64 fuelMs = 0;
        qint64 uncountedInterval = -1; // the last sample's, until the fuel sensor answers
        bool airFlowRead = false;
        int samples = 0;
        for (const QByteArray& line : TraceFile::onlyOneIn(p.work.path()).lines()) {
            const QByteArray text = TraceFile::text(line);
            const qint64 ms = line.left(line.size() - text.size()).toLongLong();
            if (text.startsWith(" St:4 :01 0D")) {
                uncountedInterval = -1;
                if (!bare(text).contains("410D5A"))
                    continue; // a missing sample: the next one's interval covers it
                ++samples;
                if (previousSample >= 0) {
                    distanceMs += ms - previousSample;
                    uncountedInterval = ms - previousSample;
                }
                previousSample = ms;
            } else if (text.startsWith(" St:4 :01 10")) {
                airFlowRead = airFlowRead || bare(text).contains("41104E20");
                if (uncountedInterval >= 0 && uncountedInterval < kLongestFuelIntervalMs &&
                    airFlowRead)
                    fuelMs += uncountedInterval;
                uncountedInterval = -1;
            }
        }
        QVERIFY2(samples > 100, qPrintable(QString::number(samples)));
        const double expectedKm = 90.0 * distanceMs / 3'600'000;
        const double expectedLitres = kLitresPerHour * fuelMs / 3'600'000;

        const QVariantMap trip = onlyTrip(p.work.path(), QStringLiteral("quirks"));
        QVERIFY(!trip.isEmpty());
        QCOMPARE(trip.value(QStringLiteral("MaxSpeed")).toDouble(), 90.0);
        const double km = trip.value(QStringLiteral("Distance")).toDouble();
        const double litres = trip.value(QStringLiteral("Rashod")).toDouble();
        qInfo("quirks %s: %d samples, %g km (%g implied), %g l (%g implied)",
              QTest::currentDataTag(), samples, km, expectedKm, litres, expectedLitres);
        QVERIFY2(qAbs(km / expectedKm - 1) < 0.01,
                 qPrintable(QStringLiteral("%1 km, %2 implied").arg(km).arg(expectedKm)));
        QVERIFY2(qAbs(litres / expectedLitres - 1) < 0.01,
                 qPrintable(QStringLiteral("%1 l, %2 implied").arg(litres).arg(expectedLitres)));
    }

    void everySignalThatAsksTheProgramToEndWritesTheRunningTrip_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("ends"); // otherwise it is ignored, and SIGTERM ends the run
        QTest::newRow("SIGHUP") << int(SIGHUP) << true;
        QTest::newRow("SIGQUIT") << int(SIGQUIT) << true;
        QTest::newRow("SIGINT") << int(SIGINT) << true;
        QTest::newRow("SIGPIPE") << int(SIGPIPE) << false;
    }
    void everySignalThatAsksTheProgramToEndWritesTheRunningTrip()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, ends);
        Program p;
        QVERIFY(
            p.start({QStringLiteral("--fixed"), QStringLiteral("speed=60,maf=100,iat=20")}, {}));
        QTRY_VERIFY_WITH_TIMEOUT(p.sim.count(QStringLiteral("01 10")) > 50, 20000);
        QTest::qWait(1500);

        if (ends) {
            QVERIFY(p.terminate(signalNumber));
        } else {
            ::kill(static_cast<pid_t>(p.process.processId()), signalNumber);
            const int before = p.sim.count(QStringLiteral("01 10"));
            QTRY_VERIFY_WITH_TIMEOUT(p.sim.count(QStringLiteral("01 10")) > before + 50, 20000);
            QCOMPARE(p.process.state(), QProcess::Running);
            QVERIFY(p.terminate());
        }

        const QString connection = QStringLiteral("signal%1").arg(signalNumber);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(p.work.filePath(QStringLiteral("Tachora.cds")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MAX(MaxSpeed) FROM MainTable")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toDouble(), 60.0);
        }
        QSqlDatabase::removeDatabase(connection);
    }

    void aSecondDriveAddsASecondRecordAndTheTankCarriesOver()
    {
        Program p;
        QVERIFY(
            p.start({QStringLiteral("--fixed"), QStringLiteral("speed=50,maf=150,iat=20")}, {}));
        QTRY_VERIFY_WITH_TIMEOUT(p.sim.count(QStringLiteral("01 10")) > 50, 20000);
        QTest::qWait(1500);
        QVERIFY(p.terminate());

        // The same working directory again: the log holds the first trip and the tank goes on.
        QProcess again;
        again.setProcessEnvironment(p.process.processEnvironment());
        again.setWorkingDirectory(p.work.path());
        again.start(buildDir() + QStringLiteral("/tachora"), {});
        QVERIFY(again.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(p.sim.count(QStringLiteral("atz")) >= 2, 10000);
        const int before = p.sim.count(QStringLiteral("01 10"));
        QTRY_VERIFY_WITH_TIMEOUT(p.sim.count(QStringLiteral("01 10")) > before + 50, 20000);
        QTest::qWait(1500);
        ::kill(static_cast<pid_t>(again.processId()), SIGTERM);
        QVERIFY(again.waitForFinished(10000));

        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e2"));
        db.setDatabaseName(p.work.filePath(QStringLiteral("Tachora.cds")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT FuelTank, Rashod FROM MainTable ORDER BY Id")));
        QVERIFY(q.next());
        const double tank1 = q.value(0).toDouble();
        QVERIFY(q.next());
        // The second trip started from the first one's tank (a fresh log starts at 0 l).
        QVERIFY(qAbs(q.value(0).toDouble() - (tank1 - q.value(1).toDouble())) < 1e-9);
        QVERIFY(!q.next());
        db.close();
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_e2e.moc"
