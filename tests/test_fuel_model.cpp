/*
 * Checks FuelModel::UpdateFuelModel, which reads the live readings and both settings objects,
 * writes back air flow, fuel flow and a running mean of consumption, adds burnt fuel to the trip
 * totals and sets display labels and gauges. Each test builds a Rig, sets the inputs by hand, runs
 * one or more passes and compares the results, mostly against worked figures rounded to a few
 * decimals. The rows cover the MAP and MAF methods, the MAF fuel factor, when fuel is counted, the
 * consumption bar's scale, average consumption, the statistics page, the tank edit, and a bad
 * engine displacement that stops a pass and is reported once per text.
 */
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "link/LiveReadings.h"
#include "settings/ExtraSettings.h"
#include "settings/SettingsState.h"
#include "trip/FuelModel.h"
#include "trip/TripTotals.h"

#include <QTest>

#include <bit>
#include <cmath>

namespace {

// The model over its own readings, totals, settings and display.
struct Rig
{
    LiveReadings readings;
    TripTotals totals;
    SettingsState settings;
    ExtraSettings extra;
    DisplayState display;
    ErrorReporter errors;
    // Declared after everything it takes by reference, so all of them are built before the model
    // and outlive it.
    FuelModel model{readings, totals, settings, extra, display, errors};

    Rig()
    {
        // 20 °C is where the MAF temperature correction is neutral: the rows at 30 °C and −10 °C
        // move fuel by 0.001 per degree either way.
        readings.intakeAirTemperature = 20;
        // 5000 is above the 2400 limit from which an interval counts nothing.
        totals.sampleInterval = 5000; // no fuel counted unless a test asks for it
    }

    // The MAF method with an air flow that gives the wanted fresh consumption at 75 km/h
    // and 20 °C.
    void airFlowForConsumption(double litresPer100Km)
    {
        settings.setMapMaf(SettingsState::kMaf);
        readings.vehicleSpeed = 75;
        // Worked: 10 l/100 km gives 10 × 11172 × 75 / 360000 = 23.275 g/s.
        readings.airFlow = litresPer100Km * 11172 * 75 / 360000;
    }

