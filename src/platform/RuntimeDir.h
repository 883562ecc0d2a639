#pragma once

#include "common/Result.h"

#include <QString>

// The per-user directory for the instance lock and the host socket, private (mode 0700) and
// owned by the user: $TACHORA_RUNTIME_DIR, else $XDG_RUNTIME_DIR/tachora, else
// /tmp/tachora-<uid>. /tmp is shared with every local user, who may take that name first;
// then the private fallback under the home directory ($XDG_CACHE_HOME/tachora/run, else
// ~/.cache/tachora/run) is used, and once it exists it is used from then on, so every
// instance of the user meets the same lock.
namespace RuntimeDir {

// Where the directory is looked for.
struct Places
{
    QString own;         // $TACHORA_RUNTIME_DIR: taken as it is
    QString xdg;         // $XDG_RUNTIME_DIR
    QString sharedTemp;  // /tmp
    QString privateBase; // $XDG_CACHE_HOME, else ~/.cache
};
Places placesOfThisProcess();

// The directory to use; claims the /tmp name (mkdir, which no other user can then take) or
// creates the fallback as needed. When neither can be had, the /tmp name, which ensure()
// then refuses with the reason.
QString resolve(const Places& places);
QString path();

// Creates the directory if needed and makes sure it is ours and private.
Result<void> ensure(const QString& dir);

} // namespace RuntimeDir
