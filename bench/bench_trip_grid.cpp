// The trip grid on a log of 100 000 trips: what its model costs at start (time and resident
// memory, against reading every trip as the model once did), and how long the event loop is held
// at a trip end while the statistics page shows the grid: the trip written to disk, its row put
// in, the grid repainted. Then again with every row read (the user scrolled to the oldest trip),
// with the time to read each further page.
//   QT_QPA_PLATFORM=offscreen bench_trip_grid [directory]
// The start-up figures come from fresh processes (this program run with --start <file> <how>).

#include "BenchSupport.h"
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "platform/Clock.h"
#include "trip/TripLog.h"
#include "trip/TripLogModel.h"
#include "trip/TripSaver.h"
#include "trip/TripStatistics.h"
#include "ui/TripGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

constexpr int kTrips = 100000;
constexpr int kTripsPerDay = 8;

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Resident memory of this process, kB.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Figures
{
    double median = 0;
    double max = 0;
};

Figures figures(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.last()};
}

void print(const char* what, const Figures& f, qsizetype runs, const char* goal = "")
{
    std::printf("%-52s %8.2f ms median, %8.2f ms max of %3lld  %s\n", what, f.median, f.max,
                static_cast<long long>(runs), goal);
}

TripRecord tripAt(QDateTime start, int n)
{
    TripRecord r;
    r.startDate = start.date();
    r.startTime = start.time();
    r.timeAll = QTime(0, 25 + n % 30);
    r.timeTraffMs = qint64(20 + n % 25) * 60000;
    r.distance = 5.0 + n % 70;
    r.rashod = *r.distance * 0.08;
    r.rashodTraff = *r.rashod * 0.8;
    r.fuelTank = 10.0 + n % 50;
    r.mpg = 8.0;
    r.mpgTraff = 6.4;
    r.averageSpeed = 30.0 + n % 40;
    r.maxSpeed = double(60 + n % 80);
    return r;
}

// --start <file> first|all: the model made at start, or every trip read as the model once did.
int startUp(const QString& path, bool all)
{
    SystemClock clock;
    ErrorReporter errors;
    TripLog log(path, clock, errors);
    log.open();
    DisplayState display;
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    TripStatistics statistics(log, display, clock, errors);
    QList<TripLogEntry> rows;
    if (all)
        rows = log.records();
    const double ms = msSince(timer);
    std::printf("%.3f %ld %lld\n", ms, residentKb() - before,
                static_cast<long long>(all ? rows.size() : statistics.model().rowCount()));
    return errors.reportCount() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--start") == 0) {
        QCoreApplication app(argc, argv);
        return startUp(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "all") == 0);
    }
    QApplication app(argc, argv);
    SystemClock clock;
    ErrorReporter errors;

    const Bench::WorkDirectory work(app.arguments(), "bench_trip_grid");
    const QString directory = work.path();
    const QString path = QDir(directory).filePath(TripLog::defaultFileName());
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists; give an empty directory\n", qPrintable(path));
        return 2;
    }

    // Eight trips a day up to yesterday; the trips ended here come after all of them.
    const QDateTime today(clock.now().date(), QTime(0, 0));
    {
        QList<TripRecord> trips;
        trips.reserve(kTrips);
        for (int i = 0; i < kTrips; ++i) {
            const int day = (kTrips - 1 - i) / kTripsPerDay + 1;
            trips << tripAt(
                today.addDays(-day).addSecs(6 * 3600 + i % kTripsPerDay * 7200 + i % 97), i);
        }
        TripLog log(path, clock, errors);
        log.open();
        if (!log.append(trips))
            return 1;
    }
    std::printf("log of %d trips in %s\n\n", kTrips,
                qPrintable(QDir::toNativeSeparators(directory)));

    for (const char* how : {"first", "all"}) {
        QList<double> times;
        QList<double> memory;
        qlonglong rows = 0;
        for (int run = 0; run < 5; ++run) {
            QProcess process;
            process.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--start"), path, QString::fromLatin1(how)});
            if (!process.waitForFinished(60000) || process.exitCode() != 0)
                return 1;
            const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split(' ');
            times << out.value(0).toDouble();
            memory << out.value(1).toDouble() / 1024;
            rows = out.value(2).toLongLong();
        }
        const Figures t = figures(times);
        const Figures m = figures(memory);
        std::printf("%-52s %8.2f ms median, %8.2f ms max; %5.1f MB median (%lld rows)\n",
                    qstrcmp(how, "first") == 0
                        ? "start: grid model (first page), fresh process"
                        : "start: every trip read (as before), fresh process",
                    t.median, t.max, m.median, rows);
    }
    std::printf("\n");

    TripLog log(path, clock, errors);
    log.open();
    TripSaver saver(log, errors);
    // The model's share: from the first receiver of the news to the last.
    QElapsedTimer modelTimer;
    double modelMs = 0;
    QObject::connect(&log, &TripLog::tripsAppended, [&] { modelTimer.start(); });
    DisplayState display;
    TripStatistics statistics(log, display, clock, errors);
    QObject::connect(&log, &TripLog::tripsAppended, [&] { modelMs = msSince(modelTimer); });
    TripGrid grid(statistics.model());
    grid.resize(778, 193);
    grid.show();
    QCoreApplication::processEvents();

    int ended = 0;
    const auto tripEnds = [&](const char* label, int runs) {
        QList<double> whole;
        QList<double> write;
        QList<double> model;
        QList<double> paint;
        for (int i = 0; i < runs; ++i) {
            ++ended;
            const TripRecord trip = tripAt(today.addSecs(60 * ended), ended);
            QElapsedTimer timer;
            timer.start();
            if (!saver.append(trip))
                std::exit(1);
            const double appended = msSince(timer);
            // The repaint the new row asks for.
            QCoreApplication::processEvents();
            whole << msSince(timer);
            model << modelMs;
            write << appended - modelMs;
            paint << msSince(timer) - appended;
        }
        std::printf("%s\n", label);
        print("  event loop held at a trip end (all of it)", figures(whole), runs, "goal < 5 ms");
        print("  of it: the trip written to disk", figures(write), runs);
        print("  of it: the grid model putting the row in", figures(model), runs);
        print("  of it: the grid repainted", figures(paint), runs);
    };
    tripEnds("first page read (as after start):", 30);

    TripLogModel& model = statistics.model();
    QList<double> pages;
    while (model.canFetchMore({})) {
        QElapsedTimer timer;
        timer.start();
        model.fetchMore({});
        pages << msSince(timer);
    }
    QCoreApplication::processEvents();
    print("every further page of 200 read, down to the oldest", figures(pages), pages.size());
    std::printf("\n");
    tripEnds("every row read (scrolled to the oldest trip):", 30);
    return errors.reportCount() == 0 ? 0 : 1;
}
