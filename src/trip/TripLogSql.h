#pragma once

#include "common/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QSqlError;
class QSqlQuery;

// Statements on the trip log's connection with their failure as a Result: the database's own
// words for why ("database is locked", "disk I/O error").
namespace TripLogSql {

QString reasonOf(const QSqlError& error);
// SQLite's primary result code of the error; -1 when it has none.
int primaryResultCode(const QSqlError& error);

Result<void> prepare(QSqlQuery& query, const QString& sql);
// Runs the prepared query.
Result<void> exec(QSqlQuery& query);
Result<void> exec(QSqlQuery& query, const QString& sql);
Result<void> exec(const QSqlDatabase& db, const QString& sql);
// The first column of the first row a statement gives.
Result<qint64> number(const QSqlDatabase& db, const QString& sql);

// Runs work in one write transaction: all of it is in the file, or none of it.
Result<void> transaction(const QSqlDatabase& db, const std::function<Result<void>()>& work);

} // namespace TripLogSql