    QStringList displaySnapshot() const
    {
        QStringList items;
        for (int i = 0; i < kDisplayItemCount; ++i) {
            const auto id = static_cast<DisplayId>(i);
            // 17 significant digits tell any two doubles apart, so a snapshot changes whenever any
            // display value changes, not only when its text does.
            items << DisplayState::name(id) + '=' + display.text(id) + '|' +
                         QString::number(display.value(id), 'g', 17);
        }
        return items;
    }
};

// Reals shown as worked examples with a few decimals.
double rounded(double value, int decimals)
{
    // E.g. rounded(1.0010488, 6) gives 1.001049, so computed results can be compared with the
    // tables' few decimals.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

class TestFuelModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // At 20 °C both methods give about 294.55 ml/h of fuel per g/s of air (7551.55 / 25.6375, and
    // 7200 / 24.444 below). MAF at 30 °C adds 1 %: 294.55 × 1.01 × 5 = 1487.5; at −10 °C it takes
    // 3 % off: 1428.57. MPGLabel shows air flow, MPG1 fuel flow in litres per hour and LabelFuel
    // consumption, each to one decimal.
    void airFlowFuelFlowAndFreshConsumptionFollowTheChosenMethod_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("vd");
        QTest::addColumn<double>("rpm");
        QTest::addColumn<int>("pressure");
        QTest::addColumn<int>("airTemp");
        QTest::addColumn<double>("mafAirFlow");
        QTest::addColumn<int>("speed");
        QTest::addColumn<double>("airFlow");
        QTest::addColumn<double>("fuelFlow");
        QTest::addColumn<double>("consumption");
        QTest::addColumn<QString>("mpgLabel");
        QTest::addColumn<QString>("mpg1");
        QTest::addColumn<QString>("labelFuel");

        // Kor stays at its default 75.
        QTest::newRow("MAP 3000 rpm, 50 kPa, 20 C, 60 km/h")
            << SettingsState::kMap << "2300" << 3000.0 << 50 << 20 << 0.0 << 60 << 25.6375
            << 7551.55 << 13.77 << "25.6"
            << "7.6"
            << "13.8";
        QTest::newRow("MAF 5 g/s, 30 C, 50 km/h") << SettingsState::kMaf << "2300" << 0.0 << 0 << 30
                                                  << 5.0 << 50 << 5.0 << 1487.48 << 3.25 << "5.0"
                                                  << "1.5"
                                                  << "3.3";
        QTest::newRow("MAF ignores a displacement that is no whole number")
            << SettingsState::kMaf << "2.3" << 0.0 << 0 << 30 << 5.0 << 50 << 5.0 << 1487.48 << 3.25
            << "5.0"
            << "1.5"
            << "3.3";
        QTest::newRow("MAF below 20 C takes fuel off by 0.001 per degree")
            << SettingsState::kMaf << "2300" << 0.0 << 0 << -10 << 5.0 << 50 << 5.0 << 1428.57
            << 3.13 << "5.0"
            << "1.4"
            << "3.1";
    }
    void airFlowFuelFlowAndFreshConsumptionFollowTheChosenMethod()
    {
        QFETCH(int, method);
        QFETCH(QString, vd);
        QFETCH(double, rpm);
        QFETCH(int, pressure);
        QFETCH(int, airTemp);
        QFETCH(double, mafAirFlow);
        QFETCH(int, speed);
        QFETCH(double, airFlow);
        QFETCH(double, fuelFlow);
        QFETCH(double, consumption);
        QFETCH(QString, mpgLabel);
        QFETCH(QString, mpg1);
        QFETCH(QString, labelFuel);

        Rig rig;
        rig.settings.setMapMaf(method);
        rig.settings.setVd(vd);
        rig.readings.engineSpeed = rpm;
        rig.readings.manifoldPressure = pressure;
        rig.readings.intakeAirTemperature = airTemp;
        rig.readings.airFlow = mafAirFlow;
        rig.readings.vehicleSpeed = speed;

        rig.model.UpdateFuelModel();

        QCOMPARE(rounded(rig.readings.airFlow, 4), airFlow);
        QCOMPARE(rounded(rig.readings.fuelFlow, 2), fuelFlow);
        QCOMPARE(rounded(rig.readings.instantConsumption, 2), consumption);
        QCOMPARE(rig.display.text(DisplayId::MPGLabel), mpgLabel);
        QCOMPARE(rig.display.text(DisplayId::MPG1), mpg1);
        QCOMPARE(rig.display.text(DisplayId::LabelFuel), labelFuel);
        // The gauges show what the labels say, not the unrounded figures.
        QCOMPARE(rig.display.value(DisplayId::GaugeAirMPG), mpgLabel.toDouble());
        QCOMPARE(rig.display.value(DisplayId::GaugeMPG1), mpg1.toDouble());
        // The consumption gauge gets the bar position of the consumption the pass stored.
        QCOMPARE(rig.display.value(DisplayId::GaugeMPG),
                 FuelModel::ConsumptionToBar(rig.readings.instantConsumption));
        // No row raises an error, not even the MAF one with the displacement 2.3 that MAP refuses.
        QCOMPARE(rig.errors.reportCount(), 0);
    }

