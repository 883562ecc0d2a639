/*
 * Turns a trip record's fields into the texts the grid shows and edits, in one locale. The
 * constructor derives three formats once: the date edit format with a four-digit year, the clock
 * format (the long time format without zone fields) and, from that, the duration format (no AM/PM,
 * hours as H). display, edit and widestTexts all write through those formats. editTimeFormat
 * rewrites a format field by field and lets a callback keep, replace or drop each field.
 * numberField maps a column to the record's real-valued field, or to null.
 */
#include "trip/TripCellText.h"

#include "common/NumberFormat.h"
#include "trip/TripFieldLimits.h"
#include "trip/TripLogColumn.h"
#include "trip/TripUnits.h"

#include <cstdlib>
#include <optional>

namespace {

using TripUnits::kMsPerDay;
using TripUnits::kMsPerHour;

// Rewrites a time format field by field, a field being a run of one letter outside quotes:
// edit gives the field's replacement, or nothing to drop it with the blanks before it.
template <typename Edit> QString editTimeFormat(const QString& format, Edit edit)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        // A quote flips the quoted state and is copied as is, so letters inside quoted literal
        // text are never taken as fields.
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (quoted || !c.isLetter()) {
            out += c;
            ++i;
            continue;
        }
        // The field runs while letters match case-insensitively, so "hh", "HH" or "mm" each form
        // one field.
        qsizetype end = i + 1;
        while (end < format.size() && format[end].toLower() == c.toLower())
            ++end;
        // "AP" and "ap" are one field.
        if ((c == u'A' || c == u'a') && end < format.size() &&
            (format[end] == u'P' || format[end] == u'p'))
            ++end;
        const QString field = format.mid(i, end - i);
        const std::optional<QString> replacement = edit(field);
        if (replacement) {
            out += *replacement;
        } else {
            // A dropped field also takes the blanks written before it, including U+00A0 and
            // U+202F, so "h:mm:ss AP" becomes "h:mm:ss" and not "h:mm:ss " with a trailing blank.
            while (out.endsWith(u' ') || out.endsWith(QChar(0x00a0)) || out.endsWith(QChar(0x202f)))
                out.chop(1);
        }
        i = end;
    }
    // Trimming removes blanks left at either end, such as those after a dropped first field.
    return out.trimmed();
}

// The long time format without the time zone, which a trip's clock time does not carry.
QString clockFormatOf(const QLocale& locale)
{
    return editTimeFormat(locale.timeFormat(QLocale::LongFormat),
                          [](const QString& field) -> std::optional<QString> {
                              // Every field starting with a lowercase t is dropped, whatever its
                              // length.
                              if (field.startsWith(u't'))
                                  return std::nullopt;
                              return field;
                          });
}

// A duration is no clock time: no zone, no AM/PM, hours counted from 0.
QString durationFormatOf(const QString& clockFormat)
{
    return editTimeFormat(clockFormat, [](const QString& field) -> std::optional<QString> {
        // AM/PM fields are dropped; h becomes H so the hour reads 0 to 23 even where the clock
        // format counted in twelves.
        if (field.startsWith(u'a', Qt::CaseInsensitive))
            return std::nullopt;
        if (field.startsWith(u'h'))
            return QString(field).replace(u'h', u'H');
        return field;
    });
}

// The short date format with the year in four digits, so that the edit text is unambiguous.
QString dateEditFormatOf(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Only a format without "yyyy" is widened, e.g. "dd.MM.yy" becomes "dd.MM.yyyy"; running the
    // replace on "yyyy" would double it to eight letters.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString numberText(double value)
{
    // 15 significant digits in general format: 12.5 gives "12.5", 0.1 + 0.2 gives "0.3" and
    // 0.00001 gives "1e-05".
    return QString::number(value, 'g', 15);
}

} // namespace

// m_durationFormat is built from m_clockTimeFormat, which is declared before it and so is
// initialised first.
TripCellText::TripCellText(const QLocale& locale)
    : m_locale(locale), m_dateEditFormat(dateEditFormatOf(locale)),
      m_clockTimeFormat(clockFormatOf(locale)),
      m_durationFormat(durationFormatOf(m_clockTimeFormat))
{
}

QString TripCellText::dateText(QDate date) const
{
    return m_locale.toString(date, QLocale::ShortFormat);
}

QString TripCellText::clockTimeText(QTime time) const
{
    return m_locale.toString(time, m_clockTimeFormat);
}

