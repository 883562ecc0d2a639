/*
 * Tests the imitation mode, which fills the display with drawn readings on each tick of a timer.
 * Each test builds a Fixture. The Fixture writes settings into a temporary directory, creates a
 * TachoraApp over them with a chosen draw function, runs its form setup, and counts switchedOn
 * signals. Tests then either call the tick slot directly, toggle the imitation check box through
 * DisplayState, or let the real timer run. They read the results back from DisplayState and from
 * the poller's readings.
 */
#include "app/Imitation.h"
#include "app/TachoraApp.h"
#include "display/DisplayState.h"
#include "display/NeedleAnimation.h"
#include "host/HostExport.h"
#include "link/AdapterConnection.h"
#include "link/PidPoller.h"
#include "platform/Clock.h"
#include "support/SettingsFileBuilder.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The directories are declared before app, and members are destroyed in reverse order, so the app
// goes away while its work and runtime paths still exist.
struct Fixture
{
    QTemporaryDir work, runtime;
    SystemClock clock;
    std::unique_ptr<TachoraApp> app;
    int exportStarts = 0;

    // By default every draw takes the largest value it can.
    explicit Fixture(Imitation::Random random = [](int n) { return n - 1; })
    {
        // The settings go into the work directory, which is then passed to the app as the first of
        // its two paths.
        QVERIFY(SettingsFileBuilder().writeTo(work.path()));
        app = std::make_unique<TachoraApp>(clock, TachoraApp::Paths{work.path(), runtime.path()},
                                           nullptr, std::move(random));
        // The tests read display fields only after this form setup has run on the new app.
        app->formCreate({});
        // Counts each switchedOn emission, so the check-box test can assert that the mode started
        // exactly once.
        QObject::connect(&app->imitation(), &Imitation::switchedOn, [this] { ++exportStarts; });
    }
};

} // namespace

