#pragma once

#include "common/Result.h"
#include "trip/FillUp.h"

#include <QList>
#include <QSqlDatabase>

// The fill-up table (FillUps) on an open connection: one row per full fill-up, newest last by
// id; no two fill-ups at the same millisecond, so a fill-up is found again by its time. A
// failure is the database's reason.
namespace TripLogFillUps {

// Whether the log has the table (a log of schema 1 read as it is has none).
bool present(const QSqlDatabase& db);
// The id of the new row.
Result<qint64> append(const QSqlDatabase& db, const FillUp& fillUp);
// The row of the fill-up's time updated, else a row added.
Result<void> put(const QSqlDatabase& db, const FillUp& fillUp);
// The row with the fill-up's id rewritten; false when there is no such row.
Result<bool> update(const QSqlDatabase& db, const FillUp& fillUp);
// Newest first; at most limit of them (any number: -1).
Result<QList<FillUp>> list(const QSqlDatabase& db, qsizetype limit = -1);

} // namespace TripLogFillUps
