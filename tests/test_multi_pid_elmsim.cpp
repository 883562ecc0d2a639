// Several PIDs a request with the wired core against the simulated adapter, through the real
// serial port class on a real pseudo-terminal: the same drive asked both ways ends as the same
// trip record, every exchange is in the trace, and a car on K-line is polled as ever.
#include "app/TachoraApp.h"
#include "link/AdapterConnection.h"
#include "link/PidPoller.h"
#include "platform/Clock.h"
#include "support/ProgramOverSim.h"
#include "support/TraceFile.h"
#include "support/TripLogRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The drive scenario 10 times faster: polling begins about 1.3 s (13 s of the drive) after
// the simulator starts, while the engine idles before the first start from rest, and the run
// ends 6 s after it (about 73 s of the drive), while the car stands at the first stop. So
// neither end falls where the car moves. A manifold pressure held high gives the short drive
// enough fuel for a record; the fuel still follows the engine speed (the MAP method).
const QStringList kDrive{QStringLiteral("--time-scale"), QStringLiteral("10"),
                         QStringLiteral("--baud"),       QStringLiteral("38400"),
                         QStringLiteral("--fixed"),      QStringLiteral("map=250")};
constexpr int kRunMs = 6000;

struct Drive : ProgramOverSim
{
    bool start(const QStringList& simArgs, bool multiPid)
    {
        // The option is switched as a user does: in the extra preferences file.
        if (multiPid) {
            QFile extra(work.filePath(QStringLiteral("Tachora.ext.ini")));
            if (!extra.open(QIODevice::WriteOnly) ||
                extra.write("[Link]\nMultiPidOnCan=true\n") < 0 || !extra.flush())
                return false;
        }
        return ProgramOverSim::start(
            simArgs, SettingsFileBuilder().with("Pause", "50").with("MapMaf", "MAP"),
            {QStringLiteral("test")});
    }

    // The requests after the probe.
    QStringList cycle() const
    {
        return sim.requests.mid(sim.requests.lastIndexOf(QStringLiteral("01 00 1")) + 1);
    }

    QVariantMap onlyTrip(const QString& connection) const
    {
        return TripLogRows::onlyTrip(work.path(), connection);
    }
};

using TripLogRows::msOfDay;

// Runs the drive from the simulator's start for kRunMs after polling begins, then closes.
bool runDrive(Drive& d, bool multiPid)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (!d.start(kDrive, multiPid))
        return false;
    if (!QTest::qWaitFor([&] { return d.state() == LinkState::Polling; }, 10000))
        return false;
    const qint64 polling = sinceStart.elapsed();
    if (!QTest::qWaitFor([&] { return sinceStart.elapsed() >= polling + kRunMs; }, kRunMs + 1000))
        return false;
    d.app->formClose();
    return true;
}

} // namespace

class TestMultiPidElmSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSameDriveAskedBothWaysEndsAsTheSameTripRecord()
    {
        Drive single, multi;
        QVERIFY(runDrive(multi, true));
        QVERIFY(runDrive(single, false));
        QCOMPARE(multi.app->poller().multiPidCycle().mode(), MultiPidCycle::Mode::Multi);
        QCOMPARE(
            multi.cycle().mid(0, 5),
            (QStringList{QStringLiteral("AT DPN"), QStringLiteral("AT E0"), QStringLiteral("AT S0"),
                         QStringLiteral("010C0D0B0F"), QStringLiteral("at rv")}));
        // The one-PID cycle leaves the adapter's echo and blanks as they are.
        for (const char* setting : {"AT DPN", "AT E0", "AT S0"})
            QVERIFY(!single.cycle().contains(QLatin1String(setting)));

        const QVariantMap a = single.onlyTrip(QStringLiteral("single"));
        const QVariantMap b = multi.onlyTrip(QStringLiteral("multi"));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        QVERIFY(a.value(QStringLiteral("MaxSpeed")).toDouble() > 40);
        // Both runs sample the same drive, on its clock, from the idle to the stop. The
        // highest speed: within 1 km/h, what the phase of the sampling may change.
        QVERIFY(qAbs(a.value(QStringLiteral("MaxSpeed")).toDouble() -
                     b.value(QStringLiteral("MaxSpeed")).toDouble()) <= 1.0);
        // Distance and fuel integrate the readings over the sample intervals: one run samples
        // about every 26 ms of the program's time, the other about every 16 ms, each at its
        // own phase of the drive, and the start and the end of polling may each move by tens
        // of ms, which costs only idle fuel. Measured over ten pairs of runs: distance within
        // 1.5 %, fuel and l/100 km 0.3 to 1.6 % higher asking several PIDs a request; 4 %
        // leaves room for a loaded machine.
        for (const char* field : {"Distance", "Rashod", "RashodTraff", "MPG"}) {
            const double x = a.value(QLatin1String(field)).toDouble();
            const double y = b.value(QLatin1String(field)).toDouble();
            QVERIFY2(x > 0 && qAbs(y / x - 1.0) < 0.04,
                     qPrintable(QStringLiteral("%1: %2 one PID a request, %3 several")
                                    .arg(field)
                                    .arg(x)
                                    .arg(y)));
        }
        // The trip lasts from polling's start to the close, 6 s in both runs; the moving time
        // counts whole seconds.
        QVERIFY(qAbs(msOfDay(a.value(QStringLiteral("TimeAll"))) -
                     msOfDay(b.value(QStringLiteral("TimeAll")))) < 500);
        QVERIFY(qAbs(msOfDay(a.value(QStringLiteral("TimeTraff"))) -
                     msOfDay(b.value(QStringLiteral("TimeTraff")))) <= 1000);

        // Each exchange is a line of the trace, a long answer's lines run together.
        const QByteArrayList texts = TraceFile::onlyOneIn(multi.work.path()).texts();
        int passes = 0;
        for (const QByteArray& t : texts) {
            if (t.startsWith(" St:4 :") && t.contains("0:410C")) {
                ++passes;
                QVERIFY2(t.contains("1:") && t.endsWith('>'), t.constData());
            }
        }
        const qsizetype asked = multi.cycle().count(QStringLiteral("010C0D0B")) +
                                multi.cycle().count(QStringLiteral("010C0D0B0F")) +
                                multi.cycle().count(QStringLiteral("010C0D0B05"));
        QVERIFY(passes > 100);
        // The last request may have gone out as the program closed.
        QVERIFY(asked - passes <= 1);
    }

    void aCarOnKLineIsPolledOnePidARequest()
    {
        Drive d;
        QVERIFY(d.start({QStringLiteral("--protocol"), QStringLiteral("4")}, true));
        QTRY_COMPARE_WITH_TIMEOUT(d.state(), LinkState::Polling, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(d.cycle().size() >= 6, 5000);
        QCOMPARE(d.cycle().mid(0, 6),
                 (QStringList{QStringLiteral("AT DPN"), QStringLiteral("01 0F"),
                              QStringLiteral("01 0C"), QStringLiteral("at rv"),
                              QStringLiteral("01 0D"), QStringLiteral("01 0B")}));
        QCOMPARE(d.app->poller().multiPidCycle().mode(), MultiPidCycle::Mode::FellBack);
    }
};

QTEST_GUILESS_MAIN(TestMultiPidElmSim)
#include "test_multi_pid_elmsim.moc"
