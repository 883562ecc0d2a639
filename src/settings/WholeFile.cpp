#include "settings/WholeFile.h"

#include <QCoreApplication>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

QString WholeFile::write(const QString& path, const QByteArray& bytes)
{
    // Every write goes to the system at once and is checked: a buffered QSaveFile only writes
    // its buffer at commit() and reports success even when that write failed. An uncommitted
    // QSaveFile removes its temporary file when it goes.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return file.errorString();
        done += written;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return file.errorString();
#ifdef Q_OS_UNIX
    // Some file systems report a lack of space or an I/O error only when the data is synced.
    if (::fsync(file.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
#endif
    if (const qint64 size = file.size(); size != bytes.size())
        return QCoreApplication::translate("SettingsFile", "only %1 of %2 bytes were written")
            .arg(size)
            .arg(bytes.size());
    if (!file.commit())
        return file.errorString();
    return {};
}
