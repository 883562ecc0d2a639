#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

// A small file system of its own (tmpfs) for a full disk or a read-only directory; a
// read-only mount holds even for root, who ignores permissions. Mounting needs root: a test
// that needs it is skipped where it cannot mount.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& path) : m_path(path)
    {
#ifdef Q_OS_LINUX
        QDir().mkpath(path);
        m_mounted = ::mount("tmpfs", qPrintable(path), "tmpfs", 0, kOptions) == 0;
#endif
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(qPrintable(m_path), MNT_DETACH);
#endif
    }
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
    bool setReadOnly(bool readOnly)
    {
#ifdef Q_OS_LINUX
        return ::mount("tmpfs", qPrintable(m_path), "tmpfs",
                       MS_REMOUNT | (readOnly ? MS_RDONLY : 0), kOptions) == 0;
#else
        Q_UNUSED(readOnly);
        return false;
#endif
    }
    // Takes every free byte with a file of its own; empty() gives them back.
    void fill()
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            qFatal("cannot create the filler");
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        // The last bytes of a page.
        while (filler.write("x", 1) == 1) {
        }
    }
    void empty()
    {
        QFile::remove(filePath(QStringLiteral("filler")));
    }

private:
    static constexpr const char* kOptions = "size=1m";
    QString m_path;
    bool m_mounted = false;
};
