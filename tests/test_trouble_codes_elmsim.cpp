// Trouble codes read and cleared by the wired core while it polls the simulated adapter,
// through the real serial port class on a real pseudo-terminal.
#include "app/TachoraApp.h"
#include "link/AdapterConnection.h"
#include "link/TroubleCodeReader.h"
#include "link/TroubleCodeText.h"
#include "platform/Clock.h"
#include "support/ProgramOverSim.h"
#include "trip/TripComputer.h"
#include "trip/TripLog.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList kCodeRequests{QStringLiteral("03"), QStringLiteral("07"), QStringLiteral("0A"),
                                QStringLiteral("04")};

struct Drive : ProgramOverSim
{
    bool start(const QStringList& simArgs)
    {
        return ProgramOverSim::start(
            simArgs, SettingsFileBuilder().with("MapMaf", "MAF").with("Pause", "50"));
    }

    TroubleCodeReader& codes() { return app->connection().troubleCodes(); }

    QStringList found()
    {
        QStringList out;
        for (const TroubleCodeReader::Found& f : codes().codes())
            out << QStringLiteral("%1 %2 %3")
                       .arg(TroubleCodeText::kind(f.kind), f.unit, f.code.text());
        return out;
    }

    // The cycle's requests from the probe on, with the code requests taken out.
    QStringList cycleWithoutCodes() const
    {
        QStringList out = sim.requests.mid(sim.requests.lastIndexOf(QStringLiteral("01 00 1")) + 1);
        out.removeIf([](const QString& r) { return kCodeRequests.contains(r); });
        return out;
    }
};

// The MAF cycle after the probe: "01 0F", then 31 passes of engine speed, voltage, speed,
// air flow, with the intake air after the 31st and the coolant after the 30th.
QStringList expectedMafCycle(int passes)
{
    QStringList out{QStringLiteral("01 0F")};
    for (int pass = 1; pass <= passes; ++pass) {
        out << QStringLiteral("01 0C") << QStringLiteral("at rv") << QStringLiteral("01 0D")
            << QStringLiteral("01 10");
        if (pass % 31 == 0)
            out << QStringLiteral("01 0F");
        else if (pass % 31 == 30)
            out << QStringLiteral("01 05");
    }
    return out;
}

} // namespace

class TestTroubleCodesElmSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codesAreReadAndClearedWhilePollingWhichGoesOnInTheSameTrip()
    {
        Drive d;
        QVERIFY(d.start({QStringLiteral("--second-ecu"), QStringLiteral("--fixed"),
                         QStringLiteral("rpm=2500,speed=90,maf=200,iat=20")}));
        // Four codes of the engine make a reply of three frames.
        QVERIFY(d.sim.command(QStringLiteral("dtc P0301 P0420 P0171 U0100")));
        QVERIFY(d.sim.command(QStringLiteral("dtc ecu2 P0700")));
        QVERIFY(d.sim.command(QStringLiteral("dtc pending P0442")));
        QTRY_COMPARE_WITH_TIMEOUT(d.state(), LinkState::Polling, 10000);
        // Enough fuel for a record, so a trip ended here would leave one.
        QTRY_VERIFY_WITH_TIMEOUT(d.app->trip().totals().fuelUsed > 0.02, 20000);
        const double fuelBefore = d.app->trip().totals().fuelUsed;

        QVERIFY(d.codes().read());
        QTRY_COMPARE_WITH_TIMEOUT(d.codes().phase(), TroubleCodeReader::Phase::Idle, 10000);
        QCOMPARE(d.found(),
                 (QStringList{"сохранённый 1 P0301", "сохранённый 1 P0420", "сохранённый 1 P0171",
                              "сохранённый 1 U0100", "сохранённый 2 P0700", "ожидающий 1 P0442"}));
        // The gearbox has no pending codes; no unit has permanent ones (NO DATA).
        QCOMPARE(d.codes().status(),
                 QStringLiteral("Сохранённые: 5, ожидающие: 1, постоянные: нет."));

        // The same with a clear first: stored and pending codes are gone.
        QVERIFY(d.sim.command(QStringLiteral("dtc permanent P0420")));
        QVERIFY(d.codes().requestClear());
        QVERIFY(d.codes().confirmClear());
        QTRY_COMPARE_WITH_TIMEOUT(d.codes().phase(), TroubleCodeReader::Phase::Idle, 10000);
        QCOMPARE(d.found(), QStringList{"постоянный 1 P0420"});
        QCOMPARE(d.codes().status(), QStringLiteral("Коды стёрты. Сохранённые: нет, ожидающие: "
                                                    "нет, постоянные: 1."));

        // Polling went on where it paused: without the code requests the cycle is unbroken.
        const int before = int(d.sim.requests.size());
        QTRY_VERIFY_WITH_TIMEOUT(d.sim.requests.size() > before + 20, 5000);
        const QStringList cycle = d.cycleWithoutCodes();
        QCOMPARE(cycle, expectedMafCycle(int(cycle.size()) / 4 + 2).mid(0, cycle.size()));
        QCOMPARE(d.sim.count(QStringLiteral("03")), 2);
        QCOMPARE(d.sim.count(QStringLiteral("04")), 1);
        QCOMPARE(d.sim.count(QStringLiteral("atz")), 1);
        QCOMPARE(d.state(), LinkState::Polling);

        // One trip, one record, with the fuel of before and after the codes.
        QTRY_VERIFY_WITH_TIMEOUT(d.app->trip().totals().fuelUsed > fuelBefore + 0.02, 20000);
        d.app->formClose();
        QCOMPARE(d.app->tripLog().records().size(), qsizetype(1));
    }
};

QTEST_GUILESS_MAIN(TestTroubleCodesElmSim)
#include "test_trouble_codes_elmsim.moc"
