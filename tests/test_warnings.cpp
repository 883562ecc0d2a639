/*
 * Drives WarningMonitor purely through DisplayState: the tests write readings as display texts and
 * lamp states, and the monitor, watching the display, picks the warning to show, writes its value
 * into WarningValue and emits raised when a warning comes. Time comes from a FakeClock, so the
 * hold that keeps a warning after its reading falls back is stepped by hand with advance and then
 * check, since no new reading arrives to trigger it. Readings count only while the ECU lamp is lit
 * or the imitation box is checked.
 */
#include "display/DisplayState.h"
#include "settings/WarningLimits.h"
#include "support/FakeClock.h"
#include "trip/WarningMonitor.h"

#include <QSignalSpy>
#include <QTest>

using Kind = WarningMonitor::Kind;
// Registers Kind so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(WarningMonitor::Kind)

class TestWarnings : public QObject
{
    Q_OBJECT

private:
    // The readings of a healthy running engine, live (the ECU lamp lit).
    static void healthy(DisplayState& display)
    {
        // Each value lies inside the default limits as the data rows show: coolant 90 under 105,
        // 14.1 V charging, 2000 rpm running, a range of 320.
        display.setText(DisplayId::LabelTempEng, QStringLiteral("90"));
        display.setText(DisplayId::LabelNapr, QStringLiteral("14.1"));
        display.setText(DisplayId::LabelRPM, QStringLiteral("2000"));
        display.setText(DisplayId::DistPred, QStringLiteral("320"));
        display.setText(DisplayId::LabelSpeed, QStringLiteral("60"));
        display.setLit(DisplayId::ImageECU, true);
    }

private Q_SLOTS:
    // An empty limits cell keeps the default WarningLimits; the two named cells change one limit
    // each.
    void eachLimitRaisesItsWarningAndOnlyThen_data()
    {
        QTest::addColumn<DisplayId>("reading");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("limits"); // "speed 130": SpeedAbove=130; "coolant off"
        QTest::addColumn<Kind>("kind");
        // The coolant limit is strict: 106 warns, 105 does not.
        QTest::newRow("coolant above 105") << DisplayId::LabelTempEng << "106"
                                           << "" << Kind::Coolant;
        QTest::newRow("coolant at 105") << DisplayId::LabelTempEng << "105"
                                        << "" << Kind::None;
        QTest::newRow("coolant switched off") << DisplayId::LabelTempEng << "120"
                                              << "coolant off" << Kind::None;
        // 12.1 V counts as not charging only because healthy() left the engine at 2000 rpm.
        QTest::newRow("not charging, engine running") << DisplayId::LabelNapr << "12.1"
                                                      << "" << Kind::BatteryLow;
        // A voltage of exactly 0.0 is taken as not read yet rather than as a flat battery.
        QTest::newRow("battery not read yet") << DisplayId::LabelNapr << "0.0"
                                              << "" << Kind::None;
        QTest::newRow("overcharging") << DisplayId::LabelNapr << "15.3"
                                      << "" << Kind::BatteryHigh;
        QTest::newRow("little fuel") << DisplayId::DistPred << "42"
                                     << "" << Kind::Range;
        // An unknown range "--" is not a number and raises nothing.
        QTest::newRow("range unknown") << DisplayId::DistPred << "--"
                                       << "" << Kind::None;
        // Speed has no limit by default, so even 180 raises nothing until speedAbove is set.
        QTest::newRow("speed, off by default") << DisplayId::LabelSpeed << "180"
                                               << "" << Kind::None;
        QTest::newRow("speed above its limit") << DisplayId::LabelSpeed << "131"
                                               << "speed 130" << Kind::Speed;
    }
    void eachLimitRaisesItsWarningAndOnlyThen()
    {
        QFETCH(DisplayId, reading);
        QFETCH(QString, text);
        QFETCH(QString, limits);
        QFETCH(Kind, kind);
        WarningLimits l;
        if (limits == QLatin1String("coolant off"))
            l.coolantAbove.reset();
        if (limits == QLatin1String("speed 130"))
            l.speedAbove = 130;
        DisplayState display;
        FakeClock clock;
        WarningMonitor monitor(display, l, clock);
        QSignalSpy raised(&monitor, &WarningMonitor::raised);
        // healthy() runs after the spy exists, so a healthy start would show up in raised; the
        // final count proves it raises nothing.
        healthy(display);
        QCOMPARE(monitor.shown(), Kind::None);

        display.setText(reading, text);
        QCOMPARE(monitor.shown(), kind);
        // WarningValue carries the reading's text as written, and is empty when nothing is shown.
        QCOMPARE(display.text(DisplayId::WarningValue), kind == Kind::None ? QString() : text);
        QCOMPARE(raised.size(), kind == Kind::None ? 0 : 1);
    }

