// Calibrating the fuel model from full fill-ups: the arithmetic, what is counted since a
// fill-up, and the steps a user goes through, over a real trip log.
#include "common/ErrorReporter.h"
#include "settings/ExtraSettings.h"
#include "settings/SettingsState.h"
#include "support/FakeClock.h"
#include "trip/FillUpCalibration.h"
#include "trip/TripLog.h"
#include "trip/TripSaver.h"
#include "trip/TripTotals.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The calibration over a trip log in a directory of its own; the program's parts as the app
// wires them, without the link.
struct Rig
{
    // Each Rig gets a directory of its own, so every test starts on a log file no other test has
    // touched; QTemporaryDir removes it when the Rig goes.
    QTemporaryDir dir;
    FakeClock clock;
    ErrorReporter errors;
    TripTotals totals;
    SettingsState settings;
    ExtraSettings extra;
    // Declared in this order so destruction runs calibration, then saver, then log: the
    // calibration refers to the log and the saver, the saver to the log, and none outlives what it
    // refers to. The members above are declared earlier still, so they outlive all three.
    std::unique_ptr<TripLog> log;
    std::unique_ptr<TripSaver> saver;
    std::unique_ptr<FillUpCalibration> calibration;

    Rig() { start(); }

    // Both the log and the second SQLite connection in the lock tests open this path.
    QString logPath() const { return dir.filePath(TripLog::defaultFileName()); }

    // The program starts (again) on the same directory.
    void start()
    {
        // The calibration and the saver were built on the previous log, so they go first, the
        // calibration before the saver it uses; only then is the log replaced.
        calibration.reset();
        saver.reset();
        log = std::make_unique<TripLog>(logPath(), clock, errors);
        saver = std::make_unique<TripSaver>(*log, errors);
        // The restart tests expect that after start() nothing kept by an earlier run is still
        // pending: pending() is empty and a kept fill-up is in the log.
        saver->open();
        calibration =
            std::make_unique<FillUpCalibration>(*log, *saver, totals, settings, extra, clock);
    }

    // A trip starts now and has counted this much.
    void tripRuns(double litres)
    {
        // Moving the clock on first gives each trip a start later than anything stored before it,
        // so a trip never starts at the same moment as a fill-up.
        clock.advance(60000);
        totals.tripActive = true;
        totals.tripStart = clock.now();
        // The calibration reads this live count of the running trip: modelLitresSinceFillUp()
        // follows it while no record exists yet.
        totals.fuelUsed = litres;
    }

    // The running trip ends with this much: its record goes to the saver.
    void tripEnds(double litres)
    {
        TripRecord record;
        record.startDate = totals.tripStart.date();
        record.startTime = totals.tripStart.time();
        // The record's rashod carries the trip's final litres, which take over from the live count
        // once the totals are reset below.
        record.rashod = litres;
        saver->append(record);
        // Resetting the totals ends the running trip: tripActive is false again and fuelUsed no
        // longer adds to the count.
        totals = TripTotals();
        clock.advance(60000);
    }

    void trip(double litres)
    {
        // A whole trip, from no live litres straight to an ended record.
        tripRuns(0);
        tripEnds(litres);
    }
};

} // namespace

