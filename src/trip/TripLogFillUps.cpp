/*
 * Reads and writes the FillUps table through prepared QSqlQuery statements on the given
 * connection. Each write binds the same ten values in the same order through bindFillUp, so the
 * insert and both update forms share that order, and the update forms bind their WHERE values
 * after it. A date-time is stored as two columns, a date and a time, and dateTimeAt reads the pair
 * back as one. A failure to prepare or run a query is handed back as the caller's Result.
 */
#include "trip/TripLogFillUps.h"

#include "trip/TripLogColumns.h"
#include "trip/TripLogSql.h"

#include <QSqlQuery>
#include <QStringList>

using namespace TripLogColumns;

namespace TripLogFillUps {

namespace {

// The order here fixes the indexes that list reads: Id 0, FillDate 1, FillTime 2, and so on up to
// Carried 10.
const QString kColumns =
    QStringLiteral("Id, FillDate, FillTime, PumpLitres, ModelLitres, Method, Factor, Applied, "
                   "CountDate, CountTime, Carried");
const QString kInsert = QStringLiteral(
    "INSERT INTO FillUps (FillDate, FillTime, PumpLitres, ModelLitres, Method, Factor, Applied, "
    "CountDate, CountTime, Carried) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// Ends with a space and no WHERE clause: put and update append their own condition, and its values
// are bound after the ten from bindFillUp.
const QString kUpdate = QStringLiteral(
    "UPDATE FillUps SET FillDate = ?, FillTime = ?, PumpLitres = ?, ModelLitres = ?, "
    "Method = ?, Factor = ?, Applied = ?, CountDate = ?, CountTime = ?, Carried = ? ");

// Binds by position, so the order must match the column lists of kInsert and kUpdate; applied is
// stored as 1 or 0.
void bindFillUp(QSqlQuery& q, const FillUp& f)
{
    q.addBindValue(dateValue(f.time.date()));
    q.addBindValue(timeValue(f.time.time()));
    q.addBindValue(realValue(f.pumpLitres));
    q.addBindValue(realValue(f.modelLitres));
    q.addBindValue(f.method);
    q.addBindValue(f.factor);
    q.addBindValue(f.applied ? 1 : 0);
    q.addBindValue(dateValue(f.countFrom.date()));
    q.addBindValue(timeValue(f.countFrom.time()));
    q.addBindValue(f.carried);
}

// Reads a date column and the time column after it; if either gives no value, the result is a null
// QDateTime.
QDateTime dateTimeAt(const QSqlQuery& q, int column)
{
    const auto date = dateAt(q, column);
    const auto time = timeAt(q, column + 1);
    return date && time ? QDateTime(*date, *time) : QDateTime();
}

} // namespace

bool present(const QSqlDatabase& db)
{
    return db.tables().contains(QStringLiteral("FillUps"));
}

Result<qint64> append(const QSqlDatabase& db, const FillUp& fillUp)
{
    QSqlQuery q(db);
    if (Result<void> done = TripLogSql::prepare(q, kInsert); !done)
        return Failure(done.error());
    bindFillUp(q, fillUp);
    if (Result<void> done = TripLogSql::exec(q); !done)
        return Failure(done.error());
    return q.lastInsertId().toLongLong();
}

Result<void> put(const QSqlDatabase& db, const FillUp& fillUp)
{
    QSqlQuery update(db);
    // IS rather than = lets a fill-up with a null date or time match a row stored with nulls,
    // which = would never match.
    if (Result<void> done =
            TripLogSql::prepare(update, kUpdate + QStringLiteral("WHERE FillDate IS ? AND "
                                                                 "FillTime IS ?"));
        !done)
        return done;
    bindFillUp(update, fillUp);
    update.addBindValue(dateValue(fillUp.time.date()));
    update.addBindValue(timeValue(fillUp.time.time()));
    if (Result<void> done = TripLogSql::exec(update); !done)
        return done;
    // No row had that time, so the fill-up is new and is inserted with a second query.
    if (update.numRowsAffected() > 0)
        return {};
    QSqlQuery insert(db);
    if (Result<void> done = TripLogSql::prepare(insert, kInsert); !done)
        return done;
    bindFillUp(insert, fillUp);
    return TripLogSql::exec(insert);
}

Result<bool> update(const QSqlDatabase& db, const FillUp& fillUp)
{
    QSqlQuery q(db);
    if (Result<void> done = TripLogSql::prepare(q, kUpdate + QStringLiteral("WHERE Id = ?")); !done)
        return Failure(done.error());
    bindFillUp(q, fillUp);
    q.addBindValue(fillUp.id);
    if (Result<void> done = TripLogSql::exec(q); !done)
        return Failure(done.error());
    // Zero rows affected means no row has that id; the id is bound last, after the ten values.
    return q.numRowsAffected() == 1;
}

Result<QList<FillUp>> list(const QSqlDatabase& db, qsizetype limit)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A negative limit such as -1 adds no LIMIT clause; a limit of 0 reads no rows.
    const QString tail = limit >= 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString();
    if (Result<void> done = TripLogSql::exec(q, QStringLiteral("SELECT ") + kColumns +
                                                    QStringLiteral(" FROM FillUps ORDER BY Id "
                                                                   "DESC") +
                                                    tail);
        !done)
        return Failure(done.error());
    QList<FillUp> fillUps;
    while (q.next()) {
        FillUp f;
        f.id = q.value(0).toLongLong();
        f.time = dateTimeAt(q, 1);
        f.pumpLitres = realAt(q, 3);
        f.modelLitres = realAt(q, 4);
        f.method = q.value(5).toString();
        // A null factor or carried amount reads as 0, while null litres stay as empty optionals.
        f.factor = realAt(q, 6).value_or(0.0);
        f.applied = q.value(7).toInt() != 0;
        f.countFrom = dateTimeAt(q, 8);
        f.carried = realAt(q, 10).value_or(0.0);
        fillUps << f;
    }
    return fillUps;
}

} // namespace TripLogFillUps
