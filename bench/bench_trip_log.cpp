// The trip log on a log of 100 000 trips (8 a day, some 34 years): opening it with the newest
// trip's tank, appending one trip to disk, the check before each write that the file is still
// the one opened, an ended trip while another program holds the log locked (it is kept, and
// written once the lock is gone), the summary of the last month, the grid of all trips, and the
// size of the file.
//   bench_trip_log [directory]   the log goes there; default: a temporary directory under the
//                                current one, so that the figures are those of its disk
// The program opens its log once, at start-up: the opening is timed in fresh processes (this
// program run with --open <file>), and again within this one.

#include "BenchSupport.h"
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "trip/TripLog.h"
#include "trip/TripLogModel.h"
#include "trip/TripSaver.h"
#include "trip/TripStatistics.h"
#include "trip/TripSummary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// With 100 000 trips at 8 a day, the fill loop dates trip i back (kTrips - 1 - i) / kTripsPerDay
// days, with integer division. So trips 99992 to 99999 fall on today, trip 99991 on yesterday, and
// trip 0 on day 12499 back, which makes 12500 days in all.
constexpr int kTrips = 100000;
constexpr int kTripsPerDay = 8;

// Nanoseconds become fractional milliseconds, so steps under a millisecond still show; 2 500 000
// ns gives 2.5.
double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median and the worst of one set of timings, in whatever unit the step returns: milliseconds
// for most steps, microseconds for the identity check.
struct Figures
{
    double median = 0;
    double max = 0;
};

// Runs the step `runs` times; its own timing comes back from it.
Figures measure(int runs, const std::function<double()>& step)
{
    // The timings are sorted, the element at size / 2 is taken as the median and the last as the
    // max. For 9 runs that is the 5th timing; for 50 it is the upper of the two middle ones, index
    // 25. Every caller passes at least 5 runs.
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times << step();
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.last()};
}

// Prints one row: the label padded to 44 columns, the median and max with two decimals, the run
// count, and the goal text, which is empty when there is none.
void print(const char* what, const Figures& f, int runs, const char* goal)
{
    std::printf("%-44s %9.2f ms median, %9.2f ms max of %3d   %s\n", what, f.median, f.max, runs,
                goal);
}

