#pragma once

#include "common/Result.h"

#include <QString>

// The per-user data directory the program works in when it is started from the menu
// (--data-dir): $XDG_DATA_HOME/tachora when that is an absolute path, else
// ~/.local/share/tachora. A menu start has no meaningful current directory (often / or the
// home directory), so the settings, the trip log and the traces need a place of their own.
namespace DataDir {

// The directory for the given $XDG_DATA_HOME and home directory; empty when neither gives one.
QString resolve(const QString& xdgDataHome, const QString& home);
QString path();

// The per-user state directory's place for the program: $XDG_STATE_HOME/tachora when that is
// an absolute path, else ~/.local/state/tachora (on Windows the local application data).
// Ended trips and the running trip's checkpoint go there when the working directory cannot
// take them.
QString resolveState(const QString& xdgStateHome, const QString& home);
QString statePath();

// Creates the directory (mode 0700, its parents as the umask says) unless it exists; one that
// exists keeps its mode. Fails when the directory is not there afterwards.
Result<void> ensure(const QString& dir);

} // namespace DataDir
