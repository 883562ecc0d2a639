#include "platform/DataDir.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QStandardPaths>
#endif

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

#ifdef Q_OS_UNIX
namespace {

QString homeDir()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        const passwd* entry = getpwuid(getuid());
        if (entry && entry->pw_dir)
            home = QFile::decodeName(entry->pw_dir);
    }
    return home;
}

} // namespace
#endif

QString resolveState(const QString& xdgStateHome, const QString& home)
{
    if (QDir::isAbsolutePath(xdgStateHome))
        return QDir(xdgStateHome).filePath(QStringLiteral("tachora"));
    if (home.isEmpty())
        return {};
    return QDir(home).filePath(QStringLiteral(".local/state/tachora"));
}

QString statePath()
{
#ifndef Q_OS_UNIX
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tachora/state"));
#else
    return resolveState(qEnvironmentVariable("XDG_STATE_HOME"), homeDir());
#endif
}

QString path()
{
#ifndef Q_OS_UNIX
    // Windows: the user's roaming application data.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tachora"));
#else
    return resolve(qEnvironmentVariable("XDG_DATA_HOME"), homeDir());
#endif
}

Result<void> ensure(const QString& dir)
{
    if (dir.isEmpty())
        return Failure(QStringLiteral(
            "no data directory: neither XDG_DATA_HOME nor a home directory is known"));
#ifndef Q_OS_UNIX
    if (!QDir().mkpath(dir))
        return Failure(QStringLiteral("cannot create the data directory %1").arg(dir));
    return {};
#else
    const QByteArray native = QFile::encodeName(dir);
    const QString parent = QFileInfo(dir).absolutePath();
    if (!QDir().mkpath(parent))
        return Failure(QStringLiteral("cannot create the data directory %1: %2 cannot be made")
                           .arg(dir, parent));
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken more than group and other bits.
        if (::chmod(native.constData(), 0700) != 0)
            return Failure(QStringLiteral("cannot set the mode of the data directory %1: %2")
                               .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }
    const int error = errno;
    struct stat st
    {
    };
    if (error == EEXIST && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return {};
    if (error == EEXIST)
        return Failure(QStringLiteral("the data directory %1 is not a directory").arg(dir));
    return Failure(QStringLiteral("cannot create the data directory %1: %2")
                       .arg(dir, QString::fromLocal8Bit(std::strerror(error))));
#endif
}

} // namespace DataDir