// Trip number tripOfDay (0 to 7) starts at 6 + 2 * tripOfDay hours, so between 06:xx and 20:xx,
// with random minutes, seconds and milliseconds. Fuel is distance times 0.05 to 0.11, plus 0.02; a
// 50 km trip uses 2.52 to 5.52 l. The mpg fields are fuel per 100 distance.
TripRecord randomTrip(QRandomGenerator& random, QDate date, int tripOfDay)
{
    TripRecord r;
    r.startDate = date;
    r.startTime = QTime(6 + tripOfDay * 2, int(random.bounded(60)), int(random.bounded(60)),
                        int(random.bounded(1000)));
    const double distance = random.bounded(80.0);
    const double fuel = distance * (0.05 + random.bounded(0.06)) + 0.02;
    const int minutes = 5 + int(random.bounded(115));
    r.timeAll = QTime(0, 0).addSecs(minutes * 60);
    // The traffic time is 45 s of every minute, three quarters of the trip, in milliseconds; a
    // 20-minute trip gives 900 000.
    r.timeTraffMs = qint64(minutes) * 45000;
    r.distance = distance;
    r.rashod = fuel;
    r.rashodTraff = fuel * 0.8;
    r.fuelTank = random.bounded(60.0);
    r.mpg = fuel / distance * 100;
    r.mpgTraff = fuel * 0.8 / distance * 100;
    // Distance per minute times 60 gives speed per hour: 40 over 30 minutes gives 80.
    r.averageSpeed = distance / minutes * 60;
    r.maxSpeed = double(40 + random.bounded(100));
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SystemClock clock;
    ErrorReporter errors;

    // This is the child that openInFreshProcess runs. It times only open() and prints "ms tank" on
    // one line. Its status is 1 if anything was reported, and that makes the parent stop.
    if (app.arguments().size() == 3 && app.arguments().at(1) == QLatin1String("--open")) {
        TripLog log(app.arguments().at(2), clock, errors);
        QElapsedTimer timer;
        timer.start();
        const double tank = log.open().tank;
        const double ms = msSince(timer);
        std::printf("%.3f %.2f\n", ms, tank);
        return errors.reportCount() == 0 ? 0 : 1;
    }

    const Bench::WorkDirectory work(app.arguments(), "bench_trip_log");
    const QString directory = work.path();
    const QString path = QDir(directory).filePath(TripLog::defaultFileName());
    // An existing log is refused because the fill would add 100 000 trips to whatever is already
    // there, and the per-trip size at the end assumes only this run's trips.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists; give an empty directory\n", qPrintable(path));
        return 2;
    }

    const QDate today = clock.now().date();
    // The fixed seed 1 makes each run generate the same trips.
    QRandomGenerator random(1);

    {
        // All 100 000 trips are built before the timer starts, so only the single append call is
        // timed. The block closes this TripLog before the opens below are timed.
        QList<TripRecord> trips;
        trips.reserve(kTrips);
        for (int i = 0; i < kTrips; ++i)
            trips << randomTrip(random, today.addDays(-(kTrips - 1 - i) / kTripsPerDay),
                                i % kTripsPerDay);
        TripLog log(path, clock, errors);
        log.open();
        QElapsedTimer timer;
        timer.start();
        if (!log.append(trips))
            return 1;
        std::printf("%-44s %9.0f ms (one transaction)\n", "fill with 100 000 trips",
                    msSince(timer));
    }

    std::printf("log in %s\n\n", qPrintable(QDir::toNativeSeparators(directory)));

    // Set by each fresh-process open, so the final line shows the tank read by the last child.
    double tank = 0;
    // The returned time is the child's own measurement of open(), so process start-up is not
    // counted. If the child fails to finish or exits non-zero, the whole benchmark ends with
    // status 1.
    const auto openInFreshProcess = [&] {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), path});
        if (!process.waitForFinished() || process.exitCode() != 0)
            std::exit(1);
        const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split(' ');
        tank = out.value(1).toDouble();
        return out.value(0).toDouble();
    };
    print("open + newest FuelTank, fresh process", measure(9, openInFreshProcess), 9,
          "goal < 50 ms");

    // The TripLog is constructed before the timer starts, so only open() is timed, as in the
    // child.
    const auto openAgain = [&] {
        TripLog log(path, clock, errors);
        QElapsedTimer timer;
        timer.start();
        log.open();
        return msSince(timer);
    };
    print("open + newest FuelTank, same process", measure(9, openAgain), 9, "");

    // This log stays open for the rest of the run: single appends, the locked case, the summaries,
    // the grid and fuelSince all go through it.
    TripLog log(path, clock, errors);
    log.open();
    // Each trip is generated before the timer starts and dated today, so the 50 appends join the
    // newest day.
    const auto appendOne = [&] {
        const TripRecord trip = randomTrip(random, today, int(random.bounded(kTripsPerDay)));
        QElapsedTimer timer;
        timer.start();
        if (!log.append(trip))
            std::exit(1);
        return msSince(timer);
    };
    print("append one trip, on disk (EndTrip)", measure(50, appendOne), 50, "goal < 5 ms");

    // Each run makes 1000 identity calls. The total in ms times 1000, divided by 1000 calls, gives
    // microseconds per call; 3 ms in total means 3 us a check. The volatile store keeps the call
    // from being optimised away.
    const auto checkIdentity = [&] {
        constexpr int kChecks = 1000;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kChecks; ++i) {
            volatile bool there = FileAccess::identity(path).has_value();
            (void)there;
        }
        return msSince(timer) * 1000.0 / kChecks;
    };
    // Printed by hand rather than through print(), because these figures are in microseconds.
    const Figures identity = measure(9, checkIdentity);
    std::printf("%-44s %9.2f us median, %9.2f us max of   9\n",
                "file still the one opened (per write)", identity.median, identity.max);

    {
        // Another program holds the write lock: the ended trip is kept, and the link waits only
        // for the busy timeout.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
        other.setDatabaseName(path);
        // BEGIN IMMEDIATE takes SQLite's write lock on the second connection and holds it until
        // the COMMIT below, so every append in between meets a locked file.
        if (!other.open() || !QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")))
            return 1;
        TripSaver saver(log, errors);
        // The saver must report failure here, because the trip is only kept. A successful append
        // would mean the lock did not hold, and the bench exits with 1.
        const auto appendLocked = [&] {
            const TripRecord trip = randomTrip(random, today, int(random.bounded(kTripsPerDay)));
            QElapsedTimer timer;
            timer.start();
            if (saver.append(trip))
                std::exit(1);
            return msSince(timer);
        };
        print("append one trip, log locked elsewhere (kept)", measure(10, appendLocked), 10,
              "goal < 50 ms");
        // COMMIT releases the lock, and the connection is closed before the kept trips are
        // retried.
        QSqlQuery(other).exec(QStringLiteral("COMMIT"));
        other.close();
        QElapsedTimer timer;
        timer.start();
        // Times writing all the trips kept during the lock. The number still pending is printed,
        // showing whether any stayed kept.
        saver.retry();
        std::printf("%-44s %9.2f ms, %lld left\n", "the 10 kept trips written (lock gone)",
                    msSince(timer), static_cast<long long>(saver.pending().size()));
    }
    // Removed only after `other` has gone out of scope at the block's end, because Qt warns when a
    // connection is removed while still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));

    const TripLogFilter month(TripLogFilter::Period::Month, today);
    qsizetype monthTrips = 0;
    // Times both the filtered read of the month and the summary. monthTrips keeps the count for
    // the final line.
    const auto summariseMonth = [&] {
        QElapsedTimer timer;
        timer.start();
        QList<TripRecord> records;
        for (const TripLogEntry& e : log.records(month))
            records << e.record;
        monthTrips = records.size();
        volatile auto summary = SummariseTripLog(records).fuel.size();
        (void)summary;
        return msSince(timer);
    };
    print("month summary (filter + SummariseTripLog)", measure(20, summariseMonth), 20,
          "goal < 20 ms");

    DisplayState display;
    TripStatistics statistics(log, display, clock, errors);
    // Each run first sets the radio group to 0 outside the timer, so the timed switch to 3 is a
    // real change every time. The timing covers whatever that change sets off in the statistics
    // page.
    const auto chooseMonth = [&] {
        display.setIndex(DisplayId::RadioGroup1, 0);
        QElapsedTimer timer;
        timer.start();
        display.setIndex(DisplayId::RadioGroup1, 3);
        return msSince(timer);
    };
    print("month chosen on the page (summary + grid)", measure(10, chooseMonth), 10, "");

    // records() with no filter reads every row, 100 050 or more by now.
    const auto gridOfAll = [&] {
        QElapsedTimer timer;
        timer.start();
        volatile auto rows = log.records().size();
        (void)rows;
        return msSince(timer);
    };
    print("all 100 000 trips read (the grid once did)", measure(5, gridOfAll), 5, "");
    // Building the model and asking for its row count are timed together.
    const auto gridFirstPage = [&] {
        QElapsedTimer timer;
        timer.start();
        TripLogModel model(log, errors);
        volatile int rows = model.rowCount();
        (void)rows;
        return msSince(timer);
    };
    print("grid model: its first page read", measure(9, gridFirstPage), 9, "");
    // The full-tank press: the fuel of the trips since the previous fill-up, here a month and a
    // year back.
    for (const int days : {30, 365}) {
        // The fill-up moment is set that many days back from now, outside the timed lambda.
        const QDateTime since = clock.now().addDays(-days);
        const auto fuelSince = [&] {
            QElapsedTimer timer;
            timer.start();
            volatile double litres = log.fuelSince(since);
            (void)litres;
            return msSince(timer);
        };
        const QByteArray what =
            QStringLiteral("fuel since a fill-up %1 days back").arg(days).toUtf8();
        print(what.constData(), measure(9, fuelSince), 9, "");
    }

    // The log is closed before the sizes are read, so the main file's size and the write-ahead log
    // left over are those after closing.
    log.close();
    const qint64 size = QFileInfo(path).size();
    const qint64 wal = QFileInfo(path + "-wal").size();
    std::printf("\nnewest FuelTank %.2f l; %lld trips in the last month\n", tank,
                static_cast<long long>(monthTrips));
    // Bytes per trip divides by kTrips + 50: the fill plus the 50 single appends. For example, 21
    // MiB gives about 220 bytes a trip.
    std::printf("file size %.1f MiB (%lld bytes, %.0f bytes a trip); write-ahead log left: %lld "
                "bytes\n",
                double(size) / (1024 * 1024), static_cast<long long>(size),
                double(size) / (kTrips + 50), static_cast<long long>(wal));
    // Status 1 if anything was reported to errors during any step, even when every figure printed.
    return errors.reportCount() == 0 ? 0 : 1;
}
