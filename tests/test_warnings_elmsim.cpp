#include "display/DisplayState.h"
#include "support/ProgramOverSim.h"
#include "trip/WarningMonitor.h"

#include <QSignalSpy>
#include <QTest>

// The warnings over a real link: the simulated adapter's readings pinned with "set" commands
// reach the display state through the polling cycle, and the banner's state follows.
class TestWarningsElmsim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pinnedReadingsRaiseAndClearTheWarnings()
    {
        ProgramOverSim p;
        QVERIFY(p.start({QStringLiteral("--fixed"),
                         QStringLiteral("rpm=2000,speed=60,map=50,iat=20,coolant=90,volts=14.1")}));
        DisplayState& display = p.app->display();
        WarningMonitor& monitor = p.app->warnings();
        QSignalSpy raised(&monitor, &WarningMonitor::raised);
        QTRY_COMPARE_WITH_TIMEOUT(p.state(), LinkState::Polling, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(display.text(DisplayId::LabelTempEng), QStringLiteral("90"),
                                  20000);
        QCOMPARE(monitor.shown(), WarningMonitor::Kind::None);

        // The engine overheats: the warning with its value, one sound.
        QVERIFY(p.sim.command(QStringLiteral("set coolant 112")));
        QTRY_COMPARE_WITH_TIMEOUT(monitor.shown(), WarningMonitor::Kind::Coolant, 20000);
        QCOMPARE(display.text(DisplayId::WarningValue), QStringLiteral("112"));
        QCOMPARE(raised.size(), 1);

        // The battery stops charging meanwhile: the overheating still comes first.
        QVERIFY(p.sim.command(QStringLiteral("set volts 12.2")));
        QTRY_COMPARE_WITH_TIMEOUT(display.text(DisplayId::LabelNapr), QStringLiteral("12.2"),
                                  20000);
        QCOMPARE(monitor.shown(), WarningMonitor::Kind::Coolant);
        QCOMPARE(raised.size(), 2);

        // Cooled down: after the hold the battery's warning shows; charging again, none.
        QVERIFY(p.sim.command(QStringLiteral("set coolant 88")));
        QTRY_COMPARE_WITH_TIMEOUT(monitor.shown(), WarningMonitor::Kind::BatteryLow, 20000);
        QCOMPARE(display.text(DisplayId::WarningValue), QStringLiteral("12.2"));
        QVERIFY(p.sim.command(QStringLiteral("set volts 14.0")));
        QTRY_COMPARE_WITH_TIMEOUT(monitor.shown(), WarningMonitor::Kind::None, 20000);
        QCOMPARE(raised.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestWarningsElmsim)
#include "test_warnings_elmsim.moc"
