#pragma once

#include "common/Result.h"
#include "trip/TripLogEntry.h"
#include "trip/TripLogFilter.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariantList>

#include <optional>

// The reading queries of the trip table on an open connection. Records come in the order of
// MainTableIndex1: newest start date first, then latest start time; trips with identical
// starts newest insertion first. Pages are searched in the index from a known record, so the
// next page of a long log costs no more than the first. A failure is the database's reason.
namespace TripLogQueries {

// Of the records that pass the filter, at most limit (any number: -1) from the offset-th on.
Result<QList<TripLogEntry>> records(const QSqlDatabase& db, const TripLogFilter& filter,
                                    qsizetype offset, qsizetype limit);
// Of those, at most limit records that come after the record with this id; none when there
// is no such record.
Result<QList<TripLogEntry>> recordsAfter(const QSqlDatabase& db, const TripLogFilter& filter,
                                         qint64 id, qsizetype limit);
Result<std::optional<TripLogEntry>> record(const QSqlDatabase& db, qint64 id);
// The record with this id and how many records that pass the filter come before it; nothing
// when it does not pass the filter or is not there.
Result<std::optional<TripLogPlace>> place(const QSqlDatabase& db, qint64 id,
                                          const TripLogFilter& filter);
// Whether a trip started at this date and time (no two trips start in the same millisecond).
bool holdsTripStartingAt(const QSqlDatabase& db, const std::optional<QDate>& date,
                         const std::optional<QTime>& time);
// The FuelTank of the newest record; 0.0 when the log is empty or that field is.
Result<double> newestFuelTank(const QSqlDatabase& db);
// The litres of the trips that started at from or later.
Result<double> fuelSince(const QSqlDatabase& db, const QDateTime& from);

// The whole statement that reads the records a filter passes in index order, and the values
// it binds. indexed: the log has its index (one edited by hand may have lost it).
QString filteredSelect(const TripLogFilter& filter, bool indexed, QVariantList* values);

} // namespace TripLogQueries
