#include "trip/TripLogReader.h"

#include "trip/TripLogColumns.h"
#include "trip/TripLogQueries.h"
#include "trip/TripLogSchema.h"
#include "trip/TripLogSql.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>

namespace TripLogReader {

namespace {

// A reading of a log another program may be writing waits this long for its lock.
constexpr int kBusyTimeoutMs = 2000;

std::atomic<int> s_connectionCount{0};

// One attempt on an open read-only connection.
Result<void> readRecords(const QSqlDatabase& db, const TripLogFilter& filter,
                         const std::function<bool(const TripLogEntry&)>& visit)
{
    const Result<qint64> applicationId =
        TripLogSql::number(db, QStringLiteral("PRAGMA application_id"));
    if (!applicationId)
        return Failure(applicationId.error());
    if (*applicationId != 0 && *applicationId != TripLogSchema::kApplicationId)
        return Failure(
            QCoreApplication::translate("TripLog", "it is a database of another program"));
    const Result<qint64> version = TripLogSql::number(db, QStringLiteral("PRAGMA user_version"));
    if (!version)
        return Failure(version.error());
    if (*version < TripLogSchema::kOldestVersion || *version > TripLogSchema::kVersion)
        return Failure(
            QCoreApplication::translate(
                "TripLog", "it is not a trip log of this version (schema %1, expected %2)")
                .arg(*version)
                .arg(TripLogSchema::kVersion));
    // A log whose index was lost (a file edited by hand) is read in the same order, only
    // slower: a read-only reading cannot rebuild the index as opening for writing does.
    const Result<bool> indexed = TripLogSchema::hasIndex(db);
    if (!indexed)
        return Failure(indexed.error());
    QVariantList values;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (Result<void> done =
            TripLogSql::prepare(q, TripLogQueries::filteredSelect(filter, *indexed, &values));
        !done)
        return done;
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (Result<void> done = TripLogSql::exec(q); !done)
        return done;
    while (q.next()) {
        if (!visit(TripLogColumns::entryAt(q)))
            break;
    }
    if (q.lastError().isValid())
        return Failure(TripLogSql::reasonOf(q.lastError()));
    return {};
}

} // namespace

Result<void> read(const QString& filePath, const TripLogFilter& filter,
                  const std::function<bool(const TripLogEntry&)>& visit)
{
    const QString fileName = QFileInfo(filePath).fileName();
    if (!QFileInfo(filePath).isFile())
        return Failure(QCoreApplication::translate("TripLog", "There is no trip log %1.")
                           .arg(QFileInfo(filePath).absoluteFilePath()));
    const QString connectionName =
        QStringLiteral("tachora-triplog-reader-%1").arg(++s_connectionCount);
    Result<void> done;
    bool visited = false;
    const auto visitOnce = [&](const TripLogEntry& entry) {
        visited = true;
        return visit(entry);
    };
    // Read-only needs the write-ahead log's shared memory, which a log nobody has open may
    // lack where the directory is read-only: then, with no write-ahead log left, as immutable.
    for (const bool immutable : {false, true}) {
        if (immutable && (visited || QFileInfo::exists(filePath + QStringLiteral("-wal"))))
            break;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            QString options =
                QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY").arg(kBusyTimeoutMs);
            if (immutable) {
                QUrl url = QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath());
                url.setQuery(QStringLiteral("immutable=1"));
                db.setDatabaseName(url.toString(QUrl::FullyEncoded));
                options += QStringLiteral(";QSQLITE_OPEN_URI");
            } else {
                db.setDatabaseName(filePath);
            }
            db.setConnectOptions(options);
            done = db.open() ? readRecords(db, filter, visitOnce)
                             : Result<void>(Failure(TripLogSql::reasonOf(db.lastError())));
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
        if (done)
            return {};
    }
    return Failure(QCoreApplication::translate("TripLog", "Trip log %1 cannot be read: %2")
                       .arg(fileName, done.error()));
}

} // namespace TripLogReader
