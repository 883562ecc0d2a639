#include "app/TachoraApp.h"
#include "link/SerialPortDevice.h"
#include "platform/Clock.h"
#include "platform/DataDir.h"
#include "platform/RuntimeDir.h"
#include "platform/TerminationSignals.h"
#include "ui/LayoutScaler.h"
#include "ui/MainWindow.h"
#include "ui/Screenshot.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tachora"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    QString error;
    const std::optional<Screenshot::Request> screenshot = Screenshot::takeRequest(arguments, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "tachora: %s\n%s", qPrintable(error), Screenshot::usage());
        return 2;
    }

    // --data-dir (the menu entry passes it): work in the per-user data directory instead of
    // the current one, which a menu start does not choose.
    if (arguments.removeAll(QStringLiteral("--data-dir")) > 0) {
        const QString dataDir = DataDir::path();
        QString dataError = DataDir::ensure(dataDir);
        if (dataError.isEmpty() && !QDir::setCurrent(dataDir))
            dataError = QStringLiteral("cannot enter the data directory %1").arg(dataDir);
        if (!dataError.isEmpty()) {
            std::fprintf(stderr, "tachora: %s\n", qPrintable(dataError));
            return 1;
        }
    }

    std::unique_ptr<Clock> clock(SystemClock::fromEnvironment());
    TachoraApp app(*clock, {QDir::currentPath(), RuntimeDir::path()});

    MainWindow window(app);
    // SIGHUP, SIGINT, SIGQUIT and SIGTERM close the window as a user would, so the shutdown
    // steps run and the running trip is written; SIGPIPE is ignored. Set before the start-up,
    // which already opens sockets; a signal that comes meanwhile is served once the event
    // loop runs.
    TerminationSignals signals_;
    QObject::connect(&signals_, &TerminationSignals::terminationRequested, &window,
                     [&window] { window.close(); });
    if (app.formCreate(arguments) == TachoraApp::StartResult::SecondInstance)
        return 0;

    if (screenshot)
        return Screenshot::take(*screenshot, window, app);

    window.show();
    return application.exec();
}
