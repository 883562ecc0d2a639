// hostmon: a host for Tachora's telemetry export. Start it first, then the program; it
// registers with the program (on its host socket, or on Windows with its window), prints one
// line per received record and answers each one.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include "WinHostMonitor.h"
#else
#include "HostMonitor.h"

#include "host/LocalHostTransport.h"
#include "platform/RuntimeDir.h"

#include <QDir>
#endif

#include <cstdio>

// Reads the options into the platform's monitor Options, then hands control to the monitor and the
// event loop; any bad option value ends the program with exit code 2 before the monitor is built.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hostmon"));

    // The socket and id options are added only on non-Windows builds, so on Windows process()
    // rejects --socket and --id as unknown options.
    QCommandLineParser parser;
#ifdef Q_OS_WIN
    parser.setApplicationDescription(QStringLiteral(
        "Registers with Tachora as its host (WM_COPYDATA to the window of class TFormMain, "
        "dwData 64, this program's window handle) and prints every exported value, one line "
        "per record: channel (dwData), cbData, value, caption, separated by tabs. Each record "
        "is answered by returning from the window procedure."));
#else
    parser.setApplicationDescription(QStringLiteral(
        "Registers with Tachora as its host and prints every exported value, one line per "
        "record: channel (dwData), cbData, value, caption, separated by tabs. Each record is "
        "answered with a record of the same dwData and a 4-byte result of 1."));
#endif
    parser.addHelpOption();
#ifndef Q_OS_WIN
    const QCommandLineOption socketOption(
        QStringLiteral("socket"),
        QStringLiteral("The program's host socket (default: host.sock in the runtime "
                       "directory, $TACHORA_RUNTIME_DIR or $XDG_RUNTIME_DIR/tachora)."),
        QStringLiteral("path"));
    const QCommandLineOption idOption(
        QStringLiteral("id"), QStringLiteral("The 32-bit id to register with (default 4660)."),
        QStringLiteral("n"), QStringLiteral("4660"));
    parser.addOptions({socketOption, idOption});
#endif
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("Print JSON lines instead."));
    const QCommandLineOption hangOption(
        QStringLiteral("hang"),
        QStringLiteral("Never answer a record (a host that hangs; on Windows it stays in its "
                       "window procedure from the first record on)."));
    const QCommandLineOption delayOption(
        QStringLiteral("delay"),
        QStringLiteral("Answer each record this many milliseconds after it arrived (a slow "
                       "host; the program drops a host whose answer is later than 500 ms)."),
        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption onceOption(
        QStringLiteral("once"),
        QStringLiteral("Try to connect once and end when the connection closes (on Windows: "
                       "look for the program once and end when its window is gone)."));
    parser.addOptions({jsonOption, hangOption, delayOption, onceOption});
    // process() deals with --help and with unknown options itself and ends the program, so the
    // code below runs only on a parsed command line.
    parser.process(app);

    // ok is shared by the number conversions below; on Windows only the delay conversion uses it.
    bool ok = false;
#ifdef Q_OS_WIN
    WinHostMonitor::Options options;
#else
    HostMonitor::Options options;
    options.socketPath =
        parser.isSet(socketOption)
            ? parser.value(socketOption)
            : QDir(RuntimeDir::path()).filePath(LocalHostTransport::socketFileName());
    // Base 0 follows C prefixes: "4660" and "0x1234" give the same id, and a leading 0 reads as
    // octal. Negative, non-numeric or wider-than-32-bit input fails.
    options.id = parser.value(idOption).toUInt(&ok, 0);
    if (!ok) {
        std::fprintf(stderr, "hostmon: --id takes a 32-bit number\n");
        return 2;
    }
#endif
    options.json = parser.isSet(jsonOption);
    options.hang = parser.isSet(hangOption);
    // Decimal only; with the sign check, "-5" and "abc" both end with exit code 2, while the
    // default "0" passes.
    options.delayMs = parser.value(delayOption).toInt(&ok);
    if (!ok || options.delayMs < 0) {
        std::fprintf(stderr, "hostmon: --delay takes a number of milliseconds\n");
        return 2;
    }
    options.once = parser.isSet(onceOption);

#ifdef Q_OS_WIN
    using Monitor = WinHostMonitor;
#else
    using Monitor = HostMonitor;
#endif
    // Both monitor classes are used through the same members: an Options struct, a constructor
    // taking it, start() and a finished signal.
    Monitor monitor(options);
    // Queued: the first connect may fail before the event loop runs.
    QObject::connect(&monitor, &Monitor::finished, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    // The value that finished carries goes to exit(), so it becomes the return value of app.exec()
    // below.
    monitor.start();
    return app.exec();
}
