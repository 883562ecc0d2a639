/*
 * Tests that each readout writes a number into all of its display items in that item's own format.
 * The table in shows() maps a reading name from a data row to a call on a fresh Readouts built
 * over a DisplayState. observe() then reads the same items back in the notation of the expected
 * list, so a failed QCOMPARE points at the item that differs. Other tests cover the statistics
 * page's filter, adapter voltage text, the tank edit and level, the statistics title, and which
 * figures survive clearTrip().
 */
#include "display/DisplayState.h"
#include "display/readouts/Readouts.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <map>

namespace {

using Show = std::function<void(Readouts&, double)>;

// The ways a number reaches a readout, by the name a data row gives.
const std::map<QString, Show>& shows()
{
    // Built once on first use and never changed. Readouts taking whole numbers get int(v), which
    // truncates toward zero: -7.0 stays -7 and 131.0 becomes 131. Rows whose reading needs no
    // number ignore v. An unknown reading name makes at() throw std::out_of_range in the calling
    // test.
    static const std::map<QString, Show> table = {
        {"engine speed", [](Readouts& r, double v) { r.engineSpeed.show(v); }},
        {"vehicle speed", [](Readouts& r, double v) { r.vehicleSpeed.show(int(v)); }},
        {"manifold pressure", [](Readouts& r, double v) { r.manifoldPressure.show(int(v)); }},
        {"intake temperature", [](Readouts& r, double v) { r.intakeTemperature.show(int(v)); }},
        {"coolant", [](Readouts& r, double v) { r.coolant.show(int(v)); }},
        {"voltage", [](Readouts& r, double v) { r.voltage.show(v); }},
        {"air flow", [](Readouts& r, double v) { r.airFlow.show(v); }},
        {"fuel flow", [](Readouts& r, double v) { r.fuelFlow.show(v); }},
        {"instant consumption", [](Readouts& r, double v) { r.instantConsumption.show(v); }},
        {"standing", [](Readouts& r, double) { r.instantConsumption.showStanding(); }},
        {"average consumption", [](Readouts& r, double v) { r.averageConsumption.show(v); }},
        {"average consumption, one place",
         [](Readouts& r, double v) { r.averageConsumption.showOnStatisticsPage(v); }},
        {"fuel used", [](Readouts& r, double v) { r.fuelUsed.show(v); }},
        {"fuel used, one place", [](Readouts& r, double v) { r.fuelUsed.showOnStatisticsPage(v); }},
        {"distance", [](Readouts& r, double v) { r.distance.show(v); }},
        {"distance, one place", [](Readouts& r, double v) { r.distance.showOnStatisticsPage(v); }},
        {"average speed", [](Readouts& r, double v) { r.averageSpeed.show(v); }},
        {"average speed, any filter",
         [](Readouts& r, double v) { r.averageSpeed.showIgnoringFilter(v); }},
        {"max speed", [](Readouts& r, double v) { r.maxSpeed.show(int(v)); }},
        {"max speed, any filter",
         [](Readouts& r, double v) { r.maxSpeed.showIgnoringFilter(int(v)); }},
        {"max speed cleared", [](Readouts& r, double) { r.maxSpeed.clear(); }},
        {"average consumption cleared", [](Readouts& r, double) { r.averageConsumption.clear(); }},
        {"trip time", [](Readouts& r, double v) { r.tripTime.show(qint64(v)); }},
        {"range", [](Readouts& r, double v) { r.range.show(v); }},
        {"range with tenths", [](Readouts& r, double v) { r.range.showWithTenths(v); }},
        {"tank level", [](Readouts& r, double v) { r.tank.showLevel(v); }},
        {"sample interval", [](Readouts& r, double v) { r.sampleInterval.show(quint32(v)); }},
    };
    return table;
}

// "Name=text" for a text, "Name:value" for a gauge's value, "Name^caption" for the dial's
// caption: the same kind of entry as expected, so a failure names the item.
QStringList observe(const DisplayState& display, const QStringList& expected)
{
    // Builds one entry for each expected entry, in the same order, so the two lists can be
    // compared whole.
    QStringList seen;
    for (const QString& entry : expected) {
        // Finds the first of the three separators, so the text after it may itself hold '=', ':'
        // or '^', as in "LabelFuel=>>>".
        const qsizetype at = entry.indexOf(QRegularExpression(QStringLiteral("[=:^]")));
        const QString name = entry.left(at);
        // Dereferenced without a check, so every name in an expected entry must be a known display
        // id.
        const DisplayId id = *DisplayState::idFromName(name);
        switch (entry.at(at).toLatin1()) {
        case '=':
            seen << name + '=' + display.text(id);
            break;
        case ':':
            // Fifteen significant digits print the double nearest 13.3 as "13.3" and not with a
            // long binary tail, so expected values can be written as short decimals.
            seen << name + ':' + QString::number(display.value(id), 'g', 15);
            break;
        default:
            seen << name + '^' + display.caption(id);
            break;
        }
    }
    return seen;
}

} // namespace

