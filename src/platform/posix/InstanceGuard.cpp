#include "platform/InstanceGuard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

bool InstanceGuard::isHeld() const
{
    return m_fd >= 0 || m_socket >= 0;
}

InstanceGuard::~InstanceGuard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_socket >= 0)
        ::close(m_socket);
}

namespace {

#ifdef Q_OS_LINUX
// Binds the abstract socket of this user and runtime directory: its fd, -1 when another
// process holds the name, or -2 (errno set) when it cannot be had.
int bindAbstractSocket(const QString& runtimeDir)
{
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(runtimeDir).absoluteFilePath().toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    const QByteArray name = "tachora-instance-" + QByteArray::number(::getuid()) + '-' + key;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // Abstract: the name starts with a zero byte and lives in no directory.
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -2;
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return err == EADDRINUSE ? -1 : -2;
    }
    return fd;
}
#endif

} // namespace

Result<InstanceGuard::Outcome> InstanceGuard::tryAcquire(const QString& runtimeDir,
                                                         bool directoryUsable)
{
    if (isHeld())
        return Outcome::Acquired;
#ifdef Q_OS_LINUX
    const int socket = bindAbstractSocket(runtimeDir);
    if (socket == -1)
        return Outcome::HeldElsewhere;
    if (socket >= 0)
        m_socket = socket;
#endif
    if (!directoryUsable) {
        if (m_socket >= 0)
            return Outcome::Acquired;
        return Failure(QCoreApplication::translate("InstanceGuard",
                                                   "no instance lock: the runtime directory %1 "
                                                   "cannot be used")
                           .arg(runtimeDir));
    }
    const QByteArray path = QFile::encodeName(runtimeDir + QStringLiteral("/instance.lock"));
    // O_CLOEXEC: a child process (a started helper) must not inherit the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 && m_socket >= 0)
        return Outcome::Acquired; // the socket guards alone
    if (fd < 0) {
        return Failure(
            QCoreApplication::translate("InstanceGuard", "cannot open %1: %2")
                .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            // An instance of a build without the socket holds the lock.
            if (m_socket >= 0) {
                ::close(m_socket);
                m_socket = -1;
            }
            return Outcome::HeldElsewhere;
        }
        if (m_socket >= 0)
            return Outcome::Acquired;
        return Failure(
            QCoreApplication::translate("InstanceGuard", "cannot lock %1: %2")
                .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(err))));
    }
    m_fd = fd;
    return Outcome::Acquired;
}
