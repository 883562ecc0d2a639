#pragma once

#include "trip/TripLogEntry.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>

#include <array>
#include <optional>

class QSqlQuery;

// The trip table (MainTable) column by column: how each field of a record is stored and read
// back. Dates are stored as YYYY-MM-DD, times of day and durations as HH:MM:SS.zzz, so that
// their order as text is their order in time (the index relies on it); a duration's hours are
// not limited to 23. An empty field is NULL. A text that does not read as its field's type (a
// file edited by hand) reads as empty.
namespace TripLogColumns {

// The columns entryAt() reads, in its order: the id, then the record's twelve fields.
extern const QString kSelect;
// Every column a trip table must have.
extern const std::array<QString, 13> kNames;

QString dateText(QDate date);
QString durationText(qint64 ms);
// [-]H:MM:SS[.z[z[z]]] with any number of hours.
std::optional<qint64> durationFromText(QStringView text);
// YYYY-MM-DD; an invalid date when it is not that.
QDate dateFromText(QStringView text);

// The values to bind: NULL of the column's type where the field is empty.
QVariant textValue(const std::optional<QString>& text);
QVariant realValue(const std::optional<double>& value);
QVariant dateValue(const std::optional<QDate>& date);
QVariant timeValue(const std::optional<QTime>& time);

// Binds the record's twelve fields in the order of the table's columns after the id.
void bindRecord(QSqlQuery& query, const TripRecord& record);

std::optional<QDate> dateAt(const QSqlQuery& query, int column);
std::optional<QTime> timeAt(const QSqlQuery& query, int column);
std::optional<qint64> durationAt(const QSqlQuery& query, int column);
std::optional<double> realAt(const QSqlQuery& query, int column);
// The record at the query's row, selected as kSelect.
TripLogEntry entryAt(const QSqlQuery& query);

} // namespace TripLogColumns