class TestImitation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTickFillsTheDisplayFromItsDraws()
    {
        Fixture f;
        DisplayState& d = f.app->display();
        // Seeds the engine speed so the test can see the tick move 1500 into previousEngineSpeed.
        f.app->poller().readings().engineSpeed = 1500;
        // Calls the timer slot directly, so exactly one tick runs synchronously without the timer
        // being started.
        f.app->imitation().TimerImitationTimer();
        // With every draw at its largest value, these are the texts one tick leaves. LabelTime
        // moves one second per tick, from 00:00:00 to 00:00:01.
        const std::pair<DisplayId, const char*> texts[] = {
            {DisplayId::LabelSpeed, "199"},       {DisplayId::LabelSpeedMaxOut, "199"},
            {DisplayId::LabelSpeedMax, "199"},    {DisplayId::Pressure, "32"},
            {DisplayId::airTemp, "74"},           {DisplayId::LabelTempEng, "94"},
            {DisplayId::LabelTempEng1, "94"},     {DisplayId::LabelNapr, "12.0"},
            {DisplayId::LabelRPM, "6999"},        {DisplayId::LabelDistance, "71.3"},
            {DisplayId::LabelDistance2, "71.3"},  {DisplayId::LabelSpeedSr, "71.3"},
            {DisplayId::LabelSpeedSrOut, "71.3"}, {DisplayId::LabelTopl, "23.33"},
            {DisplayId::LabelTopl2, "23.3"},      {DisplayId::LabelRashod, "30.0"},
            {DisplayId::LabelRashod2, "30.0"},    {DisplayId::LabelFuel, "99.7"},
            {DisplayId::EditTank, "49.00"},       {DisplayId::LabelTank, "75"},
            {DisplayId::DistPred, "199.5"},       {DisplayId::MPG1, "20.0"},
            {DisplayId::MPGLabel, "108.3"},       {DisplayId::LabelTime, "00:00:01"},
        };
        // Appending the field's name to both sides makes a failing comparison report which display
        // field differs.
        for (const auto& [id, text] : texts)
            QCOMPARE(d.text(id) + QLatin1Char(' ') + DisplayState::name(id),
                     QString::fromUtf8(text) + QLatin1Char(' ') + DisplayState::name(id));
        QCOMPARE(d.caption(DisplayId::GaugeRPM), QStringLiteral("6999"));
        QCOMPARE(d.value(DisplayId::GaugePressure), 32.0);
        QCOMPARE(d.value(DisplayId::ThermometerAirTemp), 74.0);
        QCOMPARE(d.value(DisplayId::ThermometerTempEng1), 94.0);
        QCOMPARE(d.value(DisplayId::ThermometerEng), 94.0);
        QCOMPARE(d.value(DisplayId::GaugeNapr), 12.0);
        QCOMPARE(d.value(DisplayId::GaugeMPG1), 10.0);   // 20 pins at the top
        QCOMPARE(d.value(DisplayId::GaugeAirMPG), 50.0); // 108.3 pins at the top
        // Worked through: 299 / 3 = 99.67, minus 30 gives 69.67, times 0.57 gives 39.71, plus 60
        // gives about 99.71. The result is not exact in binary, so it is compared within 1e-9.
        QVERIFY(qAbs(d.value(DisplayId::GaugeMPG) - ((299 / 3.0 - 30) * 0.57 + 60)) < 1e-9);
        // The tank edit's handler put the bar at 100 x 49 / 65, replacing the draw of 99.
        QVERIFY(qAbs(d.value(DisplayId::ProgressBarFuel) - 4900.0 / 65) < 1e-9);
        // The tick keeps the old engine speed as previousEngineSpeed before it stores the drawn
        // 6999.
        QCOMPARE(f.app->poller().readings().previousEngineSpeed, 1500.0);
        QCOMPARE(f.app->poller().readings().engineSpeed, 6999.0);
        // The needle walks there in at most 35 steps of 20 ms, before the next tick.
        QVERIFY(f.app->needle().steps() <= 35);
    }

    void theClockLabelRunsOnPastMidnight()
    {
        Fixture f;
        f.app->display().setText(DisplayId::LabelTime, QStringLiteral("23:59:59"));
        // One tick adds a second, and 23:59:59 wraps to 00:00:00 rather than reaching 24:00:00.
        f.app->imitation().TimerImitationTimer();
        QCOMPARE(f.app->display().text(DisplayId::LabelTime), QStringLiteral("00:00:00"));
    }

    void theCheckBoxStartsTheModeAndTheExportAndPollingStopsTheMode()
    {
        Fixture f;
        QTimer& timer = f.app->imitation().timerImitation();
        // The host export timer is idle until imitation is switched on.
        QCOMPARE(f.app->hostExport().timerSendHost().isActive(), false);
        f.app->display().setChecked(DisplayId::CheckBoxImitation, true);
        QCOMPARE(timer.isActive(), true);
        QCOMPARE(f.exportStarts, 1);
        QCOMPARE(f.app->hostExport().timerSendHost().isActive(), true);
        f.app->display().setChecked(DisplayId::CheckBoxImitation, false);
        QCOMPARE(timer.isActive(), false);

        f.app->display().setChecked(DisplayId::CheckBoxImitation, true);
        // Polling starting stops the imitation timer but leaves the check box ticked, as the two
        // checks below show.
        Q_EMIT f.app->connection().pollingStarted();
        QCOMPARE(timer.isActive(), false);
        QCOMPARE(f.app->display().isChecked(DisplayId::CheckBoxImitation), true);
    }

    void uncheckingFreezesTheDisplay()
    {
        // Uses the platform's own random draws so that successive ticks keep changing the labels.
        Fixture f(Imitation::platformRandom);
        f.app->display().setChecked(DisplayId::CheckBoxImitation, true);
        // A 10 ms interval lets QTRY_VERIFY see real ticks well within its default wait.
        f.app->imitation().timerImitation().setInterval(10);
        // Waits until at least one real tick has moved the clock.
        QTRY_VERIFY(f.app->display().text(DisplayId::LabelTime) != QStringLiteral("00:00:00"));
        f.app->display().setChecked(DisplayId::CheckBoxImitation, false);
        const QString speed = f.app->display().text(DisplayId::LabelSpeed);
        const QString time = f.app->display().text(DisplayId::LabelTime);
        // 50 ms is five intervals of 10 ms, so any tick still firing would have changed speed or
        // time.
        QTest::qWait(50);
        QCOMPARE(f.app->display().text(DisplayId::LabelSpeed), speed);
        QCOMPARE(f.app->display().text(DisplayId::LabelTime), time);
    }
};

// No widgets are built, so a core application is enough.
QTEST_GUILESS_MAIN(TestImitation)
#include "test_imitation.moc"
