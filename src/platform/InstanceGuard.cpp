/*
 * Takes the single-instance lock on Unix with flock on a file in the runtime directory. The locked
 * descriptor stays in m_fd for the guard's lifetime, and closing it in the destructor releases the
 * lock.
 */
#include "platform/InstanceGuard.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceGuard::~InstanceGuard()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<InstanceGuard::Outcome> InstanceGuard::tryAcquire(const QString& runtimeDir)
{
    // A second call on a guard already held succeeds without opening the file again.
    if (m_fd >= 0)
        return Outcome::Acquired;
    const QByteArray path = QFile::encodeName(runtimeDir + QStringLiteral("/instance.lock"));
    // O_CLOEXEC: a child process (a started helper) must not inherit the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Failure(
            QCoreApplication::translate("InstanceGuard", "cannot open %1: %2")
                .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno))));
    }
    // LOCK_NB returns at once. EWOULDBLOCK means another process holds the lock; any other error
    // is a failure. The descriptor is closed in both cases.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return Outcome::HeldElsewhere;
        return Failure(
            QCoreApplication::translate("InstanceGuard", "cannot lock %1: %2")
                .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(err))));
    }
    m_fd = fd;
    return Outcome::Acquired;
}
