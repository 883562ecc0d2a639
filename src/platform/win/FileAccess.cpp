/*
 * Windows versions of the file checks and writes. No link owner is ever reported, and identity
 * tells only whether a path exists. Writability is judged from Qt's file info. An append is
 * limited by WriteFaults and cut back to its old size when it fails, and replacing a whole file
 * goes to DurableFile.
 */
#include "platform/FileAccess.h"

#include "platform/DiskSync.h"
#include "platform/DurableFile.h"
#include "platform/WriteFaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace FileAccess {

std::optional<QString> foreignLinkOwner(const QString&)
{
    return std::nullopt;
}

std::optional<Identity> identity(const QString& path)
{
    // No inode here: only whether the file is there.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return Identity{};
}

Result<void> writable(const QString& path)
{
    const QFileInfo info(path);
    const QFileInfo dir(info.absolutePath());
    if (!dir.isWritable())
        return Failure(
            QCoreApplication::translate("FileAccess", "the directory %1 cannot be written")
                .arg(QDir::toNativeSeparators(dir.absoluteFilePath())));
    if (info.exists() && !info.isWritable())
        return Failure(QCoreApplication::translate("FileAccess", "the file cannot be written"));
    return {};
}

Result<void> appendDurably(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return Failure(file.errorString());
    // The size before the append, which a failed append is cut back to.
    const qint64 size = file.size();
    // WriteFaults may allow fewer bytes than asked: if 100 are asked and 60 allowed, 60 are
    // written and then undone as if the disk were full.
    const qint64 allowed = WriteFaults::allowed(bytes.size());
    const bool written = file.write(bytes.constData(), allowed) == allowed && file.flush();
    if (!written || allowed < bytes.size()) {
        // A short allowance that wrote cleanly is reported as ENOSPC; otherwise Qt's error is
        // reported.
        const QString error = written ? DiskSync::errorText(ENOSPC) : file.errorString();
        file.resize(size);
        // A file that was empty before the append is removed rather than left empty.
        if (size == 0)
            file.remove();
        return Failure(error);
    }
    return {};
}

Result<void> replaceDurably(const QString& path, const QByteArray& bytes)
{
    return DurableFile::replace(path, bytes);
}

} // namespace FileAccess
