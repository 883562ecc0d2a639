// The cost of a large "ELM.ini": the built program is started (offscreen) against the
// simulated adapter with an init command file of a given size, and measured from its start to
// its first request to the adapter, and by its peak resident memory at that moment.
//
//   bench_settings [PROGRAM]   (default: tachora beside this benchmark)

#include "support/SettingsFileBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

namespace {

// The "VmHWM" (peak) line of /proc/<pid>/status, in kB.
long peakResidentKb(qint64 pid)
{
    // Peak resident memory comes from the kernel's status file for that process; -1 means the file
    // could not be opened or had no "VmHWM:" line.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

bool writeRepeated(const QString& path, const QByteArray& line, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // One block is about 1 MiB of whole lines: 1048576 / line size copies, e.g. 116508 copies of
    // the 9-byte command line, 1048572 bytes, or 524288 copies of "\r\n".
    const QByteArray block = line.repeated(int((1 << 20) / line.size()));
    for (qint64 done = 0; done < bytes; done += block.size()) {
        // The last write is cut to what remains, so the file is exactly `bytes` long, even if that
        // ends inside a line.
        if (file.write(block.left(int(qMin<qint64>(block.size(), bytes - done)))) < 0)
            return false;
    }
    return true;
}

struct Figure
{
    double msToFirstRequest = -1;
    long peakKb = -1;
};

bool measure(const QString& program, const QString& simulator, const QString& initFile,
             Figure* figure)
{
    QTemporaryDir work, runtime;
    QProcess sim;
    // With --log-requests the simulator writes a line per request it gets, which the wait below
    // looks for; its first output line is the device path, so waitForReadyRead shows the link
    // exists.
    sim.start(simulator, {QStringLiteral("--log-requests"), QStringLiteral("--link"),
                          work.filePath(QStringLiteral("elm327"))});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
        return false;
    // Dropped so that only request lines remain to be matched.
    sim.readLine(); // the device path

    if (!SettingsFileBuilder()
             .port(work.filePath(QStringLiteral("elm327")))
             .with("MapMaf", "MAF")
             .with("Pause", "50")
             .writeTo(work.path()))
        return false;
    // A link, not a copy, so the 200 MiB file is written once for all cases; an empty initFile
    // leaves the program without ELM.ini.
    if (!initFile.isEmpty() && !QFile::link(initFile, work.filePath(QStringLiteral("ELM.ini"))))
        return false;

    QProcess tachora;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TACHORA_RUNTIME_DIR"), runtime.path());
    tachora.setProcessEnvironment(env);
    tachora.setWorkingDirectory(work.path());
    tachora.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // Started before the launch, so the figure includes starting the process, not only its own
    // work.
    clock.start();
    tachora.start(program, {});
    if (!tachora.waitForStarted(5000))
        return false;
    bool requested = false;
    // The simulator is polled in slices of 100 ms; the first "REQ atz" line ends the wait, and
    // without one the case gives up after 120 s.
    while (!requested && clock.elapsed() < 120000) {
        sim.waitForReadyRead(100);
        while (sim.canReadLine()) {
            if (sim.readLine().trimmed() == "REQ atz")
                requested = true;
        }
    }
    if (requested) {
        figure->msToFirstRequest = double(clock.nsecsElapsed()) / 1e6;
        // Read while the program still runs, before the signal below, since its /proc entry goes
        // away once it has exited and been reaped.
        figure->peakKb = peakResidentKb(tachora.processId());
    }
    ::kill(pid_t(tachora.processId()), SIGTERM);
    tachora.waitForFinished(10000);
    sim.terminate();
    sim.waitForFinished(3000);
    return requested;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    const QString program =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : here + QStringLiteral("/tachora");
    const QString simulator = here + QStringLiteral("/elmsim");

    QTemporaryDir files;
    const QString emptyLines = files.filePath(QStringLiteral("empty-lines.ini"));
    const QString commands = files.filePath(QStringLiteral("commands.ini"));
    // 4 << 20 is 4 MiB of empty lines; qint64(200) << 20 is 200 MiB of command lines.
    if (!writeRepeated(emptyLines, "\r\n", 4 << 20) ||
        !writeRepeated(commands, "AT SP 6\r\n", qint64(200) << 20)) {
        std::fprintf(stderr, "bench_settings: cannot write the init command files\n");
        return 1;
    }

    const struct
    {
        const char* name;
        QString file;
    } cases[] = {{"no ELM.ini", QString()},
                 {"ELM.ini of 4 MiB of empty lines", emptyLines},
                 {"ELM.ini of 200 MiB of commands", commands}};
    // Each case starts its own simulator and program; the first case with no request ends the
    // benchmark with status 1.
    for (const auto& c : cases) {
        Figure figure;
        if (!measure(program, simulator, c.file, &figure)) {
            std::fprintf(stderr, "bench_settings: %s: no request within 120 s\n", c.name);
            return 1;
        }
        std::printf("%s: first request after %.0f ms, peak resident memory %ld kB\n", c.name,
                    figure.msToFirstRequest, figure.peakKb);
    }
    return 0;
}
