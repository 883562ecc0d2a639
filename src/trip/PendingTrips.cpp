/*
 * Keeps trips and fill-ups that have not yet reached the log as lines in text files, and reads
 * them back. A trip is one line tagged T1, or C1 when it came from a checkpoint, and a fill-up is
 * one line tagged F1. Fields are separated by ';', and each line ends with a checksum of
 * everything before it. load reads the main file, its numbered siblings "name-N" and the fallback
 * file, counts the lines it cannot read, and chooses as m_target the first of the main file and
 * its siblings that was not found unreadable. add and addFillUp append to m_target or, failing
 * that, the fallback, and m_held lists every file read or written so that clear can remove them.
 */
#include "trip/PendingTrips.h"

#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr QByteArrayView kFormatTag = "T1";
constexpr QByteArrayView kCheckpointTag = "C1";
constexpr QByteArrayView kFillUpTag = "F1";
// parseFillUp requires exactly this many ';'-separated parts.
constexpr qsizetype kFillUpFieldCount = 12; // the tag, ten fields, the checksum
// parse requires exactly this many parts; the checksum is the last one and is not read as a field.
constexpr qsizetype kFieldCount = 14;       // the tag, twelve fields, the checksum

QByteArray timeText(const std::optional<QTime>& time)
{
    // A missing or invalid time is written as an empty field and read back as none.
    return time && time->isValid() ? time->toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1()
                                   : QByteArray();
}

QByteArray realText(const std::optional<double>& value)
{
    // 17 significant digits are enough for a double to read back exactly.
    return value ? QByteArray::number(*value, 'g', 17) : QByteArray();
}

QByteArray checksum(QByteArrayView text)
{
    // qChecksum is written as four lowercase hex digits padded with zeros, so 0x3a becomes "003a".
    // The readers compare this text exactly.
    return QByteArray::number(qChecksum(text), 16).rightJustified(4, '0');
}

// Each reader gives false when its text is neither empty nor a value of its type.
bool readDate(QByteArrayView text, std::optional<QDate>& out)
{
    if (text.isEmpty())
        return true;
    const QDate d = QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    // The length check accepts only the ten-character form that line writes.
    if (!d.isValid() || text.size() != 10)
        return false;
    out = d;
    return true;
}

