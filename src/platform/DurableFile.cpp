/*
 * Writes a file through a QSaveFile opened unbuffered, so each write reaches the system at once.
 * The calls go in order: open, then write as often as needed, then commit. Commit flushes, syncs,
 * compares the file's size with m_written (the total of bytes accepted) and only then renames the
 * file over the target.
 */
#include "platform/DurableFile.h"

#include "platform/DiskSync.h"
#include "platform/WriteFaults.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cerrno>

DurableFile::DurableFile(const QString& path) : m_file(std::make_unique<QSaveFile>(path)) {}

DurableFile::~DurableFile() = default;

Result<void> DurableFile::open()
{
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failure(m_file->errorString());
    return {};
}

Result<void> DurableFile::write(QByteArrayView bytes)
{
    // allowed caps how many of the bytes are written. When it is below the full size, the allowed
    // part is written and the rest is reported as a full disk.
    const qint64 allowed = WriteFaults::allowed(bytes.size());
    for (qint64 done = 0; done < allowed;) {
        const qint64 written = m_file->write(bytes.data() + done, allowed - done);
        // A write of zero bytes also counts as a failure, so the loop cannot spin without
        // progress.
        if (written <= 0)
            return Failure(m_file->errorString());
        done += written;
        m_written += written;
    }
    if (allowed < bytes.size())
        return Failure(DiskSync::errorText(ENOSPC));
    return {};
}

Result<void> DurableFile::commit()
{
    if (!m_file->flush() || m_file->error() != QFileDevice::NoError)
        return Failure(m_file->errorString());
    if (Result<void> synced = DiskSync::syncFile(*m_file); !synced)
        return synced;
    // A size other than the bytes counted means the system accepted bytes that the file does not
    // hold.
    if (const qint64 size = m_file->size(); size != m_written)
        return Failure(
            QCoreApplication::translate("DurableFile", "only %1 of %2 bytes were written")
                .arg(size)
                .arg(m_written));
    if (!m_file->commit())
        return Failure(m_file->errorString());
    return {};
}

Result<void> DurableFile::replace(const QString& path, const QByteArray& bytes)
{
    // On any early return, the local object's destructor drops the temporary file without touching
    // the target.
    DurableFile file(path);
    if (Result<void> done = file.open(); !done)
        return done;
    if (Result<void> done = file.write(bytes); !done)
        return done;
    return file.commit();
}
