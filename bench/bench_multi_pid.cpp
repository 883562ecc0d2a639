// One PID a request against several PIDs a request on CAN: the real link (serial port class,
// framing, state machine, polling, trip computer) against the simulated adapter paced as a
// serial line at 38400 and 115200 baud, with no ECU latency and with one. Prints the readings
// of engine speed, speed and load per second (each pass of either cycle reads all three),
// the bytes a pass takes on the wire, the wire limit (the passes the line could carry if
// nothing but the bytes took time) and the fraction of it reached.
//   bench_multi_pid [seconds per run]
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

#include <cstdio>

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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 4.0;
    const QString simulator = QCoreApplication::applicationDirPath() + QStringLiteral("/elmsim");
    const QStringList pins{QStringLiteral("--fixed"),
                           QStringLiteral("rpm=2400,speed=80,map=45,iat=25,coolant=88,volts=14.1")};

    for (const int latency : {0, 20}) {
        for (const int baud : {38400, 115200}) {
            const QStringList args =
                pins + QStringList{QStringLiteral("--baud"), QString::number(baud),
                                   QStringLiteral("--latency"), QString::number(latency)};
            Figures one, several;
            if (!run(simulator, args, false, seconds, &one) ||
                !run(simulator, args, true, seconds, &several)) {
                std::fprintf(stderr, "bench_multi_pid: a run did not reach polling\n");
                return 1;
            }
            const double line = baud / 10.0; // bytes per second
            for (const auto& [name, f] : {std::pair{"one PID a request", one},
                                          std::pair{"several PIDs a request", several}}) {
                const double wireLimit = line / f.bytesPerPass;
                std::printf("%6d baud, latency %2d ms, %-22s: %6.1f readings/s of each of engine "
                            "speed, speed, load (%6.1f exchanges/s), %5.1f bytes a pass, wire "
                            "limit %6.1f/s, %5.1f %% of it\n",
                            baud, latency, name, f.passesPerSecond, f.exchangesPerSecond,
                            f.bytesPerPass, wireLimit, 100.0 * f.passesPerSecond / wireLimit);
            }
            std::printf("%6d baud, latency %2d ms: several PIDs a request give %.2fx the "
                        "readings\n",
                        baud, latency, several.passesPerSecond / one.passesPerSecond);
        }
    }
    return 0;
}