bool readTime(QByteArrayView text, std::optional<QTime>& out)
{
    if (text.isEmpty())
        return true;
    // Accepts only the exact format timeText writes, milliseconds included.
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

PendingTrips::PendingTrips(QString filePath, QString fallbackPath)
    : m_filePath(std::move(filePath)), m_fallbackPath(std::move(fallbackPath)), m_target(m_filePath)
{
}

QByteArray PendingTrips::line(const TripRecord& r, bool fromCheckpoint)
{
    // The tag tells load whether the line is a trip, and whether it came from a checkpoint.
    QByteArray text = (fromCheckpoint ? kCheckpointTag : kFormatTag).toByteArray();
    const auto field = [&text](const QByteArray& value) {
        text += ';';
        text += value;
    };
    field(r.startDate && r.startDate->isValid() ? r.startDate->toString(Qt::ISODate).toLatin1()
                                                : QByteArray());
    field(timeText(r.startTime));
    field(timeText(r.timeAll));
    field(r.timeTraffMs ? QByteArray::number(*r.timeTraffMs) : QByteArray());
    // The order of these eight values must match the order parse reads them in, f[5] to f[12].
    for (const auto& value : {r.distance, r.rashod, r.rashodTraff, r.fuelTank, r.mpg, r.mpgTraff,
                              r.averageSpeed, r.maxSpeed})
        field(realText(value));
    // The checksum covers the tag and every field with its separators, up to but not including its
    // own ';'.
    field(checksum(text));
    return text + '\n';
}

std::optional<TripRecord> PendingTrips::parse(QByteArrayView line, bool* fromCheckpoint)
{
    // A last line without its newline was cut short while being written, and is rejected.
    if (!line.endsWith('\n'))
        return std::nullopt; // cut short
    line.chop(1);
    const qsizetype sumAt = line.lastIndexOf(';');
    // The checksum is whatever follows the last ';'. A line with no ';' has no checksum and is
    // rejected.
    if (sumAt < 0 || line.sliced(sumAt + 1) != checksum(line.first(sumAt)))
        return std::nullopt;
    const QList<QByteArray> f = line.toByteArray().split(';');
    if (f.size() != kFieldCount || (f[0] != kFormatTag && f[0] != kCheckpointTag))
        return std::nullopt;
    if (fromCheckpoint)
        *fromCheckpoint = f[0] == kCheckpointTag;
    TripRecord r;
    // An empty field leaves its member unset. The && chain stops at the first field that is
    // neither empty nor valid, and that rejects the whole line.
    const bool ok = readDate(f[1], r.startDate) && readTime(f[2], r.startTime) &&
                    readTime(f[3], r.timeAll) && readInteger(f[4], r.timeTraffMs) &&
                    readReal(f[5], r.distance) && readReal(f[6], r.rashod) &&
                    readReal(f[7], r.rashodTraff) && readReal(f[8], r.fuelTank) &&
                    readReal(f[9], r.mpg) && readReal(f[10], r.mpgTraff) &&
                    readReal(f[11], r.averageSpeed) && readReal(f[12], r.maxSpeed);
    return ok ? std::optional<TripRecord>(r) : std::nullopt;
}

QByteArray PendingTrips::fillUpLine(const FillUp& f)
{
    QByteArray text = kFillUpTag.toByteArray();
    const auto field = [&text](const QByteArray& value) {
        text += ';';
        text += value;
    };
    const auto date = [](const QDateTime& t) {
        return t.isValid() ? t.date().toString(Qt::ISODate).toLatin1() : QByteArray();
    };
    const auto time = [](const QDateTime& t) {
        return t.isValid() ? t.time().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1()
                           : QByteArray();
    };
    field(date(f.time));
    field(time(f.time));
    field(realText(f.pumpLitres));
    field(realText(f.modelLitres));
    // The method is "MAP" or "MAF"; anything else would not be ours.
    field(f.method.toLatin1().replace(';', ' '));
    // The factor and carried are always written, unlike the optional litres, and a method
    // containing ';' is written with a space instead so the field count stays at 12.
    field(QByteArray::number(f.factor, 'g', 17));
    field(f.applied ? "1" : "0");
    field(date(f.countFrom));
    field(time(f.countFrom));
    field(QByteArray::number(f.carried, 'g', 17));
    field(checksum(text));
    return text + '\n';
}

std::optional<FillUp> PendingTrips::parseFillUp(QByteArrayView line)
{
    if (!line.endsWith('\n'))
        return std::nullopt;
    line.chop(1);
    const qsizetype sumAt = line.lastIndexOf(';');
    if (sumAt < 0 || line.sliced(sumAt + 1) != checksum(line.first(sumAt)))
        return std::nullopt;
    const QList<QByteArray> f = line.toByteArray().split(';');
    if (f.size() != kFillUpFieldCount || f[0] != kFillUpTag)
        return std::nullopt;
    FillUp fill;
    std::optional<QDate> date, countDate;
    std::optional<QTime> time, countTime;
    std::optional<double> factor, carried;
    // The fill-up's own date and time are required. countFrom is set only when both of its parts
    // are present; otherwise it stays an invalid QDateTime.
    const bool ok = readDate(f[1], date) && readTime(f[2], time) &&
                    readReal(f[3], fill.pumpLitres) && readReal(f[4], fill.modelLitres) &&
                    readReal(f[6], factor) && (f[7] == "0" || f[7] == "1") &&
                    readDate(f[8], countDate) && readTime(f[9], countTime) &&
                    readReal(f[10], carried) && date && time;
    if (!ok)
        return std::nullopt;
    fill.time = QDateTime(*date, *time);
    fill.method = QString::fromLatin1(f[5]);
    fill.factor = factor.value_or(0.0);
    fill.applied = f[7] == "1";
    if (countDate && countTime)
        fill.countFrom = QDateTime(*countDate, *countTime);
    fill.carried = carried.value_or(0.0);
    return fill;
}

int PendingTrips::load()
{
    // Every member is reset so load can run again without doubling what it holds.
    m_records.clear();
    m_fillUps.clear();
    m_fromCheckpoint.clear();
    m_unreadable.clear();
    m_unreadableReasons.clear();
    m_held.clear();
    m_inFile = 0;
    m_loadedFromFallback = 0;
    m_inFallback = false;
    // The file beside the log, the ones beside it that took trips while it could not be read,
    // then the fallback file.
    const QFileInfo main(m_filePath);
    QStringList paths{m_filePath};
    const QString prefix = main.fileName() + u'-';
    QStringList beside = main.dir().entryList({prefix + u'*'}, QDir::Files | QDir::System);
    // Only names whose suffix after "name-" is an unsigned number are kept: for a file "trips",
    // "trips-2" is kept and "trips-old" is dropped.
    beside.removeIf([&prefix](const QString& name) {
        bool number = false;
        name.sliced(prefix.size()).toUInt(&number);
        return !number;
    });
    // Sorted by number, so "-10" comes after "-9", not after "-1" as text order would have it.
    std::sort(beside.begin(), beside.end(), [&prefix](const QString& a, const QString& b) {
        return a.sliced(prefix.size()).toUInt() < b.sliced(prefix.size()).toUInt();
    });
    for (const QString& name : beside)
        paths << main.dir().filePath(name);
    int unreadable = 0;
    for (const QString& path : paths)
        unreadable += loadFile(path);
    if (!m_fallbackPath.isEmpty()) {
        const qsizetype before = m_records.size();
        unreadable += loadFile(m_fallbackPath);
        // Only the records that came from the fallback file are counted here, and m_inFallback is
        // set when there is at least one.
        m_loadedFromFallback = m_records.size() - before;
        m_inFallback = m_loadedFromFallback > 0;
    }
    // New trips never go into a file that could not be read.
    m_target = m_filePath;
    // If the main file and "-2" were both unreadable, new trips go to "-3". Numbering starts at 2.
    for (int n = 2; m_unreadable.contains(m_target); ++n)
        m_target = m_filePath + QStringLiteral("-%1").arg(n);
    // Every loaded record is already in a file, so appendToFile writes only records added after
    // this.
    m_inFile = m_records.size();
    return unreadable;
}

int PendingTrips::loadFile(const QString& path)
{
    const QFileInfo info(path);
    // A broken symbolic link does not exist for QFileInfo but still goes on, so that it is
    // recorded below.
    if (!info.exists() && !info.isSymLink())
        return 0;
    QFile file(path);
    // A file refused here is listed as unreadable, so load steers m_target away from it. It never
    // enters m_held, so clear never removes it.
    if (const std::optional<QString> owner = FileAccess::foreignLinkOwner(path)) {
        // Planted by someone else: neither read nor written through.
        m_unreadable << path;
        m_unreadableReasons << QCoreApplication::translate("PendingTrips",
                                                           "a symbolic link of another user (%1)")
                                   .arg(*owner);
        return 0;
    }
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        m_unreadable << path;
        m_unreadableReasons << (info.isFile()
                                    ? file.errorString()
                                    : QCoreApplication::translate("PendingTrips", "not a file"));
        return 0;
    }
    // Held only once it has opened, so clear removes only files whose contents were actually read.
    m_held << path;
    const QByteArray bytes = file.readAll();
    int unreadable = 0;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        // A final piece without '\n' reaches the parsers without one and is counted as unreadable.
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        bool checkpoint = false;
        const QByteArrayView text = QByteArrayView(bytes).sliced(from, next - from);
        // Fill-ups are kept by time, so a later line for the same fill-up, such as one written
        // after the pump litres were entered, replaces the earlier one.
        if (text.startsWith(kFillUpTag)) {
            if (const auto fillUp = parseFillUp(text))
                keepFillUp(*fillUp);
            else
                ++unreadable;
        } else if (const auto record = parse(text, &checkpoint)) {
            m_records.append(*record);
            m_fromCheckpoint.append(checkpoint);
        } else {
            ++unreadable;
        }
        from = next;
    }
    return unreadable;
}

