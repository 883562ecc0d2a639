// What a slow host costs the trip: the same fixed drive (3000 rpm, 50 kPa, 20 °C, 60 km/h)
// against elmsim at zero latency, once with a hostmon that answers every export record at
// once and once with one that answers each after a delay (450 ms by default, inside the
// 500 ms answer limit); the two runs one after the other in one process, printed side by side.
//   bench_slow_host [seconds per drive] [host delay ms]
#include "app/TachoraApp.h"
#include "display/DisplayState.h"
#include "host/HostExport.h"
#include "host/LocalHostTransport.h"
#include "link/AdapterConnection.h"
#include "link/AnswerFraming.h"
#include "platform/Clock.h"
#include "support/SettingsFileBuilder.h"
#include "trip/TripComputer.h"
#include "trip/TripLog.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

struct Figures
{
    double exchangesPerSecond = 0;
    int recordsAnswered = 0;
    int hostsDropped = 0;
    quint32 longestSampleIntervalMs = 0;
    TripRecord trip;
};

// Events run in slices of 10 ms until done() holds; the time is checked before each slice, so a
// wait can pass `ms` by up to one slice before it returns false.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        Bench::runEvents(10);
    }
    return true;
}

std::optional<Figures> drive(double seconds, int hostDelayMs)
{
    const QString dir = QCoreApplication::applicationDirPath();
    QTemporaryDir work, runtime;
    const QString port = work.filePath(QStringLiteral("elm327"));
    QProcess sim;
    // The simulator's errors reach this program's stderr, while its standard output stays readable
    // for the wait below.
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(dir + QStringLiteral("/elmsim"),
              {QStringLiteral("--link"), port, QStringLiteral("--fixed"),
               QStringLiteral("rpm=3000,map=50,iat=20,speed=60")});
    // The simulator's first output line is taken as the sign that its end of the link is ready.
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000))
        return std::nullopt;
    if (!SettingsFileBuilder().port(port).with("Pause", "50").writeTo(work.path()))
        return std::nullopt;

    QProcess host;
    host.setStandardOutputFile(QProcess::nullDevice());
    host.setStandardErrorFile(QProcess::nullDevice());
    // The socket is placed in the same runtime directory that the program is given below, so the
    // program finds this hostmon there; --delay 0 makes it answer at once.
    host.start(dir + QStringLiteral("/hostmon"),
               {QStringLiteral("--socket"),
                QDir(runtime.path()).filePath(LocalHostTransport::socketFileName()),
                QStringLiteral("--delay"), QString::number(hostDelayMs)});
    if (!host.waitForStarted())
        return std::nullopt;

    SystemClock clock;
    // The program runs in this process on the work directory that holds the settings file naming
    // the simulator's port.
    TachoraApp app(clock, {work.path(), runtime.path()});
    app.formCreate({});
    Figures f;
    QObject::connect(&app.hostTransport(), &HostTransport::delivered,
                     [&f] { ++f.recordsAnswered; });
    QObject::connect(&app.hostTransport(), &HostTransport::dropped, [&f] { ++f.hostsDropped; });
    // Measuring starts only once the program has a host and its link polls, each within 10 s;
    // otherwise the drive counts as failed.
    if (!waitFor([&] { return app.hostTransport().hasHost(); }, 10000) ||
        !waitFor([&] { return app.connection().linkState() == LinkState::Polling; }, 10000))
        return std::nullopt;
    // The first sample after the port opened spans the whole tick count; the rest are
    // the link's own pace.
    int samples = 0;
    // Label3's text is taken as milliseconds; toUInt gives 0 for text that is not a number, which
    // never raises the maximum.
    QObject::connect(&app.display(), &DisplayState::changed, [&](DisplayId id) {
        if (id == DisplayId::Label3 && ++samples > 1)
            f.longestSampleIntervalMs =
                std::max(f.longestSampleIntervalMs, app.display().text(id).toUInt());
    });

    // Exchanges before this point, the start-up and the wait for polling, are left out of the
    // rate.
    const quint64 answers0 = app.framing().answerCount();
    QElapsedTimer t;
    t.start();
    Bench::runEvents(int(seconds * 1000));
    f.exchangesPerSecond = double(app.framing().answerCount() - answers0) / (t.elapsed() / 1e3);
    // Ending the trip first writes it to the trip log; the log lives in the fresh work directory,
    // so its first record is this drive's trip.
    app.trip().endTrip();
    const QList<TripLogEntry> trips = app.tripLog().records();
    if (trips.isEmpty())
        return std::nullopt;
    f.trip = trips.first().record;
    app.formClose();
    // The host is stopped before the simulator, each given up to 3 s to finish.
    for (QProcess* p : {&host, &sim}) {
        p->terminate();
        p->waitForFinished(3000);
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atof and atoi give 0 for text that is not a number, so a bad argument gives a zero-length
    // drive or an instant host.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 15.0;
    const int delayMs = argc > 2 ? std::atoi(argv[2]) : 450;

    const std::optional<Figures> instant = drive(seconds, 0);
    const std::optional<Figures> slow = drive(seconds, delayMs);
    if (!instant || !slow) {
        std::fprintf(stderr, "bench_slow_host: a drive did not reach polling or stored no trip\n");
        return 1;
    }
    // One line per figure: the name padded to 34 columns, then the instant host's value and the
    // slow host's value in the same format.
    const auto row = [&](const char* name, auto value, const char* format) {
        std::printf("  %-34s", name);
        std::printf(format, value(*instant));
        std::printf(format, value(*slow));
        std::printf("\n");
    };
    std::printf("fixed drive 3000 rpm / 50 kPa / 20 C / 60 km/h, %.0f s each, elmsim zero "
                "latency\n",
                seconds);
    std::printf("  %-34s%16s%16s\n", "", "instant host",
                qPrintable(QStringLiteral("%1 ms host").arg(delayMs)));
    row(
        "exchanges/s", [](const Figures& f) { return f.exchangesPerSecond; }, "%16.0f");
    row(
        "longest speed-sample interval, ms",
        [](const Figures& f) { return f.longestSampleIntervalMs; }, "%16u");
    row(
        "records answered by the host", [](const Figures& f) { return f.recordsAnswered; }, "%16d");
    row(
        "host dropped", [](const Figures& f) { return f.hostsDropped; }, "%16d");
    row(
        "trip distance, km", [](const Figures& f) { return *f.trip.distance; }, "%16.4f");
    row(
        "trip fuel, l", [](const Figures& f) { return *f.trip.rashod; }, "%16.4f");
    row(
        "trip l/100 km", [](const Figures& f) { return *f.trip.mpg; }, "%16.3f");
    // The total time is stored as a time of day, so its milliseconds since midnight are the
    // duration.
    row(
        "trip total time, s",
        [](const Figures& f) { return f.trip.timeAll->msecsSinceStartOfDay() / 1000.0; }, "%16.1f");
    row(
        "trip moving time, s", [](const Figures& f) { return *f.trip.timeTraffMs / 1000.0; },
        "%16.1f");
    return 0;
}
