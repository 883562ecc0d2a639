#include "platform/DataDir.h"

#include <QDir>

namespace DataDir {

QString resolve(const QString& xdgDataHome, const QString& home)
{
    // A relative $XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (QDir::isAbsolutePath(xdgDataHome))
        return QDir(xdgDataHome).filePath(QStringLiteral("tachora"));
    if (home.isEmpty())
        return {};
    return QDir(home).filePath(QStringLiteral(".local/share/tachora"));
}

QString resolveState(const QString& xdgStateHome, const QString& home)
{
    if (QDir::isAbsolutePath(xdgStateHome))
        return QDir(xdgStateHome).filePath(QStringLiteral("tachora"));
    if (home.isEmpty())
        return {};
    return QDir(home).filePath(QStringLiteral(".local/state/tachora"));
}

} // namespace DataDir
