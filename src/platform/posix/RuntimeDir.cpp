#include "platform/RuntimeDir.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RuntimeDir {

namespace {

// A directory itself (not a link to one) that belongs to this user.
bool isOwnDirectory(const QString& dir)
{
    struct stat st
    {
    };
    return lstat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == getuid();
}

QString homeDirectory()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

QString fallbackOf(const Places& places)
{
    if (places.privateBase.isEmpty())
        return {};
    return QDir(places.privateBase).filePath(QStringLiteral("tachora/run"));
}

} // namespace

Places placesOfThisProcess()
{
    Places places;
    places.own = qEnvironmentVariable("TACHORA_RUNTIME_DIR");
    places.xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    places.sharedTemp = QStringLiteral("/tmp");
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (QDir::isAbsolutePath(cache))
        places.privateBase = cache;
    else if (const QString home = homeDirectory(); !home.isEmpty())
        places.privateBase = QDir(home).filePath(QStringLiteral(".cache"));
    return places;
}

QString resolve(const Places& places)
{
    if (!places.own.isEmpty())
        return places.own;
    if (!places.xdg.isEmpty())
        return places.xdg + QStringLiteral("/tachora");

    const QString shared = QStringLiteral("%1/tachora-%2").arg(places.sharedTemp).arg(getuid());
    const QString fallback = fallbackOf(places);
    // Once the name in /tmp was taken from us, the fallback stays: whoever took it could give
    // it up again, and a later instance must not then lock elsewhere than the running one.
    if (!fallback.isEmpty() && isOwnDirectory(fallback))
        return fallback;
    // mkdir either makes the name ours or fails because it exists; only then is its owner
    // looked at.
    if (::mkdir(QFile::encodeName(shared).constData(), 0700) == 0 || isOwnDirectory(shared))
        return shared;
    if (!fallback.isEmpty() && ensure(fallback).ok())
        return fallback;
    return shared;
}

QString path()
{
    return resolve(placesOfThisProcess());
}

Result<void> ensure(const QString& dir)
{
    const QByteArray native = QFile::encodeName(dir);
    if (!QDir().mkpath(dir))
        return Failure(
            QCoreApplication::translate("RuntimeDir", "cannot create the runtime directory %1")
                .arg(dir));
    struct stat st
    {
    };
    if (lstat(native.constData(), &st) != 0)
        return Failure(
            QCoreApplication::translate("RuntimeDir", "cannot inspect the runtime directory %1: %2")
                .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return Failure(QCoreApplication::translate(
                           "RuntimeDir", "the runtime directory %1 is not a directory of this user")
                           .arg(dir));
    if ((st.st_mode & 0777) != 0700 && chmod(native.constData(), 0700) != 0)
        return Failure(QCoreApplication::translate("RuntimeDir",
                                                   "cannot make the runtime directory %1 private")
                           .arg(dir));
    return {};
}

} // namespace RuntimeDir
