// A car that answers NO DATA now and then: the real link (serial port class, framing, state
// machine, polling, trip computer) against elmsim on a pseudo-terminal with NO DATA to one
// request for a PID in three, against the same drive without it, the two taking turns in
// each round. Prints, as min / median / max over the rounds, the answers per second, the
// readings per second (answers that carried a value), the missing readings and the
// reconnections per minute.
//   bench_no_data [rounds] [seconds per run]
#include "app/TachoraApp.h"
#include "link/AdapterConnection.h"
#include "link/AnswerFraming.h"
#include "link/PidPoller.h"

#include "BenchSupport.h"
#include "SimulatedDrive.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures
{
    double answersPerSecond = 0;
    double readingsPerSecond = 0;
    double missingPercent = 0;
    double reconnectionsPerMinute = 0;
};

bool run(const QString& simulator, const QStringList& simArgs, double seconds, Figures* out)
{
    Bench::SimulatedDrive drive;
    TachoraApp* app = nullptr;
    if (!drive.startSimulator(simulator, simArgs) || !(app = drive.makeProgram("50")))
        return false;
    quint64 pollingStarts = 0;
    QObject::connect(&app->connection(), &AdapterConnection::pollingStarted,
                     [&pollingStarts] { ++pollingStarts; });
    if (!drive.startPolling())
        return false;

    const quint64 starts0 = pollingStarts;
    const quint64 answers0 = app->framing().answerCount();
    const quint64 missing0 = app->poller().missingReadings();
    QElapsedTimer t;
    t.start();
    Bench::runEvents(int(seconds * 1000));
    const double elapsed = t.elapsed() / 1000.0;
    const double answers = double(app->framing().answerCount() - answers0);
    const double missing = double(app->poller().missingReadings() - missing0);
    out->answersPerSecond = answers / elapsed;
    out->readingsPerSecond = (answers - missing) / elapsed;
    out->missingPercent = answers > 0 ? 100.0 * missing / answers : 0;
    out->reconnectionsPerMinute = double(pollingStarts - starts0) * 60.0 / elapsed;
    return answers > 0;
}

// "min / median / max" of one figure over the rounds, with `decimals` after the point.
void print(const char* name, const std::vector<Figures>& rounds, double Figures::*field,
           int decimals)
{
    std::vector<double> values;
    for (const Figures& f : rounds)
        values.push_back(f.*field);
    std::sort(values.begin(), values.end());
    std::printf("  %-22s %.*f / %.*f / %.*f\n", name, decimals, values.front(), decimals,
                values[values.size() / 2], decimals, values.back());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const double seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 4.0;
    const QString simulator = QCoreApplication::applicationDirPath() + QStringLiteral("/elmsim");
    const QStringList pins{QStringLiteral("--fixed"),
                           QStringLiteral("rpm=2400,speed=80,maf=30,iat=25,coolant=88,volts=14.1")};
    const QStringList noData{QStringLiteral("--quirks"), QStringLiteral("noDataEvery=3")};

    std::vector<Figures> clean, sparse;
    for (int round = 0; round < rounds; ++round) {
        Figures a, b;
        if (!run(simulator, pins, seconds, &a) || !run(simulator, pins + noData, seconds, &b)) {
            std::fprintf(stderr, "bench_no_data: a run did not reach polling\n");
            return 1;
        }
        clean.push_back(a);
        sparse.push_back(b);
    }
    std::printf("%d rounds of %.0f s each, min / median / max\n", rounds, seconds);
    for (const auto& [name, figures] : {std::pair{"every request answered", &clean},
                                        std::pair{"NO DATA to one in three", &sparse}}) {
        std::printf("%s:\n", name);
        print("answers/s", *figures, &Figures::answersPerSecond, 0);
        print("readings/s", *figures, &Figures::readingsPerSecond, 0);
        print("missing readings, %", *figures, &Figures::missingPercent, 1);
        print("reconnections/min", *figures, &Figures::reconnectionsPerMinute, 1);
    }
    return 0;
}
