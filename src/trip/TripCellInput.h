#pragma once

#include "common/Result.h"
#include "trip/TripCellText.h"
#include "trip/TripRecord.h"

#include <QString>
#include <QVariant>

#include <optional>

// Reads what the user gives a cell of the trip grid (a text, or a value of the field's type)
// into its field, within the field's range (TripFieldLimits): dates of the years 1900 to 9999,
// times of day and trip times from 00:00:00 to 23:59:59, moving times up to 999:59:59, and
// finite numbers from 0 to the field's bound. Texts are read as the cells write them in their
// locale, and also as YYYY-MM-DD, H:mm:ss and numbers with a point. An empty text empties the
// field.
class TripCellInput
{
public:
    explicit TripCellInput(const TripCellText& text) : m_text(text) {}

    // The record with the field set, or the refusal: what the column takes.
    Result<TripRecord> read(TripRecord record, int column, const QVariant& value) const;
    // What the column takes, in words: "a speed from 0 to 400 km/h".
    QString allowed(int column) const;

private:
    std::optional<QDate> parseDate(const QString& text) const;
    std::optional<QTime> parseTime(const QString& text, const QString& localeFormat) const;
    std::optional<double> parseNumber(const QString& text) const;

    const TripCellText& m_text;
};
