#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

// A small file system of its own (a 1 MiB tmpfs) for a full disk. Mounting needs root: a test
// that needs it is skipped where it cannot mount.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& path) : m_path(path)
    {
#ifdef Q_OS_LINUX
        QDir().mkpath(path);
        m_mounted = ::mount("tmpfs", qPrintable(path), "tmpfs", 0, "size=1m") == 0;
#endif
    }
    ~SmallDisk()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(qPrintable(m_path), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const
    {
        return m_mounted;
    }
    QString filePath(const QString& name) const
    {
        return m_path + u'/' + name;
    }
    QStringList entries() const
    {
        return QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QString m_path;
    bool m_mounted = false;
};