    void aLowBatteryWithTheEngineStoppedIsNoWarning()
    {
        WarningLimits limits;
        DisplayState display;
        FakeClock clock;
        WarningMonitor monitor(display, limits, clock);
        healthy(display);
        // At 450 rpm the engine counts as stopped and 12.2 V warns nothing; at 800 rpm the same
        // voltage raises BatteryLow at once, with no new voltage reading.
        display.setText(DisplayId::LabelRPM, QStringLiteral("450"));
        display.setText(DisplayId::LabelNapr, QStringLiteral("12.2"));
        QCOMPARE(monitor.shown(), Kind::None);
        display.setText(DisplayId::LabelRPM, QStringLiteral("800"));
        QCOMPARE(monitor.shown(), Kind::BatteryLow);
    }

    void aWarningStaysUntilClearForTheHoldTimeAndSoundsOncePerComing()
    {
        WarningLimits limits;
        DisplayState display;
        FakeClock clock;
        WarningMonitor monitor(display, limits, clock);
        QSignalSpy raised(&monitor, &WarningMonitor::raised);
        healthy(display);
        display.setText(DisplayId::LabelTempEng, QStringLiteral("107"));
        // A second reading over the limit while the warning stands sounds nothing more, but
        // updates the shown value to 108.
        display.setText(DisplayId::LabelTempEng, QStringLiteral("108"));
        QCOMPARE(raised.size(), 1);
        QCOMPARE(display.text(DisplayId::WarningValue), QStringLiteral("108"));

        // Back under the limit, flickering over it once: up until 3 s after the last time over.
        display.setText(DisplayId::LabelTempEng, QStringLiteral("104"));
        // Trace: 104 at 0 ms, 106 at 2000 ms, 104 again; at 4999 ms, 2999 ms after the last
        // reading over, the warning still stands, and at 5000 ms it goes, so the hold counts from
        // the last time over, not from the first fall.
        clock.advance(2000);
        display.setText(DisplayId::LabelTempEng, QStringLiteral("106"));
        display.setText(DisplayId::LabelTempEng, QStringLiteral("104"));
        clock.advance(2999);
        monitor.check();
        QCOMPARE(monitor.shown(), Kind::Coolant);
        // The flicker over the limit sounds nothing, since the warning never went in between.
        QCOMPARE(raised.size(), 1);
        clock.advance(1);
        monitor.check();
        QCOMPARE(monitor.shown(), Kind::None);

        // A second overheating is a new warning: it sounds again.
        display.setText(DisplayId::LabelTempEng, QStringLiteral("110"));
        QCOMPARE(raised.size(), 2);

        // The most important one is shown; the other comes when it goes.
        display.setText(DisplayId::DistPred, QStringLiteral("30"));
        QCOMPARE(monitor.shown(), Kind::Coolant);
        display.setText(DisplayId::LabelTempEng, QStringLiteral("95"));
        // The coolant warning must wait out kHoldMs; check() then lets the waiting Range warning
        // take its place with its own value.
        clock.advance(WarningMonitor::kHoldMs);
        monitor.check();
        QCOMPARE(monitor.shown(), Kind::Range);
        QCOMPARE(display.text(DisplayId::WarningValue), QStringLiteral("30"));
    }

    void nothingIsShownWhileTheReadingsAreNotLive()
    {
        WarningLimits limits;
        DisplayState display;
        FakeClock clock;
        WarningMonitor monitor(display, limits, clock);
        healthy(display);
        // With the ECU lamp out the readings are not live, so even 115 shows nothing.
        display.setLit(DisplayId::ImageECU, false);
        display.setText(DisplayId::LabelTempEng, QStringLiteral("115"));
        QCOMPARE(monitor.shown(), Kind::None);
        // The imitation's readings count.
        display.setChecked(DisplayId::CheckBoxImitation, true);
        QCOMPARE(monitor.shown(), Kind::Coolant);
        // The link lost: the stale reading goes at once.
        display.setChecked(DisplayId::CheckBoxImitation, false);
        QCOMPARE(monitor.shown(), Kind::None);
    }
};

QTEST_GUILESS_MAIN(TestWarnings)
#include "test_warnings.moc"
