/*
 * Carries the trip log's file-system calls in two builds: on Unix, POSIX calls on raw descriptors
 * with link checks and explicit syncs of file and directory; elsewhere, QFile and QSaveFile. The
 * write calls return the system's error text on failure and an empty string on success. On Unix,
 * appendDurably and replaceDurably share writeAll and, for a file they create, syncDirectoryOf, so
 * that the new name survives a power cut.
 */
#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileAccess {

#ifdef Q_OS_UNIX

namespace {

// The C library's message, decoded from the local 8-bit encoding.
QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void syncDirectoryOf(const QByteArray& path)
{
    // The directory is opened read-only with O_DIRECTORY only to fsync it. If it cannot be opened,
    // nothing is reported, because the file's own sync has already been done.
    const QByteArray dir = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::optional<QString> foreignLinkOwner(const QString& path)
{
    struct stat st = {};
    // lstat examines the link itself, not its target. A failed lstat, a name that is not a link,
    // or a link owned by the effective user all give nothing.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode) ||
        st.st_uid == ::geteuid())
        return std::nullopt;
    const passwd* owner = ::getpwuid(st.st_uid);
    // A uid with no passwd entry is shown as its number.
    return owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(st.st_uid);
}

std::optional<Identity> identity(const QString& path)
{
    struct stat st = {};
    // stat follows links, so the identity is that of the file finally reached.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Identity{quint64(st.st_dev), quint64(st.st_ino)};
}

QString writeProblem(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QString dirPath = QFileInfo(path).absolutePath();
    // The directory must take new files: the write-ahead log, a file kept aside, a new log.
    if (::access(QFile::encodeName(dirPath).constData(), W_OK | X_OK) != 0)
        return QCoreApplication::translate("FileAccess", "the directory %1 cannot be written (%2)")
            .arg(QDir::toNativeSeparators(dirPath), errorText(errno));
    // ENOENT is no problem, since the file will be created; the directory check above already
    // covers creating it.
    if (::access(file.constData(), W_OK) != 0 && errno != ENOENT)
        return QCoreApplication::translate("FileAccess", "the file cannot be written (%1)")
            .arg(errorText(errno));
    return {};
}

// Writes all of the bytes, across short writes and interruptions; 0 or the errno of the failure.
static int writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A signal interrupted the call before anything was written, so the same write is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes with no error is reported as EIO, so the loop always ends.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

QString appendDurably(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat link = {};
    // lstat makes existed true for any name present, even a link pointing nowhere.
    const bool existed = ::lstat(name.constData(), &link) == 0;
    const bool isLink = existed && S_ISLNK(link.st_mode);
    // Only a link owned by another user is refused; this user's own link is followed.
    if (const std::optional<QString> owner = isLink ? foreignLinkOwner(path) : std::nullopt)
        return QCoreApplication::translate("FileAccess",
                                           "%1 is a symbolic link of another user (%2); it is "
                                           "not followed")
            .arg(QDir::toNativeSeparators(path), *owner);
    // A new file is created exclusively and an existing one opened without following a link
    // that was not there a moment ago: a name planted meanwhile fails instead.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC |
                      (!existed ? O_CREAT | O_EXCL
                       : isLink ? 0
                                : O_NOFOLLOW);
    // Flags by case: a missing name gets O_CREAT|O_EXCL, so a name planted meanwhile makes the
    // open fail; this user's link gets neither, so it is followed; a plain file gets O_NOFOLLOW,
    // so a link swapped in fails. Mode 0644 applies only when the file is created.
    const int fd = ::open(name.constData(), flags, 0644);
    if (fd < 0)
        return errorText(errno);
    struct stat st = {};
    // The size is taken before writing, so a failed write can be cut back to it.
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return errorText(error);
    }
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        // Nothing of this line may stay: the next one would be glued to it.
        if (!existed) {
            ::close(fd);
            ::unlink(name.constData());
        } else {
            // The file is truncated to its size before the write and synced if the truncation
            // worked. The error reported stays that of the write or fsync.
            if (::ftruncate(fd, st.st_size) == 0)
                ::fsync(fd);
            ::close(fd);
        }
        return errorText(error);
    }
    ::close(fd);
    // Only a new directory entry needs the directory synced.
    if (!existed)
        syncDirectoryOf(name);
    return {};
}

QString replaceDurably(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // The temporary name is the path with ".new" appended, in the same directory, so the rename
    // stays within one file system.
    const QByteArray temporary = name + ".new";
    // Whether the target existed is checked before the rename, since this decides the directory
    // sync afterwards.
    const bool existed = ::access(name.constData(), F_OK) == 0;
    // O_EXCL after an unlink: a name planted as a link is never followed.
    ::unlink(temporary.constData());
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errorText(errno);
    int error = writeAll(fd, bytes);
    // fdatasync flushes the data and the metadata needed to read it back, such as the size.
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    // A close error counts only when nothing failed before, so the first error is the one
    // reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // rename puts the new file in the target's place in one step.
    if (error == 0 && ::rename(temporary.constData(), name.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return errorText(error);
    }
    if (!existed)
        syncDirectoryOf(name);
    return {};
}

#else

std::optional<QString> foreignLinkOwner(const QString&)
{
    return std::nullopt;
}

// Every file that is present gets an all-zero Identity, so comparisons tell only presence from
// absence.
std::optional<Identity> identity(const QString& path)
{
    // No inode here: only whether the file is there.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return Identity{};
}

QString writeProblem(const QString& path)
{
    const QFileInfo info(path);
    const QFileInfo dir(info.absolutePath());
    if (!dir.isWritable())
        return QCoreApplication::translate("FileAccess", "the directory %1 cannot be written")
            .arg(QDir::toNativeSeparators(dir.absoluteFilePath()));
    if (info.exists() && !info.isWritable())
        return QCoreApplication::translate("FileAccess", "the file cannot be written");
    return {};
}

QString appendDurably(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return file.errorString();
    // The size before appending, so a failed write can be cut back to it.
    const qint64 size = file.size();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        // The file is cut back to its earlier size. A file that was empty before, whether the call
        // created it or not, is then removed.
        file.resize(size);
        if (size == 0)
            file.remove();
        return error;
    }
    return {};
}

QString replaceDurably(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Without a successful commit, QSaveFile's destructor discards the temporary file and leaves
    // the target as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

#endif

} // namespace FileAccess
