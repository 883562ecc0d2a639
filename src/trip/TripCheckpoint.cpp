/*
 * Keeps the running trip in one small file. write replaces the file whole with the PendingTrips
 * line of the record, and remove deletes it once the trip ends. read sorts what an earlier run
 * left into none, read, damaged or unreadable. setAside moves a damaged file to a free name.
 */
#include "trip/TripCheckpoint.h"

#include "platform/FileAccess.h"
#include "trip/PendingTrips.h"

#include <QFile>
#include <QFileInfo>

namespace {
// One line and a little: anything longer is no checkpoint of ours.
constexpr qint64 kMaxSize = 4096;
} // namespace

TripCheckpoint::TripCheckpoint(QString filePath) : m_filePath(std::move(filePath)) {}

Result<void> TripCheckpoint::write(const TripRecord& running)
{
    return FileAccess::replaceDurably(m_filePath, PendingTrips::line(running));
}

void TripCheckpoint::remove()
{
    QFile::remove(m_filePath);
}

TripCheckpoint::Content TripCheckpoint::read() const
{
    Content content;
    const QFileInfo info(m_filePath);
    // A dangling symlink counts as present, so it is reported as unreadable rather than passed
    // over as no checkpoint.
    if (!info.exists() && !info.isSymLink())
        return content;
    QFile file(m_filePath);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        content.state = State::Unreadable;
        content.problem = info.isFile() ? file.errorString() : QStringLiteral("not a file");
        return content;
    }
    // Reading one byte past the limit tells an oversized file apart, and marks it damaged, without
    // reading all of it.
    const QByteArray bytes = file.read(kMaxSize + 1);
    const auto record = bytes.size() <= kMaxSize ? PendingTrips::parse(bytes) : std::nullopt;
    if (!record) {
        content.state = State::Damaged;
        return content;
    }
    content.state = State::Read;
    content.record = *record;
    return content;
}

QString TripCheckpoint::setAside() const
{
    QString aside = m_filePath + QStringLiteral(".damaged");
    // Tries ".damaged", then ".damaged-2", ".damaged-3" and so on, with a broken symlink counting
    // as taken; a failed rename returns an empty string.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = m_filePath + QStringLiteral(".damaged-%1").arg(n);
    return QFile::rename(m_filePath, aside) ? aside : QString();
}
