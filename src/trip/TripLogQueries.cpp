#include "trip/TripLogQueries.h"

#include "trip/TripLogColumns.h"
#include "trip/TripLogSql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using namespace TripLogColumns;

namespace TripLogQueries {

namespace {

// Newest first; identical starts newest insertion first. The planner is held to the index: left
// to itself it sorts the whole table to find the newest trip, as the id is not in the index.
const QString kFromInIndexOrder = QStringLiteral(" FROM MainTable INDEXED BY MainTableIndex1");
const QString kIndexOrder = QStringLiteral(" ORDER BY StartDate DESC, StartTime DESC, Id DESC");

// The conditions of the period filter on StartDate, with their values in order.
void filterConditions(const TripLogFilter& filter, QStringList& conditions, QVariantList& values)
{
    if (const auto first = filter.firstDate()) {
        conditions << QStringLiteral("StartDate >= ?");
        values << dateText(*first);
    }
    if (const auto last = filter.lastDate()) {
        conditions << QStringLiteral("StartDate <= ?");
        values << dateText(*last);
    }
}

QString where(const QStringList& conditions)
{
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// The records that come before the one with these stored start texts and this id in index
// order: later date first, then later time, then the higher id; an empty field sorts last (SQLite
// orders NULL below every value). The values of the placeholders are appended in their order.
// Where the date is set, a range on it leads, so that the index is searched, not scanned.
QString precedingCondition(const QVariant& date, const QVariant& time, qint64 id,
                           QVariantList& values)
{
    QString sql;
    if (date.isNull()) {
        sql = QStringLiteral("(StartDate IS NOT NULL OR (StartDate IS NULL AND ");
    } else {
        sql = QStringLiteral("StartDate >= ? AND (StartDate > ? OR (StartDate = ? AND ");
        values << date << date << date;
    }
    if (time.isNull()) {
        sql += QStringLiteral("(StartTime IS NOT NULL OR Id > ?)");
        values << id;
    } else {
        sql += QStringLiteral("(StartTime > ? OR (StartTime = ? AND Id > ?))");
        values << time << time << id;
    }
    return sql + QStringLiteral("))");
}

// Among records of the same start date, those that come after the one with this stored start
// time and id: an earlier time, no time (sorted last), or the same time and a lower id.
QString followingTimeCondition(const QVariant& time, qint64 id, QVariantList& values)
{
    if (time.isNull()) {
        values << id;
        return QStringLiteral("(StartTime IS NULL AND Id < ?)");
    }
    values << time << time << id;
    return QStringLiteral("(StartTime < ? OR StartTime IS NULL OR (StartTime = ? AND Id < ?))");
}

// Prepares sql, binds the values and runs it.
Result<void> run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (Result<void> done = TripLogSql::prepare(q, sql); !done)
        return done;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return TripLogSql::exec(q);
}

Result<QList<TripLogEntry>> select(const QSqlDatabase& db, const QStringList& conditions,
                                   const QVariantList& values, qsizetype offset, qsizetype limit)
{
    QString sql =
        QStringLiteral("SELECT ") + kSelect + kFromInIndexOrder + where(conditions) + kIndexOrder;
    QVariantList bound = values;
    if (limit >= 0 || offset > 0) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        bound << qint64(limit) << qint64(qMax<qsizetype>(offset, 0));
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (Result<void> done = run(q, sql, bound); !done)
        return Failure(done.error());
    QList<TripLogEntry> list;
    while (q.next())
        list.append(entryAt(q));
    return list;
}

} // namespace

Result<QList<TripLogEntry>> records(const QSqlDatabase& db, const TripLogFilter& filter,
                                    qsizetype offset, qsizetype limit)
{
    QStringList conditions;
    QVariantList values;
    filterConditions(filter, conditions, values);
    return select(db, conditions, values, offset, limit);
}

Result<QList<TripLogEntry>> recordsAfter(const QSqlDatabase& db, const TripLogFilter& filter,
                                         qint64 id, qsizetype limit)
{
    QSqlQuery q(db);
    if (Result<void> done =
            run(q, QStringLiteral("SELECT StartDate, StartTime FROM MainTable WHERE Id = ?"), {id});
        !done)
        return Failure(done.error());
    if (!q.next())
        return QList<TripLogEntry>();
    const QVariant date = q.value(0);
    const QVariant time = q.value(1);
    q.finish();

    // Records without a date come after all others; the rest are searched in the index from the
    // record's date down.
    QStringList conditions;
    QVariantList values;
    filterConditions(filter, conditions, values);
    QVariantList timeValues;
    const QString sameDate = followingTimeCondition(time, id, timeValues);
    if (date.isNull()) {
        conditions << QStringLiteral("StartDate IS NULL AND ") + sameDate;
        values += timeValues;
        return select(db, conditions, values, 0, limit);
    }
    conditions << QStringLiteral("StartDate <= ? AND (StartDate < ? OR (StartDate = ? AND ") +
                      sameDate + QStringLiteral("))");
    values << date << date << date;
    values += timeValues;
    Result<QList<TripLogEntry>> dated = select(db, conditions, values, 0, limit);
    if (!dated)
        return dated;
    QList<TripLogEntry> list = *dated;
    // A period passes no record without a date.
    if (filter.isAll() && (limit < 0 || list.size() < limit)) {
        const Result<QList<TripLogEntry>> undated = select(
            db, {QStringLiteral("StartDate IS NULL")}, {}, 0, limit < 0 ? -1 : limit - list.size());
        if (!undated)
            return undated;
        list += *undated;
    }
    return list;
}

Result<std::optional<TripLogEntry>> record(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery q(db);
    if (Result<void> done = run(
            q, QStringLiteral("SELECT ") + kSelect + QStringLiteral(" FROM MainTable WHERE Id = ?"),
            {id});
        !done)
        return Failure(done.error());
    if (!q.next())
        return std::optional<TripLogEntry>();
    return std::optional<TripLogEntry>(entryAt(q));
}

Result<std::optional<TripLogPlace>> place(const QSqlDatabase& db, qint64 id,
                                          const TripLogFilter& filter)
{
    QStringList conditions{QStringLiteral("Id = ?")};
    QVariantList values{id};
    filterConditions(filter, conditions, values);
    QSqlQuery q(db);
    if (Result<void> done = run(q,
                                QStringLiteral("SELECT ") + kSelect +
                                    QStringLiteral(" FROM MainTable") + where(conditions),
                                values);
        !done)
        return Failure(done.error());
    if (!q.next())
        return std::optional<TripLogPlace>();
    TripLogPlace place;
    place.entry = entryAt(q);
    // The stored texts, as the order compares them (a hand-edited text may read as empty).
    const QVariant date = q.value(1);
    const QVariant time = q.value(2);
    q.finish();

    conditions.clear();
    values.clear();
    filterConditions(filter, conditions, values);
    conditions << precedingCondition(date, time, id, values);
    QSqlQuery count(db);
    if (Result<void> done = run(
            count, QStringLiteral("SELECT count(*) FROM MainTable") + where(conditions), values);
        !done)
        return Failure(done.error());
    if (!count.next())
        return std::optional<TripLogPlace>();
    place.row = count.value(0).toLongLong();
    return std::optional<TripLogPlace>(place);
}

bool holdsTripStartingAt(const QSqlDatabase& db, const std::optional<QDate>& date,
                         const std::optional<QTime>& time)
{
    QSqlQuery q(db);
    return run(q,
               QStringLiteral("SELECT 1 FROM MainTable WHERE StartDate IS ? AND StartTime IS ? "
                              "LIMIT 1"),
               {dateValue(date), timeValue(time)}) &&
           q.next();
}

Result<double> newestFuelTank(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (Result<void> done =
            TripLogSql::exec(q, QStringLiteral("SELECT FuelTank") + kFromInIndexOrder +
                                    kIndexOrder + QStringLiteral(" LIMIT 1"));
        !done)
        return Failure(done.error());
    if (!q.next())
        return 0.0;
    return realAt(q, 0).value_or(0.0);
}

Result<double> fuelSince(const QSqlDatabase& db, const QDateTime& from)
{
    const QVariant date = dateValue(from.date());
    QSqlQuery q(db);
    if (Result<void> done =
            run(q,
                QStringLiteral("SELECT total(Rashod) FROM MainTable WHERE "
                               "StartDate > ? OR (StartDate = ? AND StartTime >= ?)"),
                {date, date, timeValue(from.time())});
        !done)
        return Failure(done.error());
    if (!q.next())
        return 0.0;
    return q.value(0).toDouble();
}

QString filteredSelect(const TripLogFilter& filter, bool indexed, QVariantList* values)
{
    QStringList conditions;
    filterConditions(filter, conditions, *values);
    return QStringLiteral("SELECT ") + kSelect +
           (indexed ? kFromInIndexOrder : QStringLiteral(" FROM MainTable")) + where(conditions) +
           kIndexOrder;
}

} // namespace TripLogQueries