void PendingTrips::add(const TripRecord& record, bool fromCheckpoint)
{
    m_records.append(record);
    m_fromCheckpoint.append(fromCheckpoint);
    // appendToFile writes every record from m_inFile on, so records that no file took earlier are
    // tried again with this one.
    appendToFile();
}

bool PendingTrips::holdsStart(const std::optional<QDate>& date,
                              const std::optional<QTime>& time) const
{
    return std::any_of(m_records.cbegin(), m_records.cend(), [&](const TripRecord& r) {
        // Compares the optionals themselves, so a record with no start date and no start time
        // matches a query with none.
        return r.startDate == date && r.startTime == time;
    });
}

void PendingTrips::keepFillUp(const FillUp& fillUp)
{
    for (FillUp& kept : m_fillUps) {
        // The time identifies a fill-up: a second one with the same time replaces the first.
        if (kept.time == fillUp.time) {
            kept = fillUp;
            return;
        }
    }
    m_fillUps.append(fillUp);
}

void PendingTrips::addFillUp(const FillUp& fillUp)
{
    // The result of appendLines is ignored, so the fill-up stays in memory even when no file takes
    // it.
    keepFillUp(fillUp);
    // Memory only when no file takes it; the log takes it with the trips either way.
    appendLines(fillUpLine(fillUp));
}

