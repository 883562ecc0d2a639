#pragma once

#include <QByteArray>
#include <QString>

// A file written whole or not at all: through a temporary file beside the target, which
// replaces the target only once every byte has been written and is on disk, so a full disk
// or an I/O error leaves the old file as it was.
namespace WholeFile {

// Empty when done, else why not (the system's text).
QString write(const QString& path, const QByteArray& bytes);

} // namespace WholeFile
