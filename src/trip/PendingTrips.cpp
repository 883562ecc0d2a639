#include "trip/PendingTrips.h"

#include "platform/FileAccess.h"

#include <QFile>

namespace {

constexpr QByteArrayView kFormatTag = "T1";
constexpr qsizetype kFieldCount = 14; // the tag, twelve fields, the checksum

QByteArray timeText(const std::optional<QTime>& time)
{
    return time && time->isValid() ? time->toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1()
                                   : QByteArray();
}

QByteArray realText(const std::optional<double>& value)
{
    return value ? QByteArray::number(*value, 'g', 17) : QByteArray();
}

QByteArray checksum(QByteArrayView text)
{
    return QByteArray::number(qChecksum(text), 16).rightJustified(4, '0');
}

// Each reader gives false when its text is neither empty nor a value of its type.
bool readDate(QByteArrayView text, std::optional<QDate>& out)
{
    if (text.isEmpty())
        return true;
    const QDate d = QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    if (!d.isValid() || text.size() != 10)
        return false;
    out = d;
    return true;
}

bool readTime(QByteArrayView text, std::optional<QTime>& out)
{
    if (text.isEmpty())
        return true;
    const QTime t = QTime::fromString(QString::fromLatin1(text), QStringLiteral("HH:mm:ss.zzz"));
    if (!t.isValid())
        return false;
    out = t;
    return true;
}

bool readInteger(QByteArrayView text, std::optional<qint64>& out)
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok)
        out = v;
    return ok;
}

bool readReal(QByteArrayView text, std::optional<double>& out)
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok)
        out = v;
    return ok;
}

} // namespace

PendingTrips::PendingTrips(QString filePath) : m_filePath(std::move(filePath)) {}

QByteArray PendingTrips::line(const TripRecord& r)
{
    QByteArray text = kFormatTag.toByteArray();
    const auto field = [&text](const QByteArray& value) {
        text += ';';
        text += value;
    };
    field(r.startDate && r.startDate->isValid() ? r.startDate->toString(Qt::ISODate).toLatin1()
                                                : QByteArray());
    field(timeText(r.startTime));
    field(timeText(r.timeAll));
    field(r.timeTraffMs ? QByteArray::number(*r.timeTraffMs) : QByteArray());
    for (const auto& value : {r.distance, r.rashod, r.rashodTraff, r.fuelTank, r.mpg, r.mpgTraff,
                              r.averageSpeed, r.maxSpeed})
        field(realText(value));
    field(checksum(text));
    return text + '\n';
}

std::optional<TripRecord> PendingTrips::parse(QByteArrayView line)
{
    if (!line.endsWith('\n'))
        return std::nullopt; // cut short
    line.chop(1);
    const qsizetype sumAt = line.lastIndexOf(';');
    if (sumAt < 0 || line.sliced(sumAt + 1) != checksum(line.first(sumAt)))
        return std::nullopt;
    const QList<QByteArray> f = line.toByteArray().split(';');
    if (f.size() != kFieldCount || f[0] != kFormatTag)
        return std::nullopt;
    TripRecord r;
    const bool ok = readDate(f[1], r.startDate) && readTime(f[2], r.startTime) &&
                    readTime(f[3], r.timeAll) && readInteger(f[4], r.timeTraffMs) &&
                    readReal(f[5], r.distance) && readReal(f[6], r.rashod) &&
                    readReal(f[7], r.rashodTraff) && readReal(f[8], r.fuelTank) &&
                    readReal(f[9], r.mpg) && readReal(f[10], r.mpgTraff) &&
                    readReal(f[11], r.averageSpeed) && readReal(f[12], r.maxSpeed);
    return ok ? std::optional<TripRecord>(r) : std::nullopt;
}

int PendingTrips::load()
{
    m_records.clear();
    m_inFile = 0;
    QFile file(m_filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    int unreadable = 0;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (const auto record = parse(QByteArrayView(bytes).sliced(from, next - from)))
            m_records.append(*record);
        else
            ++unreadable;
        from = next;
    }
    m_inFile = m_records.size();
    return unreadable;
}

void PendingTrips::add(const TripRecord& record)
{
    m_records.append(record);
    appendToFile();
}

void PendingTrips::clear()
{
    m_records.clear();
    m_inFile = 0;
    m_fileProblem.clear();
    // A file that stays (it cannot be removed) does no harm: the log takes no trip twice.
    QFile::remove(m_filePath);
}

void PendingTrips::appendToFile()
{
    QByteArray lines;
    for (qsizetype i = m_inFile; i < m_records.size(); ++i)
        lines += line(m_records[i]);
    if (lines.isEmpty())
        return;
    // A line cut short by a crash ends the file: the next line must not be glued to it.
    QFile file(m_filePath);
    if (file.size() > 0 && file.open(QIODevice::ReadOnly) && file.seek(file.size() - 1) &&
        file.read(1) != "\n")
        lines.prepend('\n');
    file.close();
    m_fileProblem = FileAccess::appendDurably(m_filePath, lines);
    if (m_fileProblem.isEmpty())
        m_inFile = m_records.size();
}
