/*
 * Turns the program's arguments into a CommandLine: help, version, the window with its trace,
 * language and data-directory choices, or a CSV export with its file, period and force flag. Help
 * and version win wherever they stand. Qt's own window options are passed over with their values.
 * Every other argument this program does not take is set aside with a reason: for the window the
 * reasons become only a warning, but with --export-csv the first one becomes the error. The export
 * also refuses test, --screenshot, an empty file name and an unknown period. helpText and
 * versionText return fixed text.
 */
#include "app/CommandLine.h"

#include <utility>

#include <optional>

#ifndef TACHORA_VERSION
#error "TACHORA_VERSION comes from the CMake project's version"
#endif

namespace {

// Options of the window that Qt reads itself, by their name after the dashes (Qt takes one
// dash or two); these take a value, as the next argument or after "=".
const QStringList kQtOptionsWithValue = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("session"),
    QStringLiteral("name"),
    QStringLiteral("title"),
};
// Qt options without a value, so the argument after them is never skipped.
const QStringList kQtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),
};

// Matched as whole arguments, so "--page=2" is not one of them and is reported as an unknown
// option.
const QStringList kScreenshotOptions = {
    QStringLiteral("--screenshot"),
    QStringLiteral("--page"),
    QStringLiteral("--size"),
    QStringLiteral("--delay"),
};

// The name of a Qt option without its dashes and value; empty for anything else.
QString qtOptionName(const QString& argument)
{
    // "-platform=xcb" and "--platform" both give "platform"; "--data-dir" or a plain word gives an
    // empty string.
    if (!argument.startsWith(u'-'))
        return {};
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    name = name.section(u'=', 0, 0);
    return kQtOptionsWithValue.contains(name) || kQtFlags.contains(name) ? name : QString();
}

