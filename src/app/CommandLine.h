#pragma once

#include "app/UiLanguage.h"
#include "trip/TripLogFilter.h"

#include <QString>
#include <QStringList>

#include <optional>

// The program's options, read before any window exists, so that --help, --version and
// --export-csv run without a display:
//   tachora [test] [--data-dir] [--lang ru|en]
//           [--screenshot FILE [--page N] [--size WxH] [--delay MS]]
//   tachora [--data-dir] --export-csv FILE [--period all|day|week|month] [--force]
//   tachora --help | --version
// `test` counts only as the first argument (--data-dir and --lang may stand before it). --help wins
// over everything, then --version. Qt's own options for the window (-platform NAME, -style NAME,
// ...) pass untouched. Any other argument is set aside with a warning when the window is to run,
// and refused with --export-csv. The values of the screenshot options are checked by Screenshot.
class CommandLine
{
public:
    enum class Action
    {
        Window,
        Help,
        Version,
        ExportCsv,
    };

    // arguments: without the program's name.
    static CommandLine parse(const QStringList& arguments);

    // Empty when the arguments are good; else what is wrong, for the user (exit status 2).
    QString error() const { return m_error; }
    // One line on what was set aside, for stderr; empty when every argument was taken.
    QString warning() const { return m_warning; }
    // `test` was the first argument: the trace is written.
    bool trace() const { return m_trace; }
    Action action() const { return m_action; }
    QString exportFile() const { return m_exportFile; }
    TripLogFilter::Period period() const { return m_period; }
    bool force() const { return m_force; }
    // --data-dir: work in the per-user data directory (the menu entry passes it).
    bool dataDir() const { return m_dataDir; }
    // --lang: the window's language; none: the system's.
    std::optional<UiLanguage::Language> language() const { return m_language; }

    static QString helpText();
    // "tachora <version>", the version of the CMake project.
    static QString versionText();

private:
    Action m_action = Action::Window;
    QString m_error;
    QString m_warning;
    bool m_trace = false;
    QString m_exportFile;
    TripLogFilter::Period m_period = TripLogFilter::Period::All;
    bool m_force = false;
    bool m_dataDir = false;
    std::optional<UiLanguage::Language> m_language;
};
