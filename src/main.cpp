#include "app/CommandLine.h"
#include "app/TachoraApp.h"
#include "app/Translations.h"
#include "common/NumberFormat.h"
#include "link/SerialPortDevice.h"
#include "platform/Clock.h"
#include "platform/DataDir.h"
#include "platform/RuntimeDir.h"
#include "platform/TerminationSignals.h"
#include "settings/ExtraSettings.h"
#include "settings/ExtraSettingsFile.h"
#include "trip/TripCsvExport.h"
#include "trip/TripLog.h"
#include "ui/LayoutScaler.h"
#include "ui/MainWindow.h"
#include "ui/Screenshot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// --export-csv: the trips of the log in the working directory, read-only, without a window, the
// instance lock, the port or the host socket, so it also runs beside a running instance.
int exportCsv(const CommandLine& options)
{
    const std::unique_ptr<Clock> clock(SystemClock::fromEnvironment());
    const TripLogFilter filter(options.period(), clock->now().date());
    const QString logPath = QDir::current().filePath(TripLog::defaultFileName());
    // A fuel price in the extra preferences adds the cost column.
    ExtraSettings extra;
    if (const Result<void> loaded = ExtraSettingsFile(QDir::currentPath()).load(extra); !loaded)
        std::fprintf(stderr, "tachora: %s\n", qPrintable(loaded.error()));
    const TripCsvExport::Result result = TripCsvExport::write(
        logPath, filter, options.exportFile(),
        options.force() ? TripCsvExport::Existing::Replace : TripCsvExport::Existing::Refuse,
        extra.fuelPrice());
    if (!result.ok) {
        std::fprintf(stderr, "tachora: %s%s\n", qPrintable(result.error),
                     result.refused ? "; --force replaces it" : "");
        return 1;
    }
    std::printf("%lld trip(s) written to %s\n", static_cast<long long>(result.trips),
                qPrintable(options.exportFile()));
    return 0;
}

CommandLine readCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return CommandLine::parse(arguments);
}

// The options that end without a window; none when the window is to run.
std::optional<int> runWithoutWindow(const CommandLine& options, int argc, char* argv[])
{
    if (!options.error().isEmpty()) {
        std::fprintf(stderr, "tachora: %s\nTry \"tachora --help\".\n", qPrintable(options.error()));
        return 2;
    }
    // The menu entry passes --data-dir: the per-user data directory instead of the current
    // one, which a menu start does not choose. Entered before the window or the export.
    if (options.dataDir() && options.action() != CommandLine::Action::Help &&
        options.action() != CommandLine::Action::Version) {
        const QString dataDir = DataDir::path();
        QString dataError = DataDir::ensure(dataDir).error();
        if (dataError.isEmpty() && !QDir::setCurrent(dataDir))
            dataError = QStringLiteral("cannot enter the data directory %1").arg(dataDir);
        if (!dataError.isEmpty()) {
            std::fprintf(stderr, "tachora: %s\n", qPrintable(dataError));
            return 1;
        }
    }
    switch (options.action()) {
    case CommandLine::Action::Window:
        return std::nullopt;
    case CommandLine::Action::Help:
        std::fputs(qPrintable(CommandLine::helpText()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s\n", qPrintable(CommandLine::versionText()));
        return 0;
    case CommandLine::Action::ExportCsv: {
        QCoreApplication application(argc, argv);
        NumberFormat::usePointAsDecimalSeparator();
        return exportCsv(options);
    }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    // Decided before the window's application exists: these need no display.
    const CommandLine options = readCommandLine(argc, argv);
    if (const std::optional<int> status = runWithoutWindow(options, argc, argv))
        return *status;

    QApplication application(argc, argv);
    // The application object has just taken the C library's locale from the environment.
    NumberFormat::usePointAsDecimalSeparator();
    QApplication::setApplicationName(QStringLiteral("Tachora"));
    // The window's texts; the command line above keeps its own (English) ones.
    const Translations translations(options.language().value_or(UiLanguage::fromSystem()));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    arguments.removeAll(QStringLiteral("--data-dir")); // entered already
    if (const qsizetype lang = arguments.indexOf(QStringLiteral("--lang")); lang >= 0)
        arguments.remove(lang, 2); // applied already
    const Result<std::optional<Screenshot::Request>> screenshot =
        Screenshot::takeRequest(arguments);
    if (!screenshot) {
        std::fprintf(stderr, "tachora: %s\nTry \"tachora --help\".\n",
                     qPrintable(screenshot.error()));
        return 2;
    }

    std::unique_ptr<Clock> clock(SystemClock::fromEnvironment());
    TachoraApp app(*clock, {QDir::currentPath(), RuntimeDir::path()});

    MainWindow window(app);
    // SIGHUP, SIGINT, SIGQUIT, SIGTERM and every other signal that would end the process
    // (SIGUSR1, SIGALRM, SIGPWR...) close the window as a user would, so the shutdown steps run
    // and the running trip is written; SIGPIPE and SIGXFSZ are ignored. Set before the start-up,
    // which already opens sockets; a signal that comes meanwhile is served once the event
    // loop runs.
    TerminationSignals signals_;
    QObject::connect(&signals_, &TerminationSignals::terminationRequested, &window,
                     [&window] { window.close(); });
    if (app.formCreate(arguments) == TachoraApp::StartResult::SecondInstance)
        return 0;

    if (*screenshot)
        return Screenshot::take(**screenshot, window, app);

    window.show();
    return application.exec();
}
