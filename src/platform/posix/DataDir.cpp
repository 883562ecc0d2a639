/*
 * Finds the data and state directories from the XDG variables and the home directory. ensure()
 * creates a data directory readable only by this user.
 */
#include "platform/DataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DataDir {

namespace {

QString homeDir()
{
    // HOME wins; the password entry is consulted only when HOME is empty, and the result is empty
    // when neither is known.
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        const passwd* entry = getpwuid(getuid());
        if (entry && entry->pw_dir)
            home = QFile::decodeName(entry->pw_dir);
    }
    return home;
}

} // namespace
QString statePath()
{
    return resolveState(qEnvironmentVariable("XDG_STATE_HOME"), homeDir());
}

QString path()
{
    return resolve(qEnvironmentVariable("XDG_DATA_HOME"), homeDir());
}

Result<void> ensure(const QString& dir)
{
    if (dir.isEmpty())
        return Failure(QStringLiteral(
            "no data directory: neither XDG_DATA_HOME nor a home directory is known"));
    const QByteArray native = QFile::encodeName(dir);
    const QString parent = QFileInfo(dir).absolutePath();
    // The parents get default modes; only the last component is made private below.
    if (!QDir().mkpath(parent))
        return Failure(QStringLiteral("cannot create the data directory %1: %2 cannot be made")
                           .arg(dir, parent));
    // mkdir rather than mkpath, so an existing entry shows up as EEXIST and is then examined.
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken more than group and other bits.
        if (::chmod(native.constData(), 0700) != 0)
            return Failure(QStringLiteral("cannot set the mode of the data directory %1: %2")
                               .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }
    // Saved because the stat below may overwrite errno.
    const int error = errno;
    struct stat st
    {
    };
    // An existing directory is accepted with its mode as it is; stat follows links, so a link to a
    // directory passes too.
    if (error == EEXIST && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return {};
    if (error == EEXIST)
        return Failure(QStringLiteral("the data directory %1 is not a directory").arg(dir));
    return Failure(QStringLiteral("cannot create the data directory %1: %2")
                       .arg(dir, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace DataDir
