#include "trip/TripLogSchema.h"

#include "trip/TripLogColumns.h"
#include "trip/TripLogSql.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace TripLogSchema {

namespace {

// SQLite primary result codes that mean the file's content is unusable, not the access to it.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

const QString kCreateIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS MainTableIndex1 ON MainTable (StartDate DESC, StartTime DESC)");
const QString kCreateFillUps = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS FillUps (Id INTEGER PRIMARY KEY, FillDate TEXT, FillTime TEXT, "
    "PumpLitres REAL, ModelLitres REAL, Method TEXT, Factor REAL, Applied INTEGER, "
    "CountDate TEXT, CountTime TEXT, Carried REAL)");

Inspection damaged(const QString& problem)
{
    return {Inspection::Kind::Damaged, problem, 0};
}

Inspection unusable(const QString& reason)
{
    return {Inspection::Kind::Unusable, reason, 0};
}

} // namespace

Inspection inspect(const QSqlDatabase& db)
{
    // The quick check walks every page once, so it runs on a small page cache: at the start of
    // the program, allocating a large one costs more than reading pages again from the system.
    QSqlQuery q(db);
    for (const QString& sql :
         {QStringLiteral("PRAGMA cache_size=64"), QStringLiteral("PRAGMA quick_check(1)")}) {
        if (q.exec(sql))
            continue;
        const int code = TripLogSql::primaryResultCode(q.lastError());
        if (code == kSqliteNotADatabase || code == kSqliteCorrupt)
            return damaged(
                QCoreApplication::translate("TripLog", "it is damaged or not a database (%1)")
                    .arg(q.lastError().databaseText()));
        return unusable(TripLogSql::reasonOf(q.lastError()));
    }
    if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
        return damaged(QCoreApplication::translate("TripLog", "it is damaged (integrity check: %1)")
                           .arg(q.value(0).toString()));
    q.finish();
    if (Result<void> done = TripLogSql::exec(q, QStringLiteral("PRAGMA cache_size=-2000")); !done)
        return unusable(done.error());

    const Result<qint64> applicationId =
        TripLogSql::number(db, QStringLiteral("PRAGMA application_id"));
    if (!applicationId)
        return unusable(applicationId.error());
    const Result<qint64> version = TripLogSql::number(db, QStringLiteral("PRAGMA user_version"));
    if (!version)
        return unusable(version.error());
    const Result<qint64> objects =
        TripLogSql::number(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!objects)
        return unusable(objects.error());

    if (*applicationId != 0 && *applicationId != kApplicationId)
        return damaged(
            QCoreApplication::translate("TripLog", "it is a database of another program"));
    if (*objects == 0 && *version == 0)
        return {Inspection::Kind::Empty, QString(), 0};
    QSqlQuery info(db);
    if (Result<void> done = TripLogSql::exec(info, QStringLiteral("PRAGMA table_info(MainTable)"));
        !done)
        return unusable(done.error());
    QStringList columns;
    bool idIsKey = false;
    while (info.next()) {
        const QString name = info.value(1).toString();
        columns << name;
        if (name == QLatin1String("Id"))
            idIsKey = info.value(5).toInt() == 1;
    }
    if (columns.isEmpty())
        return damaged(QCoreApplication::translate("TripLog", "it holds no trip table"));
    if (*version < kOldestVersion || *version > kVersion)
        return damaged(
            QCoreApplication::translate(
                "TripLog", "it is not a trip log of this version (schema %1, expected %2)")
                .arg(*version)
                .arg(kVersion));
    for (const QString& column : TripLogColumns::kNames) {
        if (!columns.contains(column))
            return damaged(QCoreApplication::translate("TripLog", "its trip table has no column %1")
                               .arg(column));
    }
    if (!idIsKey)
        return damaged(QCoreApplication::translate("TripLog", "its trip table has no record key"));
    return {Inspection::Kind::Valid, QString(), *version};
}

Result<void> prepareConnection(const QSqlDatabase& db)
{
    // Write-ahead log with full synchronisation: each commit is one append to the log file and
    // one fsync, and it survives a crash or a power cut once the commit has returned. A file
    // system without shared memory keeps the rollback journal, as durable, only slower.
    if (Result<void> done = TripLogSql::exec(db, QStringLiteral("PRAGMA journal_mode=WAL")); !done)
        return done;
    return TripLogSql::exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
}

Result<void> create(const QSqlDatabase& db)
{
    return TripLogSql::transaction(db, [&]() -> Result<void> {
        for (const QString& sql : {
                 QStringLiteral("CREATE TABLE IF NOT EXISTS MainTable ("
                                "Id INTEGER PRIMARY KEY, StartDate TEXT, StartTime TEXT, "
                                "TimeAll TEXT, TimeTraff TEXT, Distance REAL, Rashod REAL, "
                                "RashodTraff REAL, FuelTank REAL, MPG REAL, MPG_Traff REAL, "
                                "AverageSpeed REAL, MaxSpeed REAL)"),
                 kCreateIndex,
                 kCreateFillUps,
                 QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId),
                 QStringLiteral("PRAGMA user_version=%1").arg(kVersion),
             }) {
            if (Result<void> done = TripLogSql::exec(db, sql); !done)
                return done;
        }
        return {};
    });
}

Result<void> mend(const QSqlDatabase& db, qint64 version)
{
    if (Result<void> done = TripLogSql::exec(db, kCreateIndex); !done)
        return done;
    // The trips stay as they are: schema 2 only adds the fill-up table. One transaction, so a
    // log is of one schema or the other, whatever happens meanwhile.
    if (version >= kVersion)
        return TripLogSql::exec(db, kCreateFillUps);
    return TripLogSql::transaction(db, [&]() -> Result<void> {
        if (Result<void> done = TripLogSql::exec(db, kCreateFillUps); !done)
            return done;
        return TripLogSql::exec(db, QStringLiteral("PRAGMA user_version=%1").arg(kVersion));
    });
}

Result<bool> hasIndex(const QSqlDatabase& db)
{
    const Result<qint64> count =
        TripLogSql::number(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                              "'index' AND name = 'MainTableIndex1'"));
    if (!count)
        return Failure(count.error());
    return *count > 0;
}

} // namespace TripLogSchema
