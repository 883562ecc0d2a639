#pragma once

#include "trip/TripRecord.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// The texts of the trip grid's cells in a locale (TripLogColumn's columns): dates in its short
// date format, times in its long time format without the time zone (the two durations also
// without AM/PM, and a moving time of 24 h or more with all its hours). Distances, fuel and
// consumption "###0.0", the average speed "###0", the maximum speed in general format with up
// to 15 significant digits. The edit texts give the date's year in four digits and the numbers
// with every digit they have.
class TripCellText
{
public:
    explicit TripCellText(const QLocale& locale = QLocale::system());

    const QLocale& locale() const { return m_locale; }

    QString display(const TripRecord& record, int column) const;
    QString edit(const TripRecord& record, int column) const;
    // Texts the cells of a date or time column may show, among them the widest the locale
    // writes (every day of a year, every hour of the day, a moving time at its bound); none for
    // the other columns.
    QStringList widestTexts(int column) const;

    // The formats the texts are written in, which the edits are read back with.
    QString dateEditFormat() const { return m_dateEditFormat; }
    QString clockTimeFormat() const { return m_clockTimeFormat; }
    QString durationFormat() const { return m_durationFormat; }
    QString dateText(QDate date) const;
    QString clockTimeText(QTime time) const;
    QString durationText(qint64 ms) const;

    // The real-valued field a column shows; null for the date and time columns.
    static std::optional<double>* numberField(TripRecord& record, int column);
    static const std::optional<double>* numberField(const TripRecord& record, int column);

private:
    QLocale m_locale;
    QString m_dateEditFormat;
    QString m_clockTimeFormat;
    QString m_durationFormat;
};
