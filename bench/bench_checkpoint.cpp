// The running trip's checkpoint: what one costs (the file replaced whole, synced once), what a
// start that finds one left by a kill costs, and what a kill loses at most.
//   bench_checkpoint [directory]   (default: a temporary one in the working directory; give a
//                                   directory on the car's disk to measure that disk)

#include "BenchSupport.h"

#include "common/ErrorReporter.h"
#include "platform/Clock.h"
#include "trip/TripAccounting.h"
#include "trip/TripLog.h"
#include "trip/TripSaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

TripRecord running(int n)
{
    TripRecord r;
    r.startDate = QDate(2026, 12, 13);
    r.startTime = QTime(7, 30, 1, 250);
    r.timeAll = QTime(0, 0).addMSecs(n * 30000);
    r.timeTraffMs = n * 28000;
    r.distance = n * 0.6789;
    r.rashod = n * 0.0456;
    r.rashodTraff = n * 0.0401;
    r.fuelTank = 40 - n * 0.0456;
    r.mpg = 6.7165;
    r.mpgTraff = 5.9065;
    r.averageSpeed = 81.47;
    r.maxSpeed = 112;
    return r;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Bench::WorkDirectory work(app.arguments(), "bench_checkpoint");
    SystemClock clock;
    ErrorReporter errors;
    const QString logPath = QDir(work.path()).filePath(TripLog::defaultFileName());

    constexpr int kCheckpoints = 200;
    QList<double> wall;
    double cpu = 0;
    {
        TripLog log(logPath, clock, errors);
        TripSaver saver(log, errors);
        saver.open();
        for (int n = 1; n <= kCheckpoints; ++n) {
            QElapsedTimer timer;
            const double cpuBefore = Bench::cpuSeconds();
            timer.start();
            saver.checkpoint(running(n));
            wall << timer.nsecsElapsed() / 1e6;
            cpu += Bench::cpuSeconds() - cpuBefore;
        }
    }
    const qint64 size = QFileInfo(TripSaver::checkpointFileName(logPath)).size();
    std::printf("checkpoint (file replaced whole, one fdatasync), %d in a row: median %.2f ms, "
                "max %.2f ms wall; %.0f us CPU each; file %lld bytes\n",
                kCheckpoints, median(wall), *std::max_element(wall.cbegin(), wall.cend()),
                cpu / kCheckpoints * 1e6, static_cast<long long>(size));
    std::printf("every %u s of driving: %.4f %% of the time in the checkpoint at the median\n",
                TripAccounting::kCheckpointIntervalMs / 1000,
                median(wall) / TripAccounting::kCheckpointIntervalMs * 100);

    // The next start after a kill: the log opened, the checkpoint taken up and written.
    QElapsedTimer timer;
    timer.start();
    {
        TripLog log(logPath, clock, errors);
        TripSaver saver(log, errors);
        saver.open();
    }
    std::printf("start after a kill (log opened, checkpoint kept, written, removed): %.1f ms\n",
                timer.nsecsElapsed() / 1e6);

    const double seconds = TripAccounting::kCheckpointIntervalMs / 1000.0;
    std::printf("a kill loses at most %.0f s of driving (+ one speed sample): %.2f km at "
                "90 km/h, %.2f km at 130 km/h; a power cut also what the file system had not "
                "committed of the latest rename (ext4: 5 s)\n",
                seconds, 90 * seconds / 3600, 130 * seconds / 3600);
    return 0;
}
