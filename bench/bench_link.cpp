// Drives the real link (serial port class, framing, state machine, polling) against the
// simulated adapter on a pseudo-terminal and prints what it costs and how fast it goes.
//   bench_link [seconds per run] [paced]
#include "app/TachoraApp.h"
#include "link/AdapterConnection.h"
#include "link/AnswerFraming.h"
#include "link/SerialLink.h"
#include "platform/Clock.h"
#include "support/FakeSerialDevice.h"
#include "support/SettingsFileBuilder.h"

#include "BenchSupport.h"
#include "SimulatedDrive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <utility>

namespace {

// Per-run figures filled by runOnce; each ratio is left at 0 when no answer arrived in the window.
struct RunFigures
{
    double exchangesPerSecond = 0;
    double cpuMicrosPerAnswer = 0;
    double bytesPerExchange = 0;
    double readsPerExchange = 0;
};

// Starts the simulator, then the program with a reconnection pause of "0", waits for polling, and
// counts what the link did during a plain event-loop window of `seconds`. Returns false if any
// setup step fails or if no answer was counted; `out` is still written in the second case.
bool runOnce(const QString& simulator, const QStringList& simArgs, double seconds, RunFigures* out)
{
    Bench::SimulatedDrive drive;
    TachoraApp* app = nullptr;
    if (!drive.startSimulator(simulator, simArgs) || !(app = drive.makeProgram("0")) ||
        !drive.startPolling())
        return false;

    // The counters are read only after polling has settled, so the connection handshake stays out
    // of every figure.
    const quint64 answers0 = app->framing().answerCount();
    const quint64 bytes0 = app->link().bytesRead() + app->link().bytesWritten();
    const quint64 reads0 = app->link().batchesRead();
    const double cpu0 = Bench::cpuSeconds();
    QElapsedTimer t;
    t.start();
    Bench::runEvents(int(seconds * 1000));
    // Wall time is taken after the loop returns, so a 5 s run divides by about 5.0 rather than by
    // the requested figure.
    const double elapsed = t.elapsed() / 1000.0;
    const double cpu = Bench::cpuSeconds() - cpu0;
    const quint64 answers = app->framing().answerCount() - answers0;
    const quint64 bytes = app->link().bytesRead() + app->link().bytesWritten() - bytes0;

    out->exchangesPerSecond = answers / elapsed;
    // The answer count guards each division; with zero answers the ratios stay 0.
    out->cpuMicrosPerAnswer = answers ? cpu * 1e6 / double(answers) : 0;
    out->bytesPerExchange = answers ? double(bytes) / double(answers) : 0;
    out->readsPerExchange =
        answers ? double(app->link().batchesRead() - reads0) / double(answers) : 0;
    return answers > 0;
}

// An adapter with echo on that answers every request, each answer held until deliver(): no
// system calls and no event loop, so what is measured is the program's own handling.
QByteArray adapterAnswer(const QByteArray& request)
{
    // The request's last byte, its terminator, is dropped to make the echo, so "atz\r" becomes
    // "atz". The branches are tried in order, so a request containing two of the listed codes gets
    // the first one's reply.
    const QByteArray echo = request.left(request.size() - 1);
    QByteArray reply;
    if (echo == "atz")
        reply = "\rELM327 v1.5";
    else if (echo.startsWith("AT"))
        reply = "OK";
    else if (echo == "at rv")
        reply = "14.1V";
    else if (echo.contains("0C"))
        reply = "41 0C 25 80 ";
    else if (echo.contains("0D"))
        reply = "41 0D 50 ";
    else if (echo.contains("0B"))
        reply = "41 0B 2D ";
    else if (echo.contains("0F"))
        reply = "41 0F 41 ";
    else if (echo.contains("05"))
        reply = "41 05 80 ";
    else if (echo.contains("00"))
        reply = "41 00 BE 3F A8 13 ";
    else
        reply = "NO DATA";
    // For example "010C\r" gives "010C\r41 0C 25 80 \r\r>": echo, CR, reply, two CRs and the
    // prompt.
    return echo + "\r" + reply + "\r\r>";
}

// Counts only the calling thread's CPU, unlike Bench::cpuSeconds, which counts the whole process,
// so other threads stay out of the handling figure.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Returns -1 when the settings cannot be written or the link is not polling after the handshake.
// Every answer is held until deliver(), so each loop turn hands over one exchange synchronously.
double handlingMicrosPerAnswer(int answers)
{
    QTemporaryDir work, runtime;
    if (!SettingsFileBuilder()
             .port(QStringLiteral("/dev/memory"))
             .with("Pause", "0")
             .writeTo(work.path()))
        return -1;
    auto device = std::make_unique<FakeSerialDevice>();
    device->responder = adapterAnswer;
    device->holdAnswers = true;
    FakeSerialDevice* adapter = device.get();
    SystemClock clock;
    TachoraApp app(clock, {work.path(), runtime.path()}, std::move(device));
    app.formCreate({});
    adapter->deliver();               // banner
    app.connection().TimerIniTimer(); // AT DP
    adapter->deliver();
    app.connection().TimerIniTimer(); // probe
    adapter->deliver();
    if (app.connection().linkState() != LinkState::Polling)
        return -1;
    // Each delivered answer makes the program send the next request, so these 1000 turns run the
    // polling cycle before timing starts.
    for (int i = 0; i < 1000; ++i) // warm up
        adapter->deliver();
    adapter->writes.clear();
    const quint64 before = app.framing().answerCount();
    const double cpu0 = threadCpuSeconds();
    for (int i = 0; i < answers; ++i)
        adapter->deliver();
    const double cpu = threadCpuSeconds() - cpu0;
    // The division uses the answers the framing actually counted, not the number of deliver()
    // calls.
    return cpu * 1e6 / double(app.framing().answerCount() - before);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // The default is 5 s per simulated run.
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 5.0;
    const QString simulator = QCoreApplication::applicationDirPath() + QStringLiteral("/elmsim");
    const QStringList pins{QStringLiteral("--fixed"),
                           QStringLiteral("rpm=2400,speed=80,map=45,iat=25,coolant=88,volts=14.1")};

    // Runs before any simulator is started; 200000 answers are measured.
    std::printf("handling only: %.2f us CPU per answer (framing, dispatch, decoding, display "
                "state, next request; the port in memory)\n",
                handlingMicrosPerAnswer(200000));

    // "paced" as the second argument skips the zero-latency and split runs; the handling figure
    // and the 38400-baud run still run.
    const bool pacedOnly = argc > 2 && QByteArray(argv[2]) == "paced";
    RunFigures fast;
    // A failed zero-latency run ends the program with 1, while a failed split run at 957 only
    // leaves its line out.
    if (!pacedOnly && !runOnce(simulator, pins, seconds, &fast)) {
        std::fprintf(stderr, "bench_link: the link did not reach polling\n");
        return 1;
    }
    if (!pacedOnly)
        std::printf("zero latency: %.0f exchanges/s, %.1f us CPU per handled answer "
                    "(the whole process: serial port, framing, dispatch, display state)\n",
                    fast.exchangesPerSecond, fast.cpuMicrosPerAnswer);

    // Every OBD answer in pieces a few ms apart, as from a Bluetooth or Wi-Fi adapter: the
    // link hands each answer on in one batch, the echo (ended by its CR) in one of its own.
    RunFigures pieces;
    if (!pacedOnly &&
        runOnce(simulator,
                pins + QStringList{QStringLiteral("--quirks"), QStringLiteral("split=1")}, seconds,
                &pieces))
        std::printf("answers in pieces: %.0f exchanges/s, %.2f reads per exchange (%.2f with "
                    "whole answers), %.1f us CPU per handled answer\n",
                    pieces.exchangesPerSecond, pieces.readsPerExchange, fast.readsPerExchange,
                    pieces.cpuMicrosPerAnswer);

    RunFigures paced;
    if (!runOnce(simulator, pins + QStringList{QStringLiteral("--baud"), QStringLiteral("38400")},
                 seconds, &paced)) {
        std::fprintf(stderr, "bench_link: the paced run did not reach polling\n");
        return 1;
    }
    // At 38400 baud with ten bits on the wire per byte (start, eight data, stop), 3840 bytes pass
    // per second. For example, 40 bytes per exchange gives a limit of 96 exchanges/s.
    const double wireLimit = 3840.0 / paced.bytesPerExchange;
    std::printf("38400 baud: %.1f exchanges/s, %.1f bytes per exchange, wire limit %.1f/s, "
                "%.1f %% of the wire limit, %.1f us CPU per answer\n",
                paced.exchangesPerSecond, paced.bytesPerExchange, wireLimit,
                100.0 * paced.exchangesPerSecond / wireLimit, paced.cpuMicrosPerAnswer);
    return 0;
}
