#include "platform/DiskSync.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DiskSync {

Result<void> syncFile(QFileDevice& file)
{
    return syncDescriptor(file.handle());
}

Result<void> syncDescriptor(int descriptor)
{
    // The data and what reading it back needs (the size); not the times of access.
    if (::fdatasync(descriptor) != 0)
        return Failure(errorText(errno));
    return {};
}

void syncDirectoryOf(const QString& path)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace DiskSync
