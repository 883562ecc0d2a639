/*
 * Turns a value typed or pasted into a trip-log cell into an updated TripRecord. read() picks the
 * rule by column, parses text through the locale formats that m_text supplies or through ISO and
 * duration fallbacks, and checks the result against TripFieldLimits. It returns either the record
 * with that one field set, or a Failure that carries allowed(column), the description of what the
 * column takes. Empty input clears the field rather than being refused.
 */
#include "trip/TripCellInput.h"

#include "common/NumberFormat.h"
#include "trip/TripFieldLimits.h"
#include "trip/TripLogColumn.h"
#include "trip/TripUnits.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

namespace {

using TripUnits::kMsPerDay;
using TripUnits::kMsPerHour;

bool inYears(QDate date)
{
    // An invalid date is refused before its year is read; the year bounds are inclusive.
    return date.isValid() && date.year() >= TripFieldLimits::kFirstYear &&
           date.year() <= TripFieldLimits::kLastYear;
}

// H:mm, H:mm:ss or H:mm:ss.zzz with any number of hours.
std::optional<qint64> parseDuration(const QString& text)
{
    // Missing optional groups capture empty strings, which toLongLong turns into 0. The fraction
    // is padded on the right, so "1:05:30.5" gives 3,600,000 + 300,000 + 30,000 + 500 = 3,930,500
    // ms.
    static const QRegularExpression kPattern(
        QStringLiteral("^(\\d{1,9}):([0-5]?\\d)(?::([0-5]?\\d)(?:[.,](\\d{1,3}))?)?$"));
    const auto m = kPattern.match(text);
    if (m.hasMatch()) {
        return m.captured(1).toLongLong() * kMsPerHour +
               m.captured(2).toLongLong() * TripUnits::kMsPerMinute +
               m.captured(3).toLongLong() * 1000 +
               m.captured(4).leftJustified(3, u'0').toLongLong();
    }
    return std::nullopt;
}

bool isNumberType(const QVariant& v)
{
    // Only these numeric types are converted directly; any other non-text value ends up refused.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The bound of a number column and the words for its values.
struct NumberRange
{
    double max;
    // Untranslated source strings marked for translation; allowed() translates them when it builds
    // its message.
    const char* what;
    const char* unit;
};

// Columns with no range get nullopt, which makes both read() and allowed() treat them as taking no
// number.
std::optional<NumberRange> numberRange(int column)
{
    using namespace TripFieldLimits;
    switch (column) {
    case TripLogColumn::Distance:
        return NumberRange{kMaxDistanceKm, QT_TRANSLATE_NOOP("TripCellInput", "a distance"),
                           QT_TRANSLATE_NOOP("TripCellInput", "km")};
    case TripLogColumn::Rashod:
        return NumberRange{kMaxFuelL, QT_TRANSLATE_NOOP("TripCellInput", "an amount of fuel"),
                           QT_TRANSLATE_NOOP("TripCellInput", "l")};
    case TripLogColumn::Mpg:
    case TripLogColumn::MpgTraff:
        return NumberRange{kMaxConsumption, QT_TRANSLATE_NOOP("TripCellInput", "a consumption"),
                           QT_TRANSLATE_NOOP("TripCellInput", "l/100 km")};
    case TripLogColumn::AverageSpeed:
    case TripLogColumn::MaxSpeed:
        return NumberRange{kMaxSpeedKmh, QT_TRANSLATE_NOOP("TripCellInput", "a speed"),
                           QT_TRANSLATE_NOOP("TripCellInput", "km/h")};
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QDate> TripCellInput::parseDate(const QString& text) const
{
    const QLocale& locale = m_text.locale();
    // ISO is tried first, then the edit format; the first date whose year is in range wins.
    for (const QDate d :
         {QDate::fromString(text, Qt::ISODate), locale.toDate(text, m_text.dateEditFormat())}) {
        if (inYears(d))
            return d;
    }
    // The short format itself: a two-digit year is one of 1950..2049.
    QDate d = locale.toDate(text, QLocale::ShortFormat);
    // A year below 1950 is moved forward a century, so 1924 becomes 2024 while 1970 stays as it
    // is.
    if (d.isValid() && d.year() < 1950)
        d = d.addYears(100);
    if (inYears(d))
        return d;
    return std::nullopt;
}

std::optional<QTime> TripCellInput::parseTime(const QString& text,
                                              const QString& localeFormat) const
{
    const QTime t = m_text.locale().toTime(text, localeFormat);
    if (t.isValid())
        return t;
    // A duration counts as a time only if it falls within one day: "25:00" gives 90,000,000 ms,
    // which is not below kMsPerDay, so it is refused.
    const auto ms = parseDuration(text);
    if (ms && *ms < kMsPerDay)
        return QTime::fromMSecsSinceStartOfDay(int(*ms));
    return std::nullopt;
}

std::optional<double> TripCellInput::parseNumber(const QString& text) const
{
    // The program's own decimal format is tried before the locale's.
    if (const auto v = NumberFormat::tryParseDecimal(text))
        return v;
    bool ok = false;
    const double v = m_text.locale().toDouble(text, &ok);
    if (ok)
        return v;
    return std::nullopt;
}

Result<TripRecord> TripCellInput::read(TripRecord r, int column, const QVariant& value) const
{
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    // Only a QString counts as text, and surrounding whitespace is ignored; an invalid variant or
    // blank text clears the field.
    const bool empty = !value.isValid() || (isText && text.isEmpty());
    // Built up front so that every branch can return the same refusal text.
    const Failure refused(allowed(column));

    switch (column) {
    case TripLogColumn::StartDate:
        if (empty) {
            r.startDate.reset();
        } else if (value.typeId() == QMetaType::QDate && inYears(value.toDate())) {
            r.startDate = value.toDate();
        } else if (const auto d = isText ? parseDate(text) : std::nullopt) {
            r.startDate = d;
        } else {
            return refused;
        }
        return r;
    case TripLogColumn::StartTime:
    case TripLogColumn::TimeAll: {
        const bool clock = column == TripLogColumn::StartTime;
        // A reference to the field lets one path serve both columns: the start time is parsed with
        // the clock format, the trip time with the duration format.
        std::optional<QTime>& field = clock ? r.startTime : r.timeAll;
        if (empty) {
            field.reset();
        } else if (value.typeId() == QMetaType::QTime && value.toTime().isValid()) {
            field = value.toTime();
        } else if (const auto t = isText ? parseTime(text, clock ? m_text.clockTimeFormat()
                                                                 : m_text.durationFormat())
                                         : std::nullopt) {
            field = t;
        } else {
            return refused;
        }
        return r;
    }
    case TripLogColumn::TimeTraff: {
        std::optional<qint64> ms;
        // Only text is parsed. The duration pattern comes first because it allows more than 24
        // hours; the locale duration format is the fallback.
        if (isText) {
            ms = parseDuration(text);
            if (!ms) {
                if (const auto t = m_text.locale().toTime(text, m_text.durationFormat());
                    t.isValid())
                    ms = t.msecsSinceStartOfDay();
            }
        }
        // A non-text value that is not empty leaves ms unset and is refused.
        if (empty)
            r.timeTraffMs.reset();
        else if (ms && *ms >= 0 && *ms <= TripFieldLimits::kMaxMovingTimeMs)
            r.timeTraffMs = ms;
        else
            return refused;
        return r;
    }
    default: {
        // Points into r; it is null for columns without a number field, and both the field and a
        // range are required.
        std::optional<double>* field = TripCellText::numberField(r, column);
        const auto range = numberRange(column);
        if (!field || !range)
            return refused;
        std::optional<double> number;
        // Text that fails to parse, or a value of another type, leaves number unset and is refused
        // unless the input was empty.
        if (isNumberType(value))
            number = value.toDouble();
        else if (isText)
            number = parseNumber(text);
        if (empty)
            field->reset();
        else if (number && TripFieldLimits::within(*number, range->max))
            *field = number;
        else
            return refused;
        return r;
    }
    }
}

// Writes out the accepted range in the same formats the column displays, so the refusal message
// can be followed when typing.
QString TripCellInput::allowed(int column) const
{
    using namespace TripFieldLimits;
    const QLocale& locale = m_text.locale();
    switch (column) {
    case TripLogColumn::StartDate:
        return QCoreApplication::translate(
                   "TripCellInput", "a date from %1 to %2, written as the column shows it or as "
                                    "YYYY-MM-DD")
            .arg(locale.toString(QDate(kFirstYear, 1, 1), m_text.dateEditFormat()),
                 locale.toString(QDate(kLastYear, 12, 31), m_text.dateEditFormat()));
    case TripLogColumn::StartTime:
        return QCoreApplication::translate("TripCellInput", "a time of day from %1 to %2")
            .arg(m_text.clockTimeText(QTime(0, 0)), m_text.clockTimeText(QTime(23, 59, 59)));
    case TripLogColumn::TimeAll:
        return QCoreApplication::translate("TripCellInput",
                                           "a trip time from %1 to %2 (whole days are not kept)")
            .arg(m_text.durationText(0), m_text.durationText(kMsPerDay - 1000));
    case TripLogColumn::TimeTraff:
        return QCoreApplication::translate("TripCellInput", "a moving time from %1 to %2")
            .arg(m_text.durationText(0), m_text.durationText(kMaxMovingTimeMs));
    default:
        if (const auto range = numberRange(column)) {
            // Up to 15 significant digits, so the printed bound is not rounded.
            return QCoreApplication::translate("TripCellInput", "%1 from 0 to %2 %3")
                .arg(QCoreApplication::translate("TripCellInput", range->what),
                     QString::number(range->max, 'g', 15),
                     QCoreApplication::translate("TripCellInput", range->unit));
        }
        return QCoreApplication::translate("TripCellInput", "nothing");
    }
}