QString TripCellText::durationText(qint64 ms) const
{
    // The sign is written once in front, and the magnitude is formatted on its own.
    const QString sign = ms < 0 ? QStringLiteral("-") : QString();
    ms = std::llabs(ms);
    // Below a day the value fits in an int and in a QTime, so the duration format applies
    // directly.
    if (ms < kMsPerDay)
        return sign + m_locale.toString(QTime::fromMSecsSinceStartOfDay(int(ms)), m_durationFormat);
    // 24 h and more: every hour is written out, in place of the format's hour field.
    const QString hours = QString::number(ms / kMsPerHour);
    const QString withHours =
        editTimeFormat(m_durationFormat, [&](const QString& field) -> std::optional<QString> {
            if (field.startsWith(u'H'))
                return u'\'' + hours.rightJustified(field.size(), u'0') + u'\'';
            return field;
        });
    return sign +
           m_locale.toString(QTime::fromMSecsSinceStartOfDay(int(ms % kMsPerHour)), withHours);
}

// Only these six columns map to a field; every other column, the date and time ones included, gets
// null.
std::optional<double>* TripCellText::numberField(TripRecord& r, int column)
{
    switch (column) {
    case TripLogColumn::Distance:
        return &r.distance;
    case TripLogColumn::Rashod:
        return &r.rashod;
    case TripLogColumn::Mpg:
        return &r.mpg;
    case TripLogColumn::MpgTraff:
        return &r.mpgTraff;
    case TripLogColumn::AverageSpeed:
        return &r.averageSpeed;
    case TripLogColumn::MaxSpeed:
        return &r.maxSpeed;
    default:
        return nullptr;
    }
}

const std::optional<double>* TripCellText::numberField(const TripRecord& r, int column)
{
    // The const overload reuses the switch through a cast and hands the pointer back as const, so
    // nothing is written through it.
    return numberField(const_cast<TripRecord&>(r), column);
}

QString TripCellText::display(const TripRecord& r, int column) const
{
    switch (column) {
    case TripLogColumn::StartDate:
        return r.startDate ? dateText(*r.startDate) : QString();
    case TripLogColumn::StartTime:
        return r.startTime ? clockTimeText(*r.startTime) : QString();
    case TripLogColumn::TimeAll:
        // timeAll is a QTime, so it is always below a day; timeTraffMs is a plain count and may go
        // past 24 h.
        return r.timeAll ? durationText(r.timeAll->msecsSinceStartOfDay()) : QString();
    case TripLogColumn::TimeTraff:
        return r.timeTraffMs ? durationText(*r.timeTraffMs) : QString();
    case TripLogColumn::AverageSpeed:
        // The average speed has no decimals and the maximum speed keeps all its digits; the
        // remaining number columns show one decimal.
        return r.averageSpeed ? NumberFormat::fixed(*r.averageSpeed, 0) : QString();
    case TripLogColumn::MaxSpeed:
        return r.maxSpeed ? numberText(*r.maxSpeed) : QString();
    default: {
        const auto* field = numberField(r, column);
        return field && *field ? NumberFormat::fixed(**field, 1) : QString();
    }
    }
}

QString TripCellText::edit(const TripRecord& r, int column) const
{
    switch (column) {
    case TripLogColumn::StartDate:
        // The edit text uses the four-digit-year format rather than the short display format, so
        // reading it back leaves no doubt about the century.
        return r.startDate ? m_locale.toString(*r.startDate, m_dateEditFormat) : QString();
    case TripLogColumn::StartTime:
    case TripLogColumn::TimeAll:
    case TripLogColumn::TimeTraff:
        // Times are edited in the texts they are shown in, which are the formats the input side
        // reads back.
        return display(r, column);
    default: {
        const auto* field = numberField(r, column);
        // Numbers are edited with every digit, so an edit that changes nothing keeps the value:
        // 12.34 shows "12.3" but edits as "12.34".
        return field && *field ? numberText(**field) : QString();
    }
    }
}

QStringList TripCellText::widestTexts(int column) const
{
    QStringList texts;
    switch (column) {
    case TripLogColumn::StartDate: {
        // A leap year: every month meets every day of the week and every day number.
        const QDate first(2028, 1, 1);
        for (QDate d = first; d.year() == first.year(); d = d.addDays(1))
            texts << dateText(d);
        break;
    }
    case TripLogColumn::StartTime:
        // One sample per hour, so both halves of the day and both one- and two-digit hours appear.
        for (int h = 0; h < 24; ++h)
            texts << clockTimeText(QTime(h, 58, 58));
        break;
    case TripLogColumn::TimeAll:
    case TripLogColumn::TimeTraff:
        for (int h = 0; h < 24; ++h)
            texts << durationText((h * 3600 + 58 * 60 + 58) * 1000LL);
        // A moving time may take every hour up to its bound.
        if (column == TripLogColumn::TimeTraff)
            texts << durationText(TripFieldLimits::kMaxMovingTimeMs / kMsPerHour * kMsPerHour +
                                  (58 * 60 + 58) * 1000LL);
        break;
    default:
        break;
    }
    // Values that the locale writes alike are kept only once.
    texts.removeDuplicates();
    return texts;
}