void PendingTrips::clear()
{
    // m_target, m_unreadable and m_unreadableReasons are left as load set them.
    m_records.clear();
    m_fillUps.clear();
    m_fromCheckpoint.clear();
    m_inFile = 0;
    m_fileProblem.clear();
    m_inFallback = false;
    // A file that stays (it cannot be removed) does no harm: the log takes no trip twice. A
    // file that could not be read is never among them.
    for (const QString& path : std::as_const(m_held))
        QFile::remove(path);
    m_held.clear();
}

void PendingTrips::appendToFile()
{
    QByteArray lines;
    for (qsizetype i = m_inFile; i < m_records.size(); ++i)
        lines += line(m_records[i], m_fromCheckpoint[i]);
    if (lines.isEmpty())
        return;
    // m_inFile moves on only when some file took the lines, so a failed append is retried by the
    // next add.
    if (!appendLines(lines).isEmpty())
        m_inFile = m_records.size();
}

QString PendingTrips::appendLines(const QByteArray& lines)
{
    // The target's problem stays in m_fileProblem even when the fallback then takes the lines.
    m_fileProblem = appendTo(m_target, lines).error();
    QString taken = m_fileProblem.isEmpty() ? m_target : QString();
    // The fallback is tried only when the target refused the lines and a fallback path is set.
    if (taken.isEmpty() && !m_fallbackPath.isEmpty() && makeFallbackDir() &&
        appendTo(m_fallbackPath, lines)) {
        taken = m_fallbackPath;
        m_inFallback = true;
    }
    // Whichever file took the lines is held, so clear removes it once the log has everything.
    if (!taken.isEmpty() && !m_held.contains(taken))
        m_held << taken;
    return taken;
}

bool PendingTrips::makeFallbackDir() const
{
    const QString dir = QFileInfo(m_fallbackPath).absolutePath();
    // An existing directory is used as it is, without changing its permissions.
    if (QFileInfo(dir).isDir())
        return true;
    // A directory of the user's own: nobody else reads the trips.
    return QDir().mkpath(dir) &&
           QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
}

Result<void> PendingTrips::appendTo(const QString& path, QByteArray lines)
{
    // A line cut short by a crash ends the file: the next line must not be glued to it.
    QFile file(path);
    // If the file's last byte is not '\n', a newline is prepended. The cut line then stays on its
    // own, and load rejects only that line.
    if (file.size() > 0 && file.open(QIODevice::ReadOnly) && file.seek(file.size() - 1) &&
        file.read(1) != "\n")
        lines.prepend('\n');
    file.close();
    return FileAccess::appendDurably(path, lines);
}
