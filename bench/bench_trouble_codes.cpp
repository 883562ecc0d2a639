// A trouble-code read while the link polls the paced simulator: how long the read takes (the
// exchange under way finished, 03, 07 and 0A asked, polling resumed) and how long the engine
// speed stands still meanwhile.
//   bench_trouble_codes [reads per case]
#include "app/TachoraApp.h"
#include "link/AdapterConnection.h"
#include "link/PidPoller.h"
#include "link/TroubleCodeReader.h"

#include "BenchSupport.h"
#include "SimulatedDrive.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

// One scenario: its label, extra simulator arguments, and the command written to the simulator
// before the program starts.
struct Case
{
    const char* what;
    QStringList simArgs;
    QByteArray codes; // the simulator's stdin command
};

struct Figures
{
    double readMs = 0; // read() to the reader idle again
    double gapMs = 0;  // the longest time between two engine speeds around the read
    qsizetype found = 0;
    double usualGapMs = 0; // the longest time between two engine speeds over 1 s without a read
};

// Starts a simulator and loads its codes, builds the program and starts polling, then runs `reads`
// reads, appending one Figures each. Returns false as soon as any step fails.
bool runCase(const QString& simulator, const Case& c, int reads, QList<Figures>* out)
{
    Bench::SimulatedDrive drive;
    if (!drive.startSimulator(simulator, c.simArgs))
        return false;
    drive.command(c.codes);
    TachoraApp* app = drive.makeProgram("50");
    if (!app || !drive.startPolling())
        return false;
    Bench::runEvents(200); // settle

    QElapsedTimer clockOfSpeeds;
    clockOfSpeeds.start();
    qint64 lastSpeed = 0;
    qint64 longestGap = 0;
    // The handler keeps the longest time between two decoded engine speeds since lastSpeed and
    // longestGap were last reset.
    QObject::connect(&app->poller(), &PidPoller::engineSpeedDecoded, [&] {
        const qint64 now = clockOfSpeeds.elapsed();
        longestGap = std::max(longestGap, now - lastSpeed);
        lastSpeed = now;
    });
    Bench::runEvents(50);
    // The reference is reset after 50 ms of polling, so the baseline second measures gaps between
    // speeds, not the time since the clock started.
    lastSpeed = clockOfSpeeds.elapsed();
    longestGap = 0;
    Bench::runEvents(1000);
    const double usualGap = double(longestGap);
    TroubleCodeReader& reader = app->connection().troubleCodes();
    for (int i = 0; i < reads; ++i) {
        Bench::runEvents(300);
        // Reset just before each read, so the gap belongs to this read alone.
        lastSpeed = clockOfSpeeds.elapsed();
        longestGap = 0;
        QElapsedTimer read;
        read.start();
        if (!reader.read())
            return false;
        // The wait ends after 10 s even if the reader never goes idle, so a stuck read shows as
        // about 10 000 ms instead of hanging.
        while (reader.phase() != TroubleCodeReader::Phase::Idle && read.elapsed() < 10000)
            Bench::runEvents(1);
        Figures f;
        f.readMs = read.nsecsElapsed() / 1e6;
        // The gap is read only after 300 ms more of polling, so the first speed after the read has
        // closed it.
        Bench::runEvents(300); // polling resumes: the gap closes
        f.gapMs = double(longestGap);
        f.found = reader.codes().size();
        f.usualGapMs = usualGap;
        out->append(f);
    }
    return true;
}

// Takes the list by value because it sorts it. For an even count it gives the upper middle value,
// and 0 for an empty list.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // Anything below 1, including text that atoi reads as 0, becomes 1 read.
    const int reads = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString simulator = QCoreApplication::applicationDirPath() + QStringLiteral("/elmsim");
    const QStringList drive{QStringLiteral("--fixed"),
                            QStringLiteral("rpm=2400,speed=80,map=45,iat=25,coolant=88")};
    const QList<Case> cases = {
        {"no codes", {}, "dtc"},
        {"2 stored codes", {}, "dtc P0301 P0420"},
        {"9 stored codes (multi-frame)",
         {},
         "dtc P0301 P0302 P0303 P0304 P0420 P0171 P0174 P0128 P0442"},
        {"2 codes, two control units", {QStringLiteral("--second-ecu")}, "dtc P0301 P0420"},
    };
    std::printf("%-32s %-7s %10s %13s %13s %6s\n", "case", "baud", "read (ms)", "rpm gap (ms)",
                "without read", "codes");
    // Each of the 4 cases runs at both baud rates, giving 8 rows. The baud option is appended
    // after the case's own arguments.
    for (const char* baud : {"38400", "115200"}) {
        for (const Case& c : cases) {
            QList<Figures> figures;
            const QStringList args =
                drive + c.simArgs +
                QStringList{QStringLiteral("--baud"), QString::fromLatin1(baud)};
            if (!runCase(simulator, {c.what, args, c.codes}, reads, &figures)) {
                std::fprintf(stderr, "bench_trouble_codes: %s at %s failed\n", c.what, baud);
                return 1;
            }
            QList<double> read, gap;
            for (const Figures& f : figures) {
                read << f.readMs;
                gap << f.gapMs;
            }
            // The baseline gap and the number of codes found are taken from the last read of the
            // case.
            std::printf("%-32s %-7s %10.1f %13.1f %13.1f %6lld\n", c.what, baud, median(read),
                        median(gap), figures.last().usualGapMs, qlonglong(figures.last().found));
        }
    }
    std::printf("(median of %d reads each; the rpm gap is the longest time between two engine "
                "speeds around a read; without a read, over 1 s before the reads)\n",
                reads);
    return 0;
}