    void theMafFuelFactorScalesTheFuelFiguresOfMafOnly_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("scale"); // of the fuel figures against the factor's default
        QTest::newRow("MAF, the default factor: every figure as without it")
            << SettingsState::kMaf << 1.0 << 1.0;
        QTest::newRow("MAF, 1.08") << SettingsState::kMaf << 1.08 << 1.08;
        QTest::newRow("MAF, 0.5") << SettingsState::kMaf << 0.5 << 0.5;
        QTest::newRow("MAP keeps to kor") << SettingsState::kMap << 1.08 << 1.0;
    }
    void theMafFuelFactorScalesTheFuelFiguresOfMafOnly()
    {
        QFETCH(int, method);
        QFETCH(double, factor);
        QFETCH(double, scale);
        // Two passes of a car at 3000 rpm, 50 kPa, 7 g/s, 27 C and 60 km/h, 400 ms apart.
        const auto drive = [method](Rig& rig) {
            rig.settings.setMapMaf(method);
            rig.readings.engineSpeed = 3000;
            rig.readings.manifoldPressure = 50;
            rig.readings.intakeAirTemperature = 27;
            rig.readings.airFlow = 7.0;
            rig.readings.vehicleSpeed = 60;
            rig.totals.sampleInterval = 400;
            rig.totals.distance = 2.5;
            rig.model.UpdateFuelModel();
            rig.model.UpdateFuelModel();
        };
        Rig plain;
        drive(plain);
        Rig corrected;
        // setMafFuelFactor must accept each factor in the rows, or the comparison would run on the
        // default.
        QVERIFY(corrected.extra.setMafFuelFactor(factor));
        drive(corrected);

        // The factor works after air flow, which stays the same for every row.
        QCOMPARE(corrected.readings.airFlow, plain.readings.airFlow);
        if (scale == 1.0) {
            // Bit for bit.
            const auto bits = [](double v) { return std::bit_cast<quint64>(v); };
            QCOMPARE(bits(corrected.readings.fuelFlow), bits(plain.readings.fuelFlow));
            QCOMPARE(bits(corrected.readings.instantConsumption),
                     bits(plain.readings.instantConsumption));
            QCOMPARE(bits(corrected.totals.fuelUsed), bits(plain.totals.fuelUsed));
            QCOMPARE(corrected.displaySnapshot(), plain.displaySnapshot());
            return;
        }
        // Otherwise each fuel figure is the plain one times the factor; the MAP row expects 1.0
        // because kor alone scales MAP.
        QCOMPARE(corrected.readings.fuelFlow, plain.readings.fuelFlow * scale);
        QCOMPARE(corrected.readings.instantConsumption, plain.readings.instantConsumption * scale);
        QCOMPARE(corrected.totals.fuelUsed, plain.totals.fuelUsed * scale);
        QCOMPARE(corrected.totals.fuelUsedMoving, plain.totals.fuelUsedMoving * scale);
    }

    void fuelIsCountedOnlyForIntervalsBelow2400MsAndWhileMovingAbove2Kmh_data()
    {
        QTest::addColumn<quint32>("interval");
        QTest::addColumn<int>("speed");
        QTest::addColumn<double>("burnt");
        QTest::addColumn<double>("burntMoving");
        QTest::addColumn<QString>("labelTopl");
        QTest::addColumn<QString>("labelTopl2");

        // 7200 ml/h; the trip has used 1.5 l so far, 0.5 l of it while moving.
        QTest::newRow("500 ms at 3 km/h") << 500u << 3 << 0.001 << 0.001 << "1.50"
                                          << "1.5";
        QTest::newRow("500 ms at 2 km/h is not moving") << 500u << 2 << 0.001 << 0.0 << "1.50"
                                                        << "1.5";
        QTest::newRow("2399 ms still counts") << 2399u << 60 << 0.004798 << 0.004798 << "1.50"
                                              << "1.5";
        // From 2400 ms nothing is counted, and both labels keep their starting text instead of
        // showing 1.50.
        QTest::newRow("2400 ms counts nothing and leaves the labels")
            << 2400u << 60 << 0.0 << 0.0 << "0.00"
            << "0.0";
        QTest::newRow("first sample after the port opened: the whole tick count")
            << 5000000u << 60 << 0.0 << 0.0 << "0.00"
            << "0.0";
    }
    void fuelIsCountedOnlyForIntervalsBelow2400MsAndWhileMovingAbove2Kmh()
    {
        QFETCH(quint32, interval);
        QFETCH(int, speed);
        QFETCH(double, burnt);
        QFETCH(double, burntMoving);
        QFETCH(QString, labelTopl);
        QFETCH(QString, labelTopl2);

        Rig rig;
        rig.settings.setMapMaf(SettingsState::kMaf);
        rig.readings.airFlow = 24.444; // 7200 ml/h at 20 C
        rig.readings.vehicleSpeed = speed;
        rig.totals.sampleInterval = interval;
        rig.totals.fuelUsed = 1.5;
        rig.totals.fuelUsedMoving = 0.5;
        rig.totals.fuelInTank = 40;

        rig.model.UpdateFuelModel();

        QCOMPARE(rig.readings.fuelFlow, 7200.0);
        QCOMPARE(rig.totals.fuelUsed, 1.5 + burnt);
        QCOMPARE(rig.totals.fuelUsedMoving, 0.5 + burntMoving);
        // Whatever is counted as burnt is also taken from the tank.
        QCOMPARE(rig.totals.fuelInTank, 40 - burnt);
        QCOMPARE(rig.display.text(DisplayId::LabelTopl), labelTopl);
        QCOMPARE(rig.display.text(DisplayId::LabelTopl2), labelTopl2);
    }

    void instantConsumptionIsARunningMeanShownOffScaleFrom100_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("fresh");
        QTest::addColumn<double>("mean");
        QTest::addColumn<QString>("labelFuel");
        QTest::addColumn<double>("bar");

        // The fresh value is averaged with the stored one, (8 + 10) / 2 = 9, unless the stored one
        // is 0. 99.99 shows as 100.0 but stays below 100, so it is not off the scale and its bar
        // is 60 + 69.99 × 0.57 = 99.8943. From 100 the label reads >>>; above 100 the gauge is set
        // to a full 100 rather than ConsumptionToBar's 128.4.
        QTest::newRow("8 and 10") << 8.0 << 10.0 << 9.0 << "9.0" << 18.0;
        QTest::newRow("a stored 0 takes the fresh value") << 0.0 << 10.0 << 10.0 << "10.0" << 20.0;
        QTest::newRow("99.99 rounds up to 100.0") << 99.98 << 100.0 << 99.99 << "100.0" << 99.8943;
        QTest::newRow("100 is off the scale") << 0.0 << 100.0 << 100.0 << ">>>" << 99.9;
        QTest::newRow("above 100 the bar is full") << 0.0 << 150.0 << 150.0 << ">>>" << 100.0;
    }
    void instantConsumptionIsARunningMeanShownOffScaleFrom100()
    {
        QFETCH(double, stored);
        QFETCH(double, fresh);
        QFETCH(double, mean);
        QFETCH(QString, labelFuel);
        QFETCH(double, bar);

        Rig rig;
        rig.airFlowForConsumption(fresh);
        // Set before the pass, this acts as the previous mean.
        rig.readings.instantConsumption = stored;

        rig.model.UpdateFuelModel();

        QCOMPARE(rig.readings.instantConsumption, mean);
        QCOMPARE(rig.display.text(DisplayId::LabelFuel), labelFuel);
        QCOMPARE(rig.display.value(DisplayId::GaugeMPG), bar);
    }

    void standingShowsAFullBarAndKeepsTheStoredConsumption()
    {
        Rig rig;
        rig.airFlowForConsumption(10);
        // At speed 0 no consumption per distance is taken: the stored 8 stays, the label reads >>>
        // and the bar is full.
        rig.readings.vehicleSpeed = 0;
        rig.readings.instantConsumption = 8;

        rig.model.UpdateFuelModel();

        QCOMPARE(rig.readings.instantConsumption, 8.0);
        QCOMPARE(rig.display.text(DisplayId::LabelFuel), QStringLiteral(">>>"));
        QCOMPARE(rig.display.value(DisplayId::GaugeMPG), 100.0);
    }

    void consumptionToBarFillsSixtyPercentUpTo30AndTheRestUpTo100_data()
    {
        QTest::addColumn<double>("consumption");
        QTest::addColumn<double>("bar");
        // Up to 30 the bar is twice the consumption; beyond it each l/100 km adds 0.57, so 40
        // gives 60 + 10 × 0.57 = 65.7 and 100 gives 99.9. Nothing holds it at 100: 130 gives 117.
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("10") << 10.0 << 20.0;
        QTest::newRow("30") << 30.0 << 60.0;
        QTest::newRow("40") << 40.0 << 65.7;
        QTest::newRow("100") << 100.0 << 99.9;
        QTest::newRow("beyond the scale is left to the bar") << 130.0 << 117.0;
    }
    void consumptionToBarFillsSixtyPercentUpTo30AndTheRestUpTo100()
    {
        QFETCH(double, consumption);
        QFETCH(double, bar);
        QCOMPARE(FuelModel::ConsumptionToBar(consumption), bar);
    }

    void averageConsumptionNeedsADistanceAndIsOffScaleFrom100_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("fuelUsed");
        QTest::addColumn<QString>("shown");

        // Average is fuel used / distance × 100: 0.6 / 0.5 gives 120 and 1 / 1 gives 100, both
        // >>>; 0.8 / 10 gives 8.0. With no distance both labels keep the text set below.
        QTest::newRow("no distance leaves both labels") << 0.0 << 0.6 << "untouched";
        QTest::newRow("0.6 l over 0.5 km") << 0.5 << 0.6 << ">>>";
        QTest::newRow("exactly 100") << 1.0 << 1.0 << ">>>";
        QTest::newRow("0.8 l over 10 km") << 10.0 << 0.8 << "8.0";
    }
    void averageConsumptionNeedsADistanceAndIsOffScaleFrom100()
    {
        QFETCH(double, distance);
        QFETCH(double, fuelUsed);
        QFETCH(QString, shown);

        Rig rig;
        rig.airFlowForConsumption(10);
        rig.totals.distance = distance;
        rig.totals.fuelUsed = fuelUsed;
        // Marker texts that tell a label left alone from one written by the pass.
        rig.display.setText(DisplayId::LabelRashod, QStringLiteral("untouched"));
        rig.display.setText(DisplayId::LabelRashod2, QStringLiteral("untouched"));

        rig.model.UpdateFuelModel();

        QCOMPARE(rig.display.text(DisplayId::LabelRashod), shown);
        QCOMPARE(rig.display.text(DisplayId::LabelRashod2), shown);
    }

    void aSummaryOnTheStatisticsPageIsLeftAloneWhileTheMainPageFollowsTheTrip_data()
    {
        QTest::addColumn<int>("filter");
        // Each nonzero RadioGroup1 index selects the statistics summary the row names.
        QTest::newRow("day") << 1;
        QTest::newRow("week") << 2;
        QTest::newRow("month") << 3;
    }
    void aSummaryOnTheStatisticsPageIsLeftAloneWhileTheMainPageFollowsTheTrip()
    {
        QFETCH(int, filter);
        Rig rig;
        rig.airFlowForConsumption(10);
        rig.totals.sampleInterval = 500;
        rig.totals.distance = 10;
        rig.totals.fuelUsed = 0.8;
        rig.display.setIndex(DisplayId::RadioGroup1, filter);
        rig.display.setText(DisplayId::LabelTopl2, QStringLiteral("12.3"));
        rig.display.setText(DisplayId::LabelRashod2, QStringLiteral("7.7"));

        rig.model.UpdateFuelModel();

        // The main page follows the trip's 0.8 l over 10 km, while the statistics labels keep 12.3
        // and 7.7.
        QCOMPARE(rig.display.text(DisplayId::LabelTopl), QStringLiteral("0.80"));
        QCOMPARE(rig.display.text(DisplayId::LabelRashod), QStringLiteral("8.0"));
        QCOMPARE(rig.display.text(DisplayId::LabelTopl2), QStringLiteral("12.3"));
        QCOMPARE(rig.display.text(DisplayId::LabelRashod2), QStringLiteral("7.7"));
    }

    void theTankEditShowsTheTankAtEveryPassWithinItsRange_data()
    {
        QTest::addColumn<quint32>("interval");
        QTest::addColumn<double>("tank");
        QTest::addColumn<QString>("editTank");
        // The edit shows the tank to two decimals, held to 0 to 100, and is written even in a pass
        // that counts nothing; 40 − 0.00095 still reads 40.00.
        QTest::newRow("nothing counted") << 2400u << 40.126 << "40.13";
        QTest::newRow("counted") << 500u << 40.0 << "40.00"; // 0.00095 l burnt
        QTest::newRow("below empty") << 2400u << -3.0 << "0.00";
        QTest::newRow("above the edit's range") << 2400u << 120.0 << "100.00";
    }
    void theTankEditShowsTheTankAtEveryPassWithinItsRange()
    {
        QFETCH(quint32, interval);
        QFETCH(double, tank);
        QFETCH(QString, editTank);
        Rig rig;
        rig.airFlowForConsumption(10);
        rig.totals.sampleInterval = interval;
        rig.totals.fuelInTank = tank;

        rig.model.UpdateFuelModel();

        QCOMPARE(rig.display.text(DisplayId::EditTank), editTank);
    }

    void aDisplacementThatIsNoWholeNumberStopsThePassAndIsReportedOnce_data()
    {
        QTest::addColumn<QString>("vd");
        QTest::addColumn<QString>("message");
        // MAP needs the displacement as a whole number; a decimal, empty text and a leading blank
        // are all refused.
        QTest::newRow("decimal") << "2.3"
                                 << "Engine displacement: '2.3' is not a valid integer value";
        QTest::newRow("empty") << ""
                               << "Engine displacement: '' is not a valid integer value";
        QTest::newRow("blank") << " 2300"
                               << "Engine displacement: ' 2300' is not a valid integer value";
    }
    void aDisplacementThatIsNoWholeNumberStopsThePassAndIsReportedOnce()
    {
        QFETCH(QString, vd);
        QFETCH(QString, message);

        Rig rig;
        rig.settings.setMapMaf(SettingsState::kMap);
        rig.settings.setVd(vd);
        rig.readings.engineSpeed = 3000;
        rig.readings.manifoldPressure = 50;
        rig.readings.vehicleSpeed = 60;
        rig.readings.airFlow = 4.0;
        rig.readings.fuelFlow = 1100;
        rig.readings.instantConsumption = 5;
        rig.totals.sampleInterval = 500;
        rig.totals.fuelUsed = 1;
        rig.totals.fuelInTank = 30;
        rig.totals.distance = 10;
        // Every reading, total and display starts at values a pass would change, so an equal
        // snapshot shows the refused passes changed none of them.
        const QStringList before = rig.displaySnapshot();

        // Twenty passes with the same bad text still raise a single report.
        for (int pass = 0; pass < 20; ++pass)
            rig.model.UpdateFuelModel();

        QCOMPARE(rig.displaySnapshot(), before);
        QCOMPARE(rig.readings.airFlow, 4.0);
        QCOMPARE(rig.readings.fuelFlow, 1100.0);
        QCOMPARE(rig.readings.instantConsumption, 5.0);
        QCOMPARE(rig.totals.fuelUsed, 1.0);
        QCOMPARE(rig.totals.fuelInTank, 30.0);
        QCOMPARE(rig.errors.reportCount(), 1);
        QCOMPARE(rig.errors.shownMessages(), QStringList{message});

        // Corrected, the next pass counts again.
        rig.settings.setVd(QStringLiteral("2300"));
        rig.model.UpdateFuelModel();
        QCOMPARE(rounded(rig.readings.airFlow, 4), 25.6375);
        QCOMPARE(rig.display.text(DisplayId::MPGLabel), QStringLiteral("25.6"));
        QCOMPARE(rounded(rig.totals.fuelUsed, 6), 1.001049);
        QCOMPARE(rig.errors.reportCount(), 1);
    }

    void eachDistinctBadDisplacementIsReportedOnce()
    {
        Rig rig;
        rig.settings.setMapMaf(SettingsState::kMap);
        // 2.3 comes back after abc and is not reported again, so five passes over two distinct
        // texts give two reports.
        for (const char* text : {"2.3", "2.3", "abc", "2.3", "abc"}) {
            rig.settings.setVd(QString::fromLatin1(text));
            rig.model.UpdateFuelModel();
        }
        QCOMPARE(rig.errors.reportCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestFuelModel)
#include "test_fuel_model.moc"
