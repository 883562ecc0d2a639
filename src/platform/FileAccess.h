#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the trip log needs of the file system beyond Qt: which file a name stands for, whether
// a file could be written here and why not, and a line appended that is on disk when the call
// returns.
namespace FileAccess {

// The file a name stands for now: another identity (or none) means the file was replaced or
// deleted since.
struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const Identity&) const = default;
};
std::optional<Identity> identity(const QString& path);

// When the name at path is a symbolic link of another user (one planted to have this
// program write or read through it): that user's name (or uid). Nothing otherwise, also for a
// link of this user's own.
std::optional<QString> foreignLinkOwner(const QString& path);

// Whether the file at path could be written or created now, and why not (its directory
// read-only, the file read-only, ...). Asks the file system, so a read-only mount counts even
// for root.
Result<void> writable(const QString& path);

// Appends bytes to the file (created when missing) and syncs it to the disk; a new file's
// directory entry is synced too. All or nothing: a write that fails midway is cut off again,
// and a file the call created is removed again (a full disk leaves no empty file behind).
Result<void> appendDurably(const QString& path, const QByteArray& bytes);

// Replaces the file's content by bytes as one step: a temporary file beside it written and
// synced (the one sync of the call), then renamed over it, so a crash leaves the old content
// or the new one, never a mix. The directory entry is synced too when the file is new. A
// failed call leaves no temporary file.
Result<void> replaceDurably(const QString& path, const QByteArray& bytes);

} // namespace FileAccess