std::optional<TripLogFilter::Period> periodFromText(const QString& text)
{
    // Only these exact lower-case words are accepted; "Month" gives no period.
    if (text == QLatin1String("all"))
        return TripLogFilter::Period::All;
    if (text == QLatin1String("day"))
        return TripLogFilter::Period::Day;
    if (text == QLatin1String("week"))
        return TripLogFilter::Period::Week;
    if (text == QLatin1String("month"))
        return TripLogFilter::Period::Month;
    return std::nullopt;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    // Checked anywhere in the list before parsing, so "--export-csv --help" prints help.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        line.m_action = Action::Help;
        return line;
    }
    if (arguments.contains(QStringLiteral("--version"))) {
        line.m_action = Action::Version;
        return line;
    }

    // A front-end may start the window with arguments of its own: what is not an option of this
    // program is set aside with a word on stderr. The export, a command of its own, and the
    // screenshot's values are checked strictly.
    const bool exporting = arguments.contains(QStringLiteral("--export-csv"));
    const bool screenshot = arguments.contains(QStringLiteral("--screenshot"));
    QStringList ignored; // why each set-aside argument was not taken
    // The period text is checked only after the loop, and only when exporting.
    std::optional<QString> period;
    // `test` is the first argument the program itself sees: Qt's own options, --data-dir and
    // --lang are taken out before the window reads the arguments, so they may stand before it.
    bool first = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (const QString qt = qtOptionName(argument); !qt.isEmpty()) {
            // With the value in a separate argument, that argument is skipped; "-style=fusion"
            // carries its own. A Qt option as the last argument just moves i past the end.
            if (kQtOptionsWithValue.contains(qt) && !argument.contains(u'='))
                ++i;
            continue;
        }
        // --data-dir, --lang and Qt options continue before `first` is cleared, so they may
        // precede test.
        if (argument == QLatin1String("--data-dir")) {
            line.m_dataDir = true;
            continue;
        }
        // The next argument is taken as the value whatever it looks like, so "--lang --data-dir"
        // tries "--data-dir" as a language.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--lang")) {
            if (!hasValue) {
                ignored << QStringLiteral("--lang needs a value");
                continue;
            }
            const QString value = arguments.at(++i);
            line.m_language = UiLanguage::fromOption(value);
            if (!line.m_language)
                ignored << QStringLiteral("--lang takes ru or en, not \"%1\"").arg(value);
            continue;
        }
        // Whichever argument reaches this point first clears the flag, whether or not it is test,
        // so a later test is set aside.
        const bool wasFirst = std::exchange(first, false);
        if (wasFirst && argument == QLatin1String("test")) {
            line.m_trace = true;
            continue;
        }
        if (kScreenshotOptions.contains(argument)) {
            // Its values are Screenshot's to check.
            if (hasValue)
                ++i;
            // Only --page, --size and --delay are reported without --screenshot; the value after
            // each has already been skipped.
            if (!screenshot && argument != QLatin1String("--screenshot"))
                ignored << QStringLiteral("%1 goes with --screenshot").arg(argument);
        } else if (argument == QLatin1String("--export-csv") ||
                   argument == QLatin1String("--period")) {
            if (!hasValue) {
                ignored << QStringLiteral("%1 needs a value").arg(argument);
                continue;
            }
            const QString value = arguments.at(++i);
            if (argument == QLatin1String("--export-csv"))
                line.m_exportFile = value;
            else
                period = value;
            // The value is consumed even when it is only reported, so it is not read as an
            // argument of its own.
            if (!exporting)
                ignored << QStringLiteral("%1 goes with --export-csv").arg(argument);
        } else if (argument == QLatin1String("--force")) {
            line.m_force = true;
            if (!exporting)
                ignored << QStringLiteral("%1 goes with --export-csv").arg(argument);
        } else if (argument == QLatin1String("test")) {
            ignored << QStringLiteral("test counts only as the first argument");
        } else if (argument.startsWith(u'-')) {
            ignored << QStringLiteral("unknown option %1").arg(argument);
        } else {
            ignored << QStringLiteral("unexpected argument %1").arg(argument);
        }
    }

    // Records the error and returns the line as it stands; on this path m_action is never set to
    // ExportCsv.
    const auto fail = [&line](const QString& error) {
        line.m_error = error;
        return line;
    };
    // Without an export the parse never fails: set-aside arguments only fill the warning.
    if (!exporting) {
        if (!ignored.isEmpty())
            line.m_warning = QStringLiteral("ignored: ") + ignored.join(QStringLiteral("; "));
        return line;
    }
    // Only the first reason is reported, in the order the arguments came.
    if (!ignored.isEmpty())
        return fail(ignored.first());
    if (line.m_trace || screenshot)
        return fail(QStringLiteral("--export-csv runs without the window: it takes neither "
                                   "test nor --screenshot"));
    // Reached with --export-csv "" given explicitly, since a missing value was already caught in
    // the loop.
    if (line.m_exportFile.isEmpty())
        return fail(QStringLiteral("--export-csv needs a file name"));
    if (period) {
        const auto p = periodFromText(*period);
        if (!p)
            return fail(
                QStringLiteral("--period takes all, day, week or month, not \"%1\"").arg(*period));
        line.m_period = *p;
    }
    line.m_action = Action::ExportCsv;
    return line;
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "usage: tachora [test] [--data-dir] [--lang ru|en]\n"
        "               [--screenshot FILE [--page N] [--size WxH] [--delay MS]]\n"
        "       tachora [--data-dir] --export-csv FILE [--period all|day|week|month] [--force]\n"
        "       tachora --help | --version\n"
        "\n"
        "Without options the window opens; its files are in the working directory. Arguments\n"
        "that are not options of tachora are ignored with a word on stderr (a front-end may\n"
        "start it with its own); only --export-csv and --screenshot check their options.\n"
        "\n"
        "  test                 (first argument) write a trace file ddmmyy_hhmmss.tst\n"
        "  --data-dir           work in ~/.local/share/tachora ($XDG_DATA_HOME/tachora), made\n"
        "                       private if new, instead of the current directory (the menu\n"
        "                       entry starts the program so)\n"
        "  --lang ru|en         the window's language: Russian or English (default: the\n"
        "                       system's, Russian for ru and for the C or POSIX locale,\n"
        "                       English for any other)\n"
        "  --screenshot FILE    render the window to a PNG file and end\n"
        "  --page N             the page to render, 0 to 4 (default 0)\n"
        "  --size WxH           the window size to render at (default 876x440)\n"
        "  --delay MS           wait this long before rendering (default 0)\n"
        "  --export-csv FILE    write the trips of Tachora.cds in the working directory to\n"
        "                       FILE as CSV and end, without a window; the log is only read\n"
        "  --period PERIOD      the trips to write: all (default), day (today), week (the\n"
        "                       last 7 days) or month (the last 30 days)\n"
        "  --force              replace FILE if it exists (without it, an existing FILE is\n"
        "                       left alone and the export fails)\n"
        "  --version            print the version and end\n"
        "  -h, --help           print this help and end\n"
        "\n"
        "Exit status: 0 done, 1 the export failed, 2 a wrong option of the export or the\n"
        "screenshot.\n");
}

QString CommandLine::versionText()
{
    // The version macro is pasted into the literal, so it has to be a string literal; the #error
    // above stops a build without it.
    return QStringLiteral("tachora " TACHORA_VERSION);
}
