/*
 * Wraps Qt SQL calls so that every failure comes back as a Result carrying the database's reason
 * text. The statement helpers are the building blocks of number(), which reads one integer, and
 * transaction(), which runs a callback between BEGIN IMMEDIATE and COMMIT, or ROLLBACK when
 * anything fails.
 */
#include "trip/TripLogSql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace TripLogSql {

QString reasonOf(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    // Prefers the driver's own message; Qt's text is the fallback when the database gave none.
    return text.isEmpty() ? error.text().trimmed() : text;
}

int primaryResultCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // The low byte of an extended result code is its primary code: 267 & 0xff gives 11. A code
    // that does not parse as a number gives -1.
    return ok ? (code & 0xff) : -1;
}

Result<void> prepare(QSqlQuery& query, const QString& sql)
{
    if (!query.prepare(sql))
        return Failure(reasonOf(query.lastError()));
    return {};
}

Result<void> exec(QSqlQuery& query)
{
    if (!query.exec())
        return Failure(reasonOf(query.lastError()));
    return {};
}

Result<void> exec(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        return Failure(reasonOf(query.lastError()));
    return {};
}

Result<void> exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return exec(q, sql);
}

Result<qint64> number(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (Result<void> done = exec(q, sql); !done)
        return Failure(done.error());
    if (!q.next())
        return Failure(reasonOf(q.lastError()));
    return q.value(0).toLongLong();
}

Result<void> transaction(const QSqlDatabase& db, const std::function<Result<void>()>& work)
{
    // IMMEDIATE takes the write lock at once, so a locked log fails here, before work has run at
    // all.
    if (Result<void> begun = exec(db, QStringLiteral("BEGIN IMMEDIATE")); !begun)
        return begun;
    Result<void> done = work();
    if (done)
        done = exec(db, QStringLiteral("COMMIT"));
    if (!done) {
        // A rollback fails only when SQLite has ended the transaction itself, and then there
        // is nothing left to undo.
        static_cast<void>(exec(db, QStringLiteral("ROLLBACK")));
    }
    return done;
}

} // namespace TripLogSql
