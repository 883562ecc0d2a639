#pragma once

#include "common/Result.h"

#include <QString>

class QFileDevice;

// Bytes written that are on the disk when the call returns, not only in the system's cache:
// the one place that asks the system for it.
namespace DiskSync {

// Syncs the open file's data (and its size). Some file systems report a lack of space or an
// I/O error only here, so a write is not done before this succeeds.
Result<void> syncFile(QFileDevice& file);
// The same for a file descriptor of the system's own (POSIX only; elsewhere a success).
Result<void> syncDescriptor(int descriptor);
// Syncs the directory holding path, so that a file new there survives a power cut. Best
// effort: a directory that cannot be synced leaves the file's own sync standing.
void syncDirectoryOf(const QString& path);
// The system's text for an error number ("No space left on device").
QString errorText(int error);

} // namespace DiskSync