// Each test builds its own DisplayState and Readouts, so no state carries from one data row to the
// next.
class TestReadouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests, so anything formatted through the default QLocale uses a point
    // and no group separators on any machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void aNumberIsShownInEveryPlaceOfItsReadingInItsFormat_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<double>("number");
        QTest::addColumn<QStringList>("shown");
        // Wraps QTest::newRow so a row can be written on one line with its reading, number and
        // expected entries.
        const auto row = [](const char* name, const char* reading, double number,
                            QStringList shown) {
            QTest::newRow(name) << QString::fromLatin1(reading) << number << shown;
        };
        // The dial's needle is NeedleAnimation's: the readout leaves its value alone.
        row("rpm, whole", "engine speed", 1726.5, {"LabelRPM=1727", "GaugeRPM^1727", "GaugeRPM:0"});
        row("speed", "vehicle speed", 88, {"LabelSpeed=88"});
        row("pressure", "manifold pressure", 47, {"Pressure=47", "GaugePressure:47"});
        // 130 is above the gauge's top, so the gauge stops at 100 while the label still shows the
        // full 130.
        row("pressure off the gauge", "manifold pressure", 130,
            {"Pressure=130", "GaugePressure:100"});
        // A reading below zero keeps its sign in the label while the thermometer stays at 0.
        row("frost", "intake temperature", -7, {"airTemp=-7", "ThermometerAirTemp:0"});
        row("coolant on both pages", "coolant", 91,
            {"LabelTempEng=91", "ThermometerEng:91", "LabelTempEng1=91", "ThermometerTempEng1:91"});
        // 13.25 is exact in binary, so the "13.3" it shows is a rounding of the half upward, not a
        // representation error.
        row("voltage", "voltage", 13.25, {"LabelNapr=13.3", "GaugeNapr:13.3"});
        // The gauges follow the shown text, not the unrounded figure.
        row("air flow", "air flow", 12.36, {"MPGLabel=12.4", "GaugeAirMPG:12.4"});
        // 2.449 shows as "2.4", and the gauge takes that 2.4 and not 2.449.
        row("fuel flow", "fuel flow", 2.449, {"MPG1=2.4", "GaugeMPG1:2.4"});
        row("consumption low", "instant consumption", 7.25, {"LabelFuel=7.3", "GaugeMPG:14.5"});
        // The gauge's numbers do not equal the label's number: 7.25 puts it at 14.5 and 45 puts it
        // at 68.55.
        row("consumption high", "instant consumption", 45, {"LabelFuel=45.0", "GaugeMPG:68.55"});
        // 100 is too large for the label, which shows ">>>", and the gauge stops just short of
        // 100.
        row("consumption off the scale", "instant consumption", 100,
            {"LabelFuel=>>>", "GaugeMPG:99.9"});
        // Standing still shows the same ">>>" text as an off-scale reading, but moves the gauge
        // all the way to 100.
        row("standing", "standing", 0, {"LabelFuel=>>>", "GaugeMPG:100"});
        row("average", "average consumption", 8.04, {"LabelRashod=8.0", "LabelRashod2=8.0"});
        row("average off the scale", "average consumption", 120,
            {"LabelRashod=>>>", "LabelRashod2=>>>"});
        // The same 1.237 shows as "1.24" on the main page and "1.2" on the statistics page.
        row("fuel used", "fuel used", 1.237, {"LabelTopl=1.24", "LabelTopl2=1.2"});
        row("distance", "distance", 12.34, {"LabelDistance=12.3", "LabelDistance2=12.3"});
        row("average speed", "average speed", 61.25, {"LabelSpeedSrOut=61.3", "LabelSpeedSr=61.3"});
        row("max speed", "max speed", 131, {"LabelSpeedMaxOut=131", "LabelSpeedMax=131"});
        // A cleared figure shows "0.0" even where a set figure has no decimals, as "131" in the
        // row above.
        row("max speed cleared", "max speed cleared", 0,
            {"LabelSpeedMaxOut=0.0", "LabelSpeedMax=0.0"});
        // Clearing the average writes "0.0" on the main page but ">>>" on the statistics page.
        row("no consumption yet", "average consumption cleared", 0,
            {"LabelRashod=0.0", "LabelRashod2=>>>"});
        // The number is taken as milliseconds: 3723000 ms is 3723 s, which is 1 h (3600 s), 2 min
        // (120 s) and 3 s, giving "01:02:03".
        row("trip time", "trip time", 3723000, {"LabelTime=01:02:03"});
        // 402.5 lies halfway between 402 and 403 and goes to the even 402. The tank row below
        // sends 61.5 to the even 62.
        row("range, half to even", "range", 402.5, {"DistPred=402"});
        row("range with tenths", "range with tenths", 199.5, {"DistPred=199.5"});
        row("tank level, half to even", "tank level", 61.5,
            {"ProgressBarFuel:61.5", "LabelTank=62"});
        // The bar and the label both clamp to 0..100: 130 becomes 100 here and -4 becomes 0 in the
        // row below.
        row("tank level over full", "tank level", 130, {"ProgressBarFuel:100", "LabelTank=100"});
        row("tank level below empty", "tank level", -4, {"ProgressBarFuel:0", "LabelTank=0"});
        row("sample interval", "sample interval", 312, {"Label3=312"});
    }
    void aNumberIsShownInEveryPlaceOfItsReadingInItsFormat()
    {
        QFETCH(QString, reading);
        QFETCH(double, number);
        QFETCH(QStringList, shown);
        DisplayState display;
        Readouts readouts(display);
        // Rows that name no known reading end the test through the exception from at().
        shows().at(reading)(readouts, number);
        QCOMPARE(observe(display, shown), shown);
    }

    void theStatisticsPageShowsTheRunningTripOnlyWhileItsFirstItemIsChosen_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<int>("filterItem");
        QTest::addColumn<QStringList>("shown");
        // QTest::addRow formats the row name printf-style, so the same reading at items 1, 2 and 3
        // gets three distinct row names.
        const auto row = [](const char* reading, int item, QStringList shown) {
            QTest::addRow("%s, item %d", reading, item)
                << QString::fromLatin1(reading) << item << shown;
        };
        // Items 1 to 3 are every choice but the first; for each of them the statistics-page item
        // must keep the "summary" text set before the call.
        for (int item : {1, 2, 3}) {
            // The running trip leaves a period's summary on the page...
            row("distance", item, {"LabelDistance=5.0", "LabelDistance2=summary"});
            row("fuel used", item, {"LabelTopl=5.00", "LabelTopl2=summary"});
            row("average consumption", item, {"LabelRashod=5.0", "LabelRashod2=summary"});
            row("average speed", item, {"LabelSpeedSrOut=5.0", "LabelSpeedSr=summary"});
            row("max speed", item, {"LabelSpeedMaxOut=5", "LabelSpeedMax=summary"});
            row("max speed cleared", item, {"LabelSpeedMaxOut=0.0", "LabelSpeedMax=summary"});
            row("average consumption cleared", item, {"LabelRashod=0.0", "LabelRashod2=summary"});
        }
        // ...while the imitation writes it whatever is chosen.
        row("distance, one place", 2, {"LabelDistance=0.0", "LabelDistance2=5.0"});
        row("fuel used, one place", 2, {"LabelTopl=0.00", "LabelTopl2=5.0"});
        row("average consumption, one place", 2, {"LabelRashod=0.0", "LabelRashod2=5.0"});
        // These two calls write both places whatever the filter item is, unlike show() in the loop
        // above.
        row("average speed, any filter", 2, {"LabelSpeedSrOut=5.0", "LabelSpeedSr=5.0"});
        row("max speed, any filter", 2, {"LabelSpeedMaxOut=5", "LabelSpeedMax=5"});
    }
    void theStatisticsPageShowsTheRunningTripOnlyWhileItsFirstItemIsChosen()
    {
        QFETCH(QString, reading);
        QFETCH(int, filterItem);
        QFETCH(QStringList, shown);
        DisplayState display;
        Readouts readouts(display);
        // The filter is chosen before any readout runs, because the readouts read it when they
        // write.
        display.setIndex(DisplayId::RadioGroup1, filterItem);
        // Pre-filled so a readout that leaves an item alone is told apart from one that writes it.
        for (DisplayId id :
             {DisplayId::LabelDistance2, DisplayId::LabelTopl2, DisplayId::LabelRashod2,
              DisplayId::LabelSpeedSr, DisplayId::LabelSpeedMax})
            display.setText(id, QStringLiteral("summary"));
        // 5 is the number behind every expected "5", "5.0" and "5.00" in the data.
        shows().at(reading)(readouts, 5);
        QCOMPARE(observe(display, shown), shown);
    }

    void anAdapterVoltageIsShownAsWrittenAndMovesTheGaugeOnlyWhenItIsANumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("gauge");
        // Blanks around the number are tolerated for the gauge, and the label keeps the text
        // exactly as given, blanks included.
        QTest::newRow("a number with blanks") << QStringLiteral(" 12.6 ") << true << 12.6;
        QTest::newRow("no number") << QStringLiteral("?") << false << 11.0;
        // A decimal comma is not taken as a number, even though the label still shows "12,6".
        QTest::newRow("a comma") << QStringLiteral("12,6") << false << 11.0;
    }
    void anAdapterVoltageIsShownAsWrittenAndMovesTheGaugeOnlyWhenItIsANumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, gauge);
        DisplayState display;
        Readouts readouts(display);
        // The gauge is set to 11 first, so an unchanged gauge is seen as 11 and not as the default
        // 0.
        display.setValue(DisplayId::GaugeNapr, 11);
        // The return value tells whether the text parsed as a number; the label is written in
        // either case.
        QCOMPARE(readouts.voltage.showAdapterText(text), number);
        QCOMPARE(display.text(DisplayId::LabelNapr), text);
        QCOMPARE(display.value(DisplayId::GaugeNapr), gauge);
    }

    void theTankLevelFollowsWhatTheEditHolds_data()
    {
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<double>("litres");
        QTest::addColumn<double>("capacity");
        QTest::addColumn<double>("held");
        QTest::addColumn<QStringList>("shown");
        // The buttons keep the number as given; the fuel model's pass the two-decimal text.
        QTest::newRow("as given") << false << 30.004 << 60.0 << 30.004
                                  << QStringList{"EditTank=30.00", "LabelTank=50"};
        // Rounding to the two-decimal text turns 30.004 into 30.0, the value the tank holds.
        QTest::newRow("two decimals")
            << true << 30.004 << 60.0 << 30.0
            << QStringList{"EditTank=30.00", "ProgressBarFuel:50", "LabelTank=50"};
        // 130 l is held as 100 l; against a 200 l capacity that is 50 percent on the bar and the
        // label.
        QTest::newRow("the edit holds at most 100 l")
            << false << 130.0 << 200.0 << 100.0
            << QStringList{"EditTank=100.00", "ProgressBarFuel:50", "LabelTank=50"};
        // A capacity of zero gives a level of 0, and no division by zero reaches the display.
        QTest::newRow("no capacity")
            << false << 30.0 << 0.0 << 30.0 << QStringList{"ProgressBarFuel:0", "LabelTank=0"};
    }
    void theTankLevelFollowsWhatTheEditHolds()
    {
        QFETCH(bool, rounded);
        QFETCH(double, litres);
        QFETCH(double, capacity);
        QFETCH(double, held);
        QFETCH(QStringList, shown);
        DisplayState display;
        Readouts readouts(display);
        // Content is set before showLevelFor(), which works from what the tank holds at that
        // moment.
        if (rounded)
            readouts.tank.showRoundedContent(litres);
        else
            readouts.tank.showContent(litres);
        readouts.tank.showLevelFor(capacity);
        QCOMPARE(display.tankValue(), held);
        QCOMPARE(observe(display, shown), shown);
    }

    void theStatisticsTitleNamesWhatTheFiveFiguresHold_data()
    {
        QTest::addColumn<int>("period"); // -1: the running trip
        QTest::addColumn<QStringList>("shown");
        const QStringList summary{"LabelTopl2=1.5", "LabelDistance2=20.0", "LabelRashod2=7.5",
                                  "LabelSpeedMax=90", "LabelSpeedSr=40.0"};
        QTest::newRow("running trip")
            << -1 << QStringList{"LabelRezult=Текущая поездка", "LabelTopl2=0.0",
                                 "LabelDistance2=0.0",          "LabelRashod2=0.0",
                                 "LabelSpeedMax=0.0",           "LabelSpeedSr=0.0"};
        // The five texts given below land, in order, on fuel used, distance, average consumption,
        // max speed and average speed.
        QTest::newRow("day") << int(TripSummaryReadout::Period::Day)
                             << QStringList{"LabelRezult=Суточный итог"} + summary;
        QTest::newRow("week") << int(TripSummaryReadout::Period::Week)
                              << QStringList{"LabelRezult=Недельный итог"} + summary;
        QTest::newRow("month") << int(TripSummaryReadout::Period::Month)
                               << QStringList{"LabelRezult=Месячный итог"} + summary;
    }
    void theStatisticsTitleNamesWhatTheFiveFiguresHold()
    {
        QFETCH(int, period);
        QFETCH(QStringList, shown);
        DisplayState display;
        Readouts readouts(display);
        // The running trip takes no figures and zeroes all five items; a period writes the five
        // texts exactly as passed.
        if (period < 0)
            readouts.tripSummary.showCurrentTrip();
        else
            readouts.tripSummary.showPeriod(TripSummaryReadout::Period(period),
                                            {QStringLiteral("1.5"), QStringLiteral("20.0"),
                                             QStringLiteral("7.5"), QStringLiteral("90"),
                                             QStringLiteral("40.0")});
        QCOMPARE(observe(display, shown), shown);
    }

    void aNewTripClearsItsFiguresAndKeepsWhatOutlastsIt()
    {
        DisplayState display;
        Readouts readouts(display);
        // Every readout is given a value before clearTrip(), so the expected list shows which ones
        // clearTrip() zeroes and which it keeps.
        readouts.voltage.show(12.5);
        readouts.range.show(300);
        readouts.coolant.show(90);
        readouts.tank.showContent(40);
        readouts.engineSpeed.show(2000);
        readouts.clearTrip();
        // Voltage, range, one coolant label and thermometer, the tank edit and the dial caption
        // keep their values; the other coolant pair and the rpm label go back to 0.
        const QStringList shown{"LabelNapr=12.5",         "DistPred=300",     "LabelTempEng1=90",
                                "ThermometerTempEng1:90", "EditTank=40.00",   "GaugeRPM^2000",
                                "LabelTempEng=0",         "ThermometerEng:0", "LabelRPM=0"};
        QCOMPARE(observe(display, shown), shown);
    }
};

// Runs the tests under a QCoreApplication, with no GUI. The moc include below is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestReadouts)
#include "test_readouts.moc"
