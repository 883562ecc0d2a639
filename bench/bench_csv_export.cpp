// The CSV export of a log of 100 000 trips (8 a day, some 34 years): every trip and the last
// month, written to a file on the disk of the given directory (the whole export: reading the
// log, formatting, writing, fsync, rename); the file's size; and, for the window's way
// (TripCsvExport::start), the longest the event thread went without serving a 5 ms timer while
// the export ran.
//   bench_csv_export [directory]   default: a temporary directory under the current one
// Goal: 100 000 trips in under 2 s.

#include "BenchSupport.h"
#include "common/ErrorReporter.h"
#include "platform/Clock.h"
#include "trip/TripCsvExport.h"
#include "trip/TripLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kTrips = 100000;
constexpr int kTripsPerDay = 8;
constexpr int kRuns = 5;

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

TripRecord sampleTrip(int i, QDate date)
{
    TripRecord r;
    r.startDate = date;
    r.startTime = QTime(6 + (i % kTripsPerDay) * 2, i % 60, (i * 7) % 60, (i * 13) % 1000);
    const int minutes = 5 + i % 115;
    const double distance = 0.7 * minutes + (i % 17) / 3.0;
    const double fuel = distance * (0.05 + (i % 11) / 200.0) + 0.02;
    r.timeAll = QTime(0, 0).addSecs(minutes * 60);
    r.timeTraffMs = qint64(minutes) * 45000;
    r.distance = distance;
    r.rashod = fuel;
    r.rashodTraff = fuel * 0.8;
    r.fuelTank = 60.0 - (i % 50);
    r.mpg = fuel / distance * 100;
    r.mpgTraff = fuel * 0.8 / distance * 100;
    r.averageSpeed = distance / minutes * 60;
    r.maxSpeed = double(40 + i % 100);
    return r;
}

void printRuns(const char* what, QList<double> times, qsizetype trips)
{
    std::sort(times.begin(), times.end());
    std::printf("%-40s %8.0f ms median, %8.0f ms max of %d (%lld trips)\n", what,
                times[times.size() / 2], times.last(), int(times.size()),
                static_cast<long long>(trips));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SystemClock clock;
    ErrorReporter errors;

    const Bench::WorkDirectory work(app.arguments(), "bench_csv_export");
    const QString directory = work.path();
    const QDir dir(directory);
    const QString logPath = dir.filePath(TripLog::defaultFileName());
    const QString csvPath = dir.filePath(QStringLiteral("trips.csv"));
    if (QFileInfo::exists(logPath)) {
        std::fprintf(stderr, "%s exists; give an empty directory\n", qPrintable(logPath));
        return 2;
    }

    const QDate today = clock.now().date();
    TripLog log(logPath, clock, errors);
    log.open();
    {
        QList<TripRecord> trips;
        trips.reserve(kTrips);
        for (int i = 0; i < kTrips; ++i)
            trips << sampleTrip(i, today.addDays(-(kTrips - 1 - i) / kTripsPerDay));
        if (!log.append(trips))
            return 1;
    }

    const auto timeExport = [&](const TripLogFilter& filter, const char* what) {
        QList<double> times;
        qsizetype trips = 0;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            const TripCsvExport::Result result =
                TripCsvExport::write(logPath, filter, csvPath, TripCsvExport::Existing::Replace);
            times << msSince(timer);
            if (!result.ok) {
                std::fprintf(stderr, "%s\n", qPrintable(result.error));
                std::exit(1);
            }
            trips = result.trips;
        }
        printRuns(what, times, trips);
    };
    timeExport(TripLogFilter(), "export every trip");
    std::printf("%-40s %8.1f MiB\n", "CSV file of every trip",
                double(QFileInfo(csvPath).size()) / (1024.0 * 1024.0));
    timeExport(TripLogFilter(TripLogFilter::Period::Month, today), "export the last month");

    // The window's way: the event thread keeps serving a 5 ms timer meanwhile.
    TripCsvExport exporter;
    QEventLoop loop;
    QObject::connect(&exporter, &TripCsvExport::finished, &loop, &QEventLoop::quit);
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, msSince(sinceTick));
        sinceTick.restart();
    });
    QElapsedTimer total;
    total.start();
    sinceTick.start();
    ticker.start(5);
    exporter.start(logPath, TripLogFilter(), csvPath, TripCsvExport::Existing::Replace);
    loop.exec();
    ticker.stop();
    if (!exporter.result().ok)
        return 1;
    std::printf("%-40s %8.0f ms, event thread's longest gap %.1f ms (timer 5 ms)\n",
                "export every trip on its own thread", msSince(total), longestGap);
    return errors.reportCount() == 0 ? 0 : 1;
}
