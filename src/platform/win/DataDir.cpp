/*
 * Puts the program's data in a tachora folder under the user's generic data location, with its
 * state file beneath it, and creates that folder on demand.
 */
#include "platform/DataDir.h"

#include <QDir>
#include <QStandardPaths>

// The user's roaming application data.
namespace DataDir {

QString statePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tachora/state"));
}

QString path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tachora"));
}

Result<void> ensure(const QString& dir)
{
    // An empty path means no data location was found.
    if (dir.isEmpty())
        return Failure(QStringLiteral(
            "no data directory: neither XDG_DATA_HOME nor a home directory is known"));
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(dir))
        return Failure(QStringLiteral("cannot create the data directory %1").arg(dir));
    return {};
}

} // namespace DataDir
