#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

class QSaveFile;

// A file replaced whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only once every byte has been written and synced to the disk, so
// a full disk or an I/O error leaves the old file as it was (or no file), and no temporary
// file behind. Every write goes to the system at once and is checked: a buffered file only
// writes its buffer at the end and may report success even when that write failed.
class DurableFile
{
public:
    explicit DurableFile(const QString& path);
    // Without commit(), the target stays as it was and the temporary file goes.
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    Result<void> open();
    // Every byte, or why not.
    Result<void> write(QByteArrayView bytes);
    // Syncs the bytes written and puts the file in the target's place.
    Result<void> commit();

    // The whole replacement in one call.
    static Result<void> replace(const QString& path, const QByteArray& bytes);

private:
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;
};
