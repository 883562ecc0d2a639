#include "platform/DiskSync.h"

#include <QFileDevice>

#include <cstring>

// Qt opens files here by a system handle of its own, not a descriptor, and writes them
// unbuffered through to the system: there is nothing more to ask for by descriptor, and a
// directory entry is not synced apart from its file.
namespace DiskSync {

Result<void> syncFile(QFileDevice&)
{
    return {};
}

Result<void> syncDescriptor(int)
{
    return {};
}

void syncDirectoryOf(const QString&) {}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace DiskSync
