/*
 * Converts each trip record field to and from what the trip table stores: text for dates, times
 * and durations, reals for the figures, NULL for an empty field. Writes go through the value
 * helpers and bindRecord, whose bind order must match the table's columns after Id. Reads go
 * through the At helpers and entryAt, which take each column by its position in kSelect. A stored
 * text that does not parse reads as an empty field rather than as an error.
 */
#include "trip/TripLogColumns.h"

#include "trip/TripUnits.h"

#include <QSqlQuery>

#include <cstdlib>

namespace TripLogColumns {

using TripUnits::kMsPerHour;
using TripUnits::kMsPerMinute;
using TripUnits::kMsPerSecond;

// entryAt reads these columns by position (Id at 0, MaxSpeed at 12), so reordering this list means
// changing entryAt too.
const QString kSelect =
    QStringLiteral("Id, StartDate, StartTime, TimeAll, TimeTraff, Distance, Rashod, RashodTraff, "
                   "FuelTank, MPG, MPG_Traff, AverageSpeed, MaxSpeed");

const std::array<QString, 13> kNames{
    QStringLiteral("Id"),       QStringLiteral("StartDate"),   QStringLiteral("StartTime"),
    QStringLiteral("TimeAll"),  QStringLiteral("TimeTraff"),   QStringLiteral("Distance"),
    QStringLiteral("Rashod"),   QStringLiteral("RashodTraff"), QStringLiteral("FuelTank"),
    QStringLiteral("MPG"),      QStringLiteral("MPG_Traff"),   QStringLiteral("AverageSpeed"),
    QStringLiteral("MaxSpeed"),
};

QString dateText(QDate date)
{
    // Zero padding keeps text order equal to date order: year 2024, month 3, day 5 gives
    // "2024-03-05".
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString durationText(qint64 ms)
{
    // The sign is written once and only the magnitude is split. For example, -3723004 ms gives
    // "-01:02:03.004", and hours never wrap at 24.
    const qint64 a = std::llabs(ms);
    return QString::asprintf("%s%02lld:%02lld:%02lld.%03lld", ms < 0 ? "-" : "", a / kMsPerHour,
                             a / kMsPerMinute % 60, a / kMsPerSecond % 60, a % kMsPerSecond);
}

namespace {

// The value of count decimal digits from position from; -1 when one of them is no digit.
qint64 digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    // A run past the end gives -1, so callers can probe fixed positions without checking the
    // length first.
    if (count <= 0 || from + count > text.size())
        return -1;
    qint64 value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

// Read by hand: a grid of all trips reads three of these per record.
std::optional<qint64> durationFromText(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const qsizetype first = negative ? 1 : 0;
    const qsizetype colon = text.indexOf(u':', first);
    // At most nine hour digits keeps the total within qint64 once it is scaled to milliseconds.
    if (colon < 0 || colon - first > 9)
        return std::nullopt;
    const qint64 hours = digitsAt(text, first, colon - first);
    const qint64 minutes = digitsAt(text, colon + 1, 2);
    // Seconds are read only when a colon follows the two minute digits, so "1:02" reads as no
    // duration.
    const qint64 seconds =
        colon + 3 < text.size() && text[colon + 3] == u':' ? digitsAt(text, colon + 4, 2) : -1;
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    qint64 ms = 0;
    // end is the position just past the seconds; anything from there on must be a dot followed by
    // one to three digits.
    const qsizetype end = colon + 6;
    if (end < text.size()) {
        const qsizetype count = text.size() - end - 1;
        // A trailing dot with no digits gives count 0, which digitsAt rejects.
        ms = text[end] == u'.' && count <= 3 ? digitsAt(text, end + 1, count) : -1;
        if (ms < 0)
            return std::nullopt;
        // Scales a short fraction to milliseconds: ".5" reads as 5 and becomes 500.
        for (qsizetype i = count; i < 3; ++i)
            ms *= 10;
    }
    // For example, "01:02:03.004" gives ((1*60+2)*60+3)*1000+4 = 3723004.
    const qint64 total = ((hours * 60 + minutes) * 60 + seconds) * 1000 + ms;
    return negative ? -total : total;
}

QDate dateFromText(QStringView text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const qint64 y = digitsAt(text, 0, 4);
    const qint64 m = digitsAt(text, 5, 2);
    const qint64 d = digitsAt(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    // Digits that name no real day, such as month 13, give an invalid QDate, which dateAt reads as
    // empty.
    return QDate(int(y), int(m), int(d));
}

QVariant textValue(const std::optional<QString>& text)
{
    // A null carries the column's type rather than being an untyped null.
    return text ? QVariant(*text) : QVariant(QMetaType::fromType<QString>());
}

QVariant realValue(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

QVariant dateValue(const std::optional<QDate>& date)
{
    // An invalid date (a trip that never had a start) is no date at all.
    return textValue(date && date->isValid() ? std::optional<QString>(dateText(*date))
                                             : std::nullopt);
}

QVariant timeValue(const std::optional<QTime>& time)
{
    // The format is the one durationFromText reads, so a time of day comes back as written.
    return textValue(time && time->isValid()
                         ? std::optional<QString>(time->toString(QStringLiteral("HH:mm:ss.zzz")))
                         : std::nullopt);
}

void bindRecord(QSqlQuery& q, const TripRecord& r)
{
    q.addBindValue(dateValue(r.startDate));
    q.addBindValue(timeValue(r.startTime));
    q.addBindValue(timeValue(r.timeAll));
    // timeTraffMs is a duration, not a time of day, so it can exceed 24 hours, unlike timeAll.
    q.addBindValue(textValue(r.timeTraffMs ? std::optional<QString>(durationText(*r.timeTraffMs))
                                           : std::nullopt));
    q.addBindValue(realValue(r.distance));
    q.addBindValue(realValue(r.rashod));
    q.addBindValue(realValue(r.rashodTraff));
    q.addBindValue(realValue(r.fuelTank));
    q.addBindValue(realValue(r.mpg));
    q.addBindValue(realValue(r.mpgTraff));
    q.addBindValue(realValue(r.averageSpeed));
    q.addBindValue(realValue(r.maxSpeed));
}

std::optional<QDate> dateAt(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    const QDate d = dateFromText(v.toString());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QTime> timeAt(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    const auto ms = durationFromText(v.toString());
    // A time of day must fall within one day; a negative text or one of 24 hours or more reads as
    // empty, since QTime cannot hold it.
    if (!ms || *ms < 0 || *ms >= TripUnits::kMsPerDay)
        return std::nullopt;
    return QTime::fromMSecsSinceStartOfDay(int(*ms));
}

std::optional<qint64> durationAt(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    return durationFromText(v.toString());
}

std::optional<double> realAt(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A value that does not convert to a number reads as empty rather than 0.
    return ok ? std::optional<double>(d) : std::nullopt;
}

TripLogEntry entryAt(const QSqlQuery& q)
{
    TripLogEntry e;
    e.id = q.value(0).toLongLong();
    TripRecord& r = e.record;
    r.startDate = dateAt(q, 1);
    r.startTime = timeAt(q, 2);
    r.timeAll = timeAt(q, 3);
    r.timeTraffMs = durationAt(q, 4);
    r.distance = realAt(q, 5);
    r.rashod = realAt(q, 6);
    r.rashodTraff = realAt(q, 7);
    r.fuelTank = realAt(q, 8);
    r.mpg = realAt(q, 9);
    r.mpgTraff = realAt(q, 10);
    r.averageSpeed = realAt(q, 11);
    r.maxSpeed = realAt(q, 12);
    return e;
}

} // namespace TripLogColumns
