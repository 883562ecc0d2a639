#include "platform/FileAccess.h"

#include "platform/DiskSync.h"
#include "platform/WriteFaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileAccess {

namespace {

using DiskSync::errorText;

// Writes all of the bytes, across short writes and interruptions; 0 or the errno of the
// failure.
int writeAll(int fd, const QByteArray& bytes)
{
    const qint64 allowed = WriteFaults::allowed(bytes.size());
    qsizetype done = 0;
    while (done < allowed) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(allowed - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return allowed < bytes.size() ? ENOSPC : 0;
}

// Every byte written and synced, or why not.
Result<void> writeDurably(int fd, const QByteArray& bytes)
{
    if (const int error = writeAll(fd, bytes); error != 0)
        return Failure(errorText(error));
    return DiskSync::syncDescriptor(fd);
}

} // namespace

std::optional<QString> foreignLinkOwner(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode) ||
        st.st_uid == ::geteuid())
        return std::nullopt;
    const passwd* owner = ::getpwuid(st.st_uid);
    return owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(st.st_uid);
}

std::optional<Identity> identity(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Identity{quint64(st.st_dev), quint64(st.st_ino)};
}

Result<void> writable(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QString dirPath = QFileInfo(path).absolutePath();
    // The directory must take new files: the write-ahead log, a file kept aside, a new log.
    if (::access(QFile::encodeName(dirPath).constData(), W_OK | X_OK) != 0)
        return Failure(
            QCoreApplication::translate("FileAccess", "the directory %1 cannot be written (%2)")
                .arg(QDir::toNativeSeparators(dirPath), errorText(errno)));
    if (::access(file.constData(), W_OK) != 0 && errno != ENOENT)
        return Failure(QCoreApplication::translate("FileAccess", "the file cannot be written (%1)")
                           .arg(errorText(errno)));
    return {};
}

Result<void> appendDurably(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat link = {};
    const bool existed = ::lstat(name.constData(), &link) == 0;
    const bool isLink = existed && S_ISLNK(link.st_mode);
    if (const std::optional<QString> owner = isLink ? foreignLinkOwner(path) : std::nullopt)
        return Failure(QCoreApplication::translate("FileAccess",
                                                   "%1 is a symbolic link of another user (%2); "
                                                   "it is not followed")
                           .arg(QDir::toNativeSeparators(path), *owner));
    // A new file is created exclusively and an existing one opened without following a link
    // that was not there a moment ago: a name planted meanwhile fails instead.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC |
                      (!existed ? O_CREAT | O_EXCL
                       : isLink ? 0
                                : O_NOFOLLOW);
    const int fd = ::open(name.constData(), flags, 0644);
    if (fd < 0)
        return Failure(errorText(errno));
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Failure(errorText(error));
    }
    if (Result<void> written = writeDurably(fd, bytes); !written) {
        // Nothing of this line may stay: the next one would be glued to it.
        if (!existed) {
            ::close(fd);
            ::unlink(name.constData());
        } else {
            if (::ftruncate(fd, st.st_size) == 0)
                static_cast<void>(DiskSync::syncDescriptor(fd));
            ::close(fd);
        }
        return written;
    }
    ::close(fd);
    if (!existed)
        DiskSync::syncDirectoryOf(path);
    return {};
}

Result<void> replaceDurably(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray temporary = name + ".new";
    const bool existed = ::access(name.constData(), F_OK) == 0;
    // O_EXCL after an unlink: a name planted as a link is never followed.
    ::unlink(temporary.constData());
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return Failure(errorText(errno));
    Result<void> done = writeDurably(fd, bytes);
    if (::close(fd) != 0 && done)
        done = Failure(errorText(errno));
    if (done && ::rename(temporary.constData(), name.constData()) != 0)
        done = Failure(errorText(errno));
    if (!done) {
        ::unlink(temporary.constData());
        return done;
    }
    if (!existed)
        DiskSync::syncDirectoryOf(path);
    return {};
}

} // namespace FileAccess
