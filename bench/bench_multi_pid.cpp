// One PID a request against several PIDs a request on CAN: the real link (serial port class,
// framing, state machine, polling, trip computer) against the simulated adapter paced as a
// serial line at 38400 and 115200 baud, with no ECU latency and with one. Prints the readings
// of engine speed, speed and load per second (each pass of either cycle reads all three),
// the bytes a pass takes on the wire, the wire limit (the passes the line could carry if
// nothing but the bytes took time) and the fraction of it reached.
// Each round runs both cycles in turn, so a load that comes and goes touches both alike; the
// figures are the min / median / max over the rounds. The limit with latency adds to the
// bytes' time the ECU's latency once per exchange of a pass.
//   bench_multi_pid [seconds per run] [rounds]
#include "app/TachoraApp.h"
#include "link/AdapterConnection.h"
#include "link/AnswerFraming.h"
#include "link/PidPoller.h"
#include "link/SerialLink.h"

#include "BenchSupport.h"
#include "SimulatedDrive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures
{
    double passesPerSecond = 0;
    double exchangesPerSecond = 0;
    double bytesPerPass = 0;
};

bool run(const QString& simulator, const QStringList& simArgs, bool multiPid, double seconds,
         Figures* out)
{
    Bench::SimulatedDrive drive;
    TachoraApp* app = nullptr;
    if (!drive.startSimulator(simulator, simArgs) || !(app = drive.makeProgram("0")))
        return false;
    // Switched as a user does, in the extra preferences file the program reads at its start.
    if (multiPid) {
        QFile extra(drive.filePath(QStringLiteral("Tachora.ext.ini")));
        if (!extra.open(QIODevice::WriteOnly) || extra.write("[Link]\nMultiPidOnCan=true\n") < 0)
            return false;
    }
    quint64 passes = 0;
    QObject::connect(&app->poller(), &PidPoller::engineSpeedDecoded, [&passes] { ++passes; });
    if (!drive.startPolling())
        return false;

    const quint64 passes0 = passes;
    const quint64 answers0 = app->framing().answerCount();
    const quint64 bytes0 = app->link().bytesRead() + app->link().bytesWritten();
    QElapsedTimer t;
    t.start();
    Bench::runEvents(int(seconds * 1000));
    const double elapsed = t.elapsed() / 1000.0;
    const quint64 done = passes - passes0;
    const quint64 bytes = app->link().bytesRead() + app->link().bytesWritten() - bytes0;
    out->passesPerSecond = done / elapsed;
    out->exchangesPerSecond = (app->framing().answerCount() - answers0) / elapsed;
    out->bytesPerPass = done ? double(bytes) / double(done) : 0;
    const bool asked = !multiPid || app->poller().multiPidCycle().multi();
    return done > 0 && asked;
}

struct Spread
{
    double min = 0, median = 0, max = 0;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 4.0;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    const QString simulator = QCoreApplication::applicationDirPath() + QStringLiteral("/elmsim");
    const QStringList pins{QStringLiteral("--fixed"),
                           QStringLiteral("rpm=2400,speed=80,map=45,iat=25,coolant=88,volts=14.1")};

    for (const int latency : {0, 20}) {
        for (const int baud : {38400, 115200}) {
            const QStringList args =
                pins + QStringList{QStringLiteral("--baud"), QString::number(baud),
                                   QStringLiteral("--latency"), QString::number(latency)};
            const double line = baud / 10.0; // bytes per second
            // Per cycle: passes/s, share of the wire limit, share of the limit with latency,
            // bytes a pass; and the ratio of the passes, round by round.
            std::vector<double> passes[2], wire[2], withLatency[2], bytes[2], ratio;
            for (int round = 0; round < rounds; ++round) {
                Figures f[2];
                for (int multi = 0; multi < 2; ++multi) {
                    if (!run(simulator, args, multi == 1, seconds, &f[multi])) {
                        std::fprintf(stderr, "bench_multi_pid: a run did not reach polling\n");
                        return 1;
                    }
                    const double exchangesPerPass =
                        f[multi].exchangesPerSecond / f[multi].passesPerSecond;
                    const double passTime = f[multi].bytesPerPass / line;
                    passes[multi].push_back(f[multi].passesPerSecond);
                    wire[multi].push_back(100.0 * f[multi].passesPerSecond * passTime);
                    withLatency[multi].push_back(100.0 * f[multi].passesPerSecond *
                                                 (passTime + exchangesPerPass * latency / 1000.0));
                    bytes[multi].push_back(f[multi].bytesPerPass);
                }
                ratio.push_back(f[1].passesPerSecond / f[0].passesPerSecond);
            }
            for (int multi = 0; multi < 2; ++multi) {
                const Spread p = spreadOf(passes[multi]);
                const Spread w = spreadOf(wire[multi]);
                const Spread l = spreadOf(withLatency[multi]);
                std::printf("%6d baud, latency %2d ms, %-22s: passes/s %5.1f / %5.1f / %5.1f "
                            "(PID readings/s, 3 a pass, median %5.1f), %5.1f bytes a pass, "
                            "%5.1f / %5.1f / %5.1f %% of the wire limit, %5.1f / %5.1f / "
                            "%5.1f %% of the limit with latency\n",
                            baud, latency, multi ? "several PIDs a request" : "one PID a request",
                            p.min, p.median, p.max, 3 * p.median, spreadOf(bytes[multi]).median,
                            w.min, w.median, w.max, l.min, l.median, l.max);
            }
            const Spread r = spreadOf(ratio);
            std::printf("%6d baud, latency %2d ms: several PIDs a request give %.2f / %.2f / "
                        "%.2fx the readings\n",
                        baud, latency, r.min, r.median, r.max);
        }
    }
    return 0;
}