class TestFillUpCalibration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Worked: kor 75 × 50 / 46.3 = 80.99 gives 81; 75 × 55 / 50 = 82.5 goes to the even 82, while
    // 65 × 55 / 50 = 71.5 goes to 72; 90 × 60 / 50 = 108 is held at 95 and 62 × 40 / 50 = 49.6 at
    // 60. MAF: 1.0 × 50 / 46.3 = 1.0799 gives 1.08, 1.08 × 40.2 / 40 = 1.0854 gives 1.085, 1.68 is
    // held at 1.5 and 0.3 at 0.5.
    void theCorrectionScalesTheFactorByPumpOverModelWithinItsRange_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("pump");
        QTest::addColumn<double>("model");
        QTest::addColumn<double>("error");
        QTest::addColumn<double>("corrected");
        QTest::newRow("kor, the model 7.4 % short")
            << "MAP" << 75.0 << 50.0 << 46.3 << -7.4 << 81.0;
        QTest::newRow("kor 82.5 is 82, an exact half to the even percent")
            << "MAP" << 75.0 << 55.0 << 50.0 << -9.09 << 82.0;
        QTest::newRow("kor 71.5 is 72") << "MAP" << 65.0 << 55.0 << 50.0 << -9.09 << 72.0;
        QTest::newRow("kor at most 95") << "MAP" << 90.0 << 60.0 << 50.0 << -16.67 << 95.0;
        QTest::newRow("kor at least 60") << "MAP" << 62.0 << 40.0 << 50.0 << 25.0 << 60.0;
        QTest::newRow("MAF factor to three decimals")
            << "MAF" << 1.0 << 50.0 << 46.3 << -7.4 << 1.08;
        QTest::newRow("MAF factor from a factor already corrected")
            << "MAF" << 1.08 << 40.2 << 40.0 << -0.5 << 1.085;
        QTest::newRow("MAF factor at most 1.5") << "MAF" << 1.4 << 60.0 << 50.0 << -16.67 << 1.5;
        QTest::newRow("MAF factor at least 0.5") << "MAF" << 0.6 << 25.0 << 50.0 << 100.0 << 0.5;
    }
    void theCorrectionScalesTheFactorByPumpOverModelWithinItsRange()
    {
        QFETCH(QString, method);
        QFETCH(double, factor);
        QFETCH(double, pump);
        QFETCH(double, model);
        QFETCH(double, error);
        QFETCH(double, corrected);
        // The error is (model − pump) / pump × 100, e.g. (46.3 − 50) / 50 = −7.4 %; rounding to
        // hundredths lets −9.0909 match the row's −9.09.
        QCOMPARE(std::round(FillUpCalibration::errorPercent(model, pump) * 100) / 100, error);
        if (method == QLatin1String("MAP"))
            QCOMPARE(FillUpCalibration::correctedKor(factor, 60, 95, pump, model), int(corrected));
        else
            QCOMPARE(FillUpCalibration::correctedMafFuelFactor(factor, pump, model), corrected);
    }

    void theModelsLitresSinceAFillUpOutliveTripsKeptTripsAndRestarts()
    {
        Rig rig;
        // Before any full tank there is nothing to count from, which is no value rather than 0.
        QCOMPARE(rig.calibration->modelLitresSinceFillUp(), std::nullopt);
        // Filled while a trip runs that has counted 2 l: they belong before the fill-up.
        rig.tripRuns(2.0);
        // The 2 l the running trip has counted so far are taken as burnt before this fill-up.
        rig.calibration->fullTank();
        QCOMPARE(rig.calibration->step(), FillUpCalibration::Step::AwaitingLitres);
        QCOMPARE(rig.calibration->status(),
                 QStringLiteral("First full tank stored: the calibration starts from it."));
        QCOMPARE(rig.calibration->modelLitresSinceFillUp(), std::optional(0.0));
        rig.totals.fuelUsed = 5.0;
        // 5 − 2: only what the running trip counts after the fill-up.
        QCOMPARE(rig.calibration->modelLitresSinceFillUp(), std::optional(3.0));
        rig.tripEnds(5.0);
        // The ended record of 5 l replaces the live count and still gives 3 l, so the 2 l
        // remembered at the fill-up are still taken off.
        QCOMPARE(rig.calibration->modelLitresSinceFillUp(), std::optional(3.0));

        // A trip the log cannot take now (another program holds it locked) is kept, and counts.
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(rig.logPath());
            QVERIFY(other.open());
            QSqlQuery lock(other);
            // An exclusive transaction on a second connection keeps the saver from writing the
            // next trip, so the trip stays pending.
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            rig.trip(4.0);
            QCOMPARE(rig.saver->pending().size(), 1);
            // 3 + 4: the pending trip counts as if it were already in the log.
            QCOMPARE(rig.calibration->modelLitresSinceFillUp(), std::optional(7.0));
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        // Qt removes a connection only once no QSqlDatabase for it remains, which is why other and
        // lock lived in the block above.
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        rig.tripRuns(1.5);
        // 7 + 1.5 from the new running trip.
        QCOMPARE(rig.calibration->modelLitresSinceFillUp(), std::optional(8.5));

        // The program ends (the trip is written) and starts again: the kept trip goes in.
        rig.tripEnds(1.5);
        // A new log, saver and calibration on the same file: the count since the fill-up must now
        // come from what was stored, not from the objects that were dropped.
        rig.start();
        QCOMPARE(rig.saver->pending().size(), 0);
        QCOMPARE(rig.calibration->modelLitresSinceFillUp(), std::optional(8.5));

        rig.calibration->fullTank();
        // The second full tank closes the span: its 8.50 l are stored with it and the count starts
        // again from 0.
        QCOMPARE(rig.calibration->status(),
                 QStringLiteral("Full tank stored. The model counted 8.50 l since the previous "
                                "one."));
        QCOMPARE(rig.log->latestFillUp()->modelLitres, std::optional(8.5));
        QCOMPARE(rig.calibration->modelLitresSinceFillUp(), std::optional(0.0));
        rig.errors.clear(TripSaver::conditionKey());
    }

    void thePumpsLitresShowTheErrorAndTheCorrectionIsAppliedOnlyWhenConfirmed_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QString>("applied");
        // Kor starts at 75 and the MAF factor at 1.000; 50 l at the pump over the model's 20 +
        // 26.3 = 46.3 l gives 81 and 1.080. The MAF row also shows a decimal comma is read as a
        // point.
        QTest::newRow("MAP") << SettingsState::kMap << "50"
                             << "Apply kor 81 (now 75)"
                             << "kor 81 applied and saved.";
        QTest::newRow("MAF, with a decimal comma") << SettingsState::kMaf << "50,0"
                                                   << "Apply fuel factor 1.080 (now 1.000)"
                                                   << "Fuel factor 1.080 applied and saved.";
    }
    void thePumpsLitresShowTheErrorAndTheCorrectionIsAppliedOnlyWhenConfirmed()
    {
        QFETCH(int, method);
        QFETCH(QString, typed);
        QFETCH(QString, offer);
        QFETCH(QString, applied);
        Rig rig;
        rig.settings.setMapMaf(method);
        QSignalSpy korApplied(rig.calibration.get(), &FillUpCalibration::korApplied);
        QSignalSpy factorApplied(rig.calibration.get(), &FillUpCalibration::mafFuelFactorApplied);

        rig.calibration->fullTank();
        // The first full tank has no previous one to compare with, so its litres are only stored
        // and nothing is offered.
        rig.calibration->enterPumpLitres(QStringLiteral("12.5"));
        QCOMPARE(rig.calibration->step(), FillUpCalibration::Step::Done);
        QCOMPARE(rig.calibration->status(),
                 QStringLiteral("12.50 l stored. The calibration starts from this fill-up."));
        rig.trip(20.0);
        rig.trip(26.3);
        rig.calibration->fullTank();
        rig.calibration->enterPumpLitres(typed);

        // Offered: the pump's litres are stored and the error is shown, but neither setting
        // changes until apply().
        QCOMPARE(rig.calibration->step(), FillUpCalibration::Step::Offered);
        QCOMPARE(rig.calibration->status(),
                 QStringLiteral("Pump 50.00 l, model 46.30 l: error -7.4 %."));
        QCOMPARE(rig.calibration->offer(), offer);
        QCOMPARE(rig.log->latestFillUp()->pumpLitres, std::optional(50.0));
        QCOMPARE(rig.log->latestFillUp()->applied, false);
        QCOMPARE(rig.settings.kor().value(), 75.0);
        QCOMPARE(rig.extra.mafFuelFactor(), 1.0);

        // apply() writes only the chosen method's setting, emits only that method's signal and
        // marks the fill-up applied.
        rig.calibration->apply();
        QCOMPARE(rig.calibration->step(), FillUpCalibration::Step::Done);
        QCOMPARE(rig.calibration->status(), applied);
        QCOMPARE(rig.log->latestFillUp()->applied, true);
        QCOMPARE(korApplied.size(), method == SettingsState::kMap ? 1 : 0);
        QCOMPARE(factorApplied.size(), method == SettingsState::kMaf ? 1 : 0);
        QCOMPARE(rig.settings.kor().value(), method == SettingsState::kMap ? 81.0 : 75.0);
        QCOMPARE(rig.extra.mafFuelFactor(), method == SettingsState::kMaf ? 1.08 : 1.0);
        // Once only.
        rig.calibration->apply();
        QCOMPARE(korApplied.size() + factorApplied.size(), 1);
    }

    // A log that another program holds locked does not lose a fill-up or its pump litres: they
    // are kept like an ended trip, the calibration goes on from them, and they are written once
    // the log takes them (at the retry, or at the next start), once.
    void aFillUpAndItsLitresAreKeptWhileTheLogIsBusyAndWrittenOnce_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("the lock released while the program runs") << false;
        QTest::newRow("written by the next start") << true;
    }
    void aFillUpAndItsLitresAreKeptWhileTheLogIsBusyAndWrittenOnce()
    {
        QFETCH(bool, restart);
        Rig rig;
        rig.calibration->fullTank();
        rig.trip(12.0);
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(rig.logPath());
            QVERIFY(other.open());
            QSqlQuery lock(other);
            // IMMEDIATE takes SQLite's write lock but lets other connections read, so
            // log->fillUps() below still answers while the saver cannot write.
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));

            rig.calibration->fullTank();
            QCOMPARE(rig.calibration->step(), FillUpCalibration::Step::AwaitingLitres);
            // The second fill-up is kept by the saver, yet the step moves on as if it had been
            // written.
            QCOMPARE(rig.saver->pending().fillUps().size(), 1);
            const QString condition = rig.errors.condition(TripSaver::conditionKey());
            QVERIFY2(condition.contains(QStringLiteral("1 fill-up(s) are kept")),
                     qPrintable(condition));
            // Model 12.00 l: the 12 l trip was written before the lock. The litres go onto the
            // kept fill-up, so there is still one kept and one in the log.
            rig.calibration->enterPumpLitres(QStringLiteral("11.5"));
            QVERIFY2(
                rig.calibration->status().startsWith(QStringLiteral("Pump 11.50 l, model 12.00 l")),
                qPrintable(rig.calibration->status()));
            QCOMPARE(rig.saver->pending().fillUps().size(), 1);
            QCOMPARE(rig.log->fillUps().size(), 1);
            // COMMIT with nothing written only ends the lock.
            QVERIFY(lock.exec(QStringLiteral("COMMIT")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));

        // Two passes: the first writes the kept fill-up, the second shows nothing is written
        // again, so there are still exactly 2.
        for (int run = 0; run < 2; ++run) {
            if (restart)
                rig.start();
            else
                rig.saver->retry();
            const QList<FillUp> stored = rig.log->fillUps();
            QCOMPARE(stored.size(), 2);
            // first() is the newer fill-up, since the older one was never given pump litres.
            QCOMPARE(stored.first().pumpLitres, std::optional<double>(11.5));
            QCOMPARE(stored.first().modelLitres, std::optional<double>(12.0));
            QCOMPARE(rig.saver->pending().fillUps().size(), 0);
            // Once nothing is kept, the pending file is gone and the saver's condition is cleared.
            QVERIFY(!QFile::exists(TripSaver::pendingFileName(rig.logPath())));
            QCOMPARE(rig.errors.conditions(), QStringList());
        }
    }

    void litresThatCannotBeThePumpsAreRefusedAndNothingIsStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("status");
        // Text that is not a number is quoted as typed, but blank input is trimmed first, so ' '
        // shows as ''. The upper limit is half again the 65 l tank: 65 × 1.5 = 97.5 l, so 97.6 is
        // refused while 97.5 is taken below.
        QTest::newRow("no number") << "abc"
                                   << "'abc' is not a number of litres.";
        QTest::newRow("nothing") << " "
                                 << "'' is not a number of litres.";
        QTest::newRow("zero") << "0"
                              << "The pump's litres must be above 0.";
        QTest::newRow("negative") << "-3"
                                  << "The pump's litres must be above 0.";
        QTest::newRow("more than half again the tank of 65 l")
            << "97.6"
            << "97.60 l is far more than the tank holds (65 l).";
    }
    void litresThatCannotBeThePumpsAreRefusedAndNothingIsStored()
    {
        QFETCH(QString, typed);
        QFETCH(QString, status);
        Rig rig;
        rig.calibration->fullTank();
        rig.trip(30.0);
        rig.calibration->fullTank();
        rig.calibration->enterPumpLitres(typed);
        // A refusal leaves the fill-up awaiting litres, with no offer and nothing stored, so the
        // same fill-up takes the next, valid entry.
        QCOMPARE(rig.calibration->step(), FillUpCalibration::Step::AwaitingLitres);
        QCOMPARE(rig.calibration->status(), status);
        QCOMPARE(rig.calibration->offer(), QString());
        QCOMPARE(rig.log->latestFillUp()->pumpLitres, std::nullopt);
        // Half again the tank is still taken.
        rig.calibration->enterPumpLitres(QStringLiteral("97.5"));
        QCOMPARE(rig.log->latestFillUp()->pumpLitres, std::optional(97.5));
    }
};

QTEST_GUILESS_MAIN(TestFillUpCalibration)
#include "test_fill_up_calibration.moc"
