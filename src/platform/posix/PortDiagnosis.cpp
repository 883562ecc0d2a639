/*
 * Explains why a serial device could not be opened. describeOpenFailure() first stats the path to
 * tell a missing node or a wrong file type, then opens the device itself to get a precise errno.
 * It falls back to holders() when the device opens here but was refused elsewhere. holders() finds
 * the processes using the device by scanning each process's open descriptors under /proc and
 * reading UUCP-style lock files.
 */
#include "platform/PortDiagnosis.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PortDiagnosis {

namespace {

QString modeText(mode_t mode)
{
    // For example, 020660 gives "crw-rw----"; every type other than a character device shows as
    // "-".
    QString text = S_ISCHR(mode) ? QStringLiteral("c") : QStringLiteral("-");
    const char* letters = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) ? QLatin1Char(letters[bit]) : QLatin1Char('-');
    return text;
}

QString processName(const QString& pid)
{
    // An unreadable comm file (process gone, or not permitted) gives an empty name, so
    // describeProcess() shows the bare pid.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

QString describeProcess(const QString& pid)
{
    const QString name = processName(pid);
    return name.isEmpty() ? pid : QStringLiteral("%1 (%2)").arg(pid, name);
}

bool processLives(pid_t pid)
{
    // Signal 0 sends nothing; EPERM still means the process exists but belongs to another user.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}
} // namespace

QStringList holders(const QString& device)
{
    QStringList found;
    struct stat target
    {
    };
    // A path that is not a character device yields an empty list.
    if (::stat(QFile::encodeName(device).constData(), &target) != 0 || !S_ISCHR(target.st_mode))
        return found;
    const QString self = QString::number(::getpid());
    const QStringList pids =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        // Skips this process and the non-numeric /proc entries.
        if (pid == self || pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
        const QStringList fds =
            QDir(fdDir).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            struct stat st
            {
            };
            // stat follows the descriptor link to the device, and the device numbers are compared
            // rather than paths, so an alias such as a by-id link matches the same port.
            if (::stat(QFile::encodeName(fdDir + QLatin1Char('/') + fd).constData(), &st) == 0 &&
                S_ISCHR(st.st_mode) && st.st_rdev == target.st_rdev) {
                found << describeProcess(pid);
                // One entry per process, however many descriptors it holds on the device.
                break;
            }
        }
    }
    // The serial port class of other programs locks the device with "LCK..<name>" files.
    const QString lockName = QStringLiteral("LCK..") + QFileInfo(device).fileName();
    for (const char* dir : {"/var/lock", "/run/lock", "/tmp"}) {
        QFile lock(QFile::decodeName(dir) + QLatin1Char('/') + lockName);
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        // The lock holds the pid as text: "  4321\n" gives 4321, while other content leaves ok
        // false and the file is skipped.
        const qint64 pid = QString::fromLatin1(lock.readLine()).trimmed().toLongLong(&ok);
        const QString text = QString::number(pid);
        // A stale lock of a dead process, this process's own lock, and a process already found in
        // /proc are left out.
        if (ok && text != self && processLives(pid_t(pid)) &&
            !found.contains(describeProcess(text)))
            found << describeProcess(text);
    }
    return found;
}

QString describeOpenFailure(const QString& device, const QString& systemError)
{
    const QByteArray path = QFile::encodeName(device);
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return QCoreApplication::translate("PortDiagnosis", "Serial port %1 does not exist. %2")
                .arg(device, presentDevices());
        return QCoreApplication::translate("PortDiagnosis", "Serial port %1: %2")
            .arg(device, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISDIR(st.st_mode))
        return QCoreApplication::translate("PortDiagnosis",
                                           "%1 is a directory, not a serial device. %2")
            .arg(device, presentDevices());
    if (!S_ISCHR(st.st_mode))
        return QCoreApplication::translate("PortDiagnosis", "%1 is a file, not a serial device. %2")
            .arg(device, presentDevices());

    // O_NONBLOCK keeps open from waiting for a modem line; O_NOCTTY keeps the port from becoming
    // this process's controlling terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // The advice gets the owner, the group and the mode of the node and this user's name, or
        // "$USER" when the uid has no password entry.
        if (error == EACCES || error == EPERM) {
            const group* g = ::getgrgid(st.st_gid);
            const QString groupName =
                g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
            const passwd* o = ::getpwuid(st.st_uid);
            const QString owner =
                o ? QString::fromLocal8Bit(o->pw_name) : QString::number(st.st_uid);
            const passwd* p = ::getpwuid(::getuid());
            return permissionAdvice(device, owner, groupName, modeText(st.st_mode),
                                    p ? QString::fromLocal8Bit(p->pw_name)
                                      : QStringLiteral("$USER"));
        }
        if (error == EBUSY) {
            const QStringList held = holders(device);
            return held.isEmpty()
                       ? QCoreApplication::translate(
                             "PortDiagnosis",
                             "Serial port %1 is busy: another program has it open.")
                             .arg(device)
                       : QCoreApplication::translate(
                             "PortDiagnosis", "Serial port %1 is busy: it is open in process %2.")
                             .arg(device, held.join(QStringLiteral(", ")));
        }
        // The node exists but no driver or hardware answers behind it.
        if (error == EIO || error == ENXIO || error == ENODEV)
            return QCoreApplication::translate("PortDiagnosis",
                                               "Serial port %1 has no device behind it. %2")
                .arg(device, presentDevices());
        return QCoreApplication::translate("PortDiagnosis", "Serial port %1: %2")
            .arg(device, QString::fromLocal8Bit(std::strerror(error)));
    }
    // A character device that opens but is no terminal, such as /dev/null, cannot be a serial
    // port.
    const bool terminal = ::isatty(fd);
    ::close(fd);
    if (!terminal)
        return QCoreApplication::translate("PortDiagnosis", "%1 is not a serial device. %2")
            .arg(device, presentDevices());
    // It opens here, so the serial port class refused it for a lock: another program holds it.
    const QStringList held = holders(device);
    if (!held.isEmpty())
        return QCoreApplication::translate("PortDiagnosis",
                                           "Serial port %1 is busy: it is open in process %2.")
            .arg(device, held.join(QStringLiteral(", ")));
    // No cause found here: the caller's own error text is returned unchanged.
    return systemError;
}

} // namespace PortDiagnosis
