/*
 * Handles the screenshot mode. takeRequest strips the screenshot options from the command line and
 * checks them. take then sizes and shows the main window, waits for the layout and the readings,
 * switches to the requested page and saves a PNG of the window. take indexes a five-entry table
 * with the page, so it relies on takeRequest having limited the page to 0 to 4.
 */
#include "ui/Screenshot.h"

#include "app/TachoraApp.h"
#include "display/DisplayState.h"
#include "display/Navigation.h"
#include "ui/LayoutScaler.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace Screenshot {

// Each option is looked up once: its first occurrence and value leave the list, and a repeated one
// stays behind. A later bad option overwrites an earlier error, so only the last message is
// returned; for example, --page 7 --delay -1 fails with the delay message.
Result<std::optional<Request>> takeRequest(QStringList& arguments)
{
    QString error;
    const qsizetype at = arguments.indexOf(QStringLiteral("--screenshot"));
    if (at < 0)
        return std::optional<Request>();
    Request request;
    auto value = [&](const QString& option) -> std::optional<QString> {
        const qsizetype i = arguments.indexOf(option);
        if (i < 0)
            return std::nullopt;
        if (i + 1 >= arguments.size()) {
            error = option + QStringLiteral(" needs a value");
            return std::nullopt;
        }
        const QString v = arguments.at(i + 1);
        arguments.remove(i, 2);
        return v;
    };
    if (const auto file = value(QStringLiteral("--screenshot")))
        request.file = *file;
    if (const auto page = value(QStringLiteral("--page"))) {
        bool ok = false;
        request.page = page->toInt(&ok);
        if (!ok || request.page < 0 || request.page > 4)
            error = QStringLiteral("--page takes 0 to 4");
    }
    if (const auto size = value(QStringLiteral("--size"))) {
        // "1920x1080" splits into two numbers, while "800" or "800x" leaves okW or okH false and
        // fails, as does any side under 100.
        const QStringList wh = size->split(QLatin1Char('x'));
        bool okW = false, okH = false;
        if (wh.size() == 2)
            request.size = QSize(wh[0].toInt(&okW), wh[1].toInt(&okH));
        if (!okW || !okH || request.size.width() < 100 || request.size.height() < 100)
            error = QStringLiteral("--size takes WIDTHxHEIGHT, e.g. 1920x1080");
    }
    if (const auto delay = value(QStringLiteral("--delay"))) {
        bool ok = false;
        request.delayMs = delay->toInt(&ok);
        if (!ok || request.delayMs < 0)
            error = QStringLiteral("--delay takes milliseconds");
    }
    if (request.file.isEmpty() && error.isEmpty())
        error = QStringLiteral("--screenshot needs a file name");
    if (!error.isEmpty())
        return Failure(error);
    return std::optional<Request>(request);
}

int take(const Request& request, MainWindow& window, TachoraApp& app)
{
    window.resize(request.size);
    window.show();
    // Let the layout fit the size (the scaler's timer), and the readings come in.
    QEventLoop loop;
    QTimer::singleShot(LayoutScaler::kTimerSizeMs + 100 + request.delayMs, &loop,
                       &QEventLoop::quit);
    loop.exec();
    // A timer still pending after the wait means the layout is not fitted yet, so its slot is run
    // now rather than letting the grab catch the old layout.
    if (window.scaler().timerSize().isActive())
        window.scaler().TimerSizeTimer();

    static const Navigation::Place kPlaceOfPage[] = {
        Navigation::Place::Main, Navigation::Place::Sensors, Navigation::Place::Statistics,
        Navigation::Place::Settings, Navigation::Place::Fuel};
    app.navigation().click(kPlaceOfPage[request.page]);
    QApplication::processEvents();

    // The window is closed whether or not the save worked; only the exit code, 0 or 1, differs.
    const bool saved = window.grab().save(request.file, "PNG");
    window.close();
    if (!saved) {
        std::fprintf(stderr, "tachora: cannot write %s\n", qPrintable(request.file));
        return 1;
    }
    return 0;
}

} // namespace Screenshot
