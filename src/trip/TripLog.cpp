/*
 * The trip log over a TripLogFile, which holds the database connection and its state. Every read
 * checks readable() and goes through readOrReport, which reports a failed read to ErrorReporter
 * and returns an empty value. Every write first calls ensureWritable, reports failures through
 * reported(), and emits changed, tripsAppended, tripUpdated or tripsRemoved only after it
 * succeeds. Plain appends and appends that skip trips already held share one insert().
 */
#include "trip/TripLog.h"

#include "common/ErrorReporter.h"
#include "trip/TripLogColumns.h"
#include "trip/TripLogFillUps.h"
#include "trip/TripLogQueries.h"
#include "trip/TripLogSql.h"

#include <QFileInfo>
#include <QSqlQuery>

using namespace TripLogColumns;

TripLog::TripLog(QString filePath, Clock& clock, ErrorReporter& errors, QObject* parent)
    : QObject(parent), m_errors(errors),
      m_file(std::move(filePath), clock, errors, [this] { Q_EMIT changed(); })
{
}

TripLog::~TripLog() = default;

template <typename T> T TripLog::readOrReport(Result<T> read, T empty) const
{
    if (read)
        return *read;
    m_errors.report(tr("Trip log %1 %2: %3")
                        .arg(QFileInfo(filePath()).fileName(), tr("cannot be read"), read.error()));
    return empty;
}

Result<void> TripLog::reported(const QString& what, const Result<void>& failed) const
{
    m_errors.report(
        tr("Trip log %1 %2: %3").arg(QFileInfo(filePath()).fileName(), what, failed.error()));
    return failed;
}

TripLog::Opened TripLog::open()
{
    Opened opened{0.0, m_file.open()};
    // The tank is read only from a readable file and is otherwise 0.0; changed is emitted even
    // when opening failed, so views refresh.
    if (m_file.readable())
        opened.tank = readOrReport(TripLogQueries::newestFuelTank(m_file.db()), 0.0);
    Q_EMIT changed();
    return opened;
}

void TripLog::reopen()
{
    // Unlike open(), a failure here is neither returned nor reported.
    static_cast<void>(m_file.open());
    Q_EMIT changed();
}

void TripLog::close()
{
    m_file.close();
}

Result<void> TripLog::append(const TripRecord& record)
{
    return insert({record}, false, {});
}

Result<void> TripLog::append(const QList<TripRecord>& records)
{
    return insert(records, false, {});
}

Result<void> TripLog::appendOnce(const QList<TripRecord>& records, const QList<bool>& keyedByStart)
{
    return insert(records, true, keyedByStart);
}

Result<void> TripLog::insert(const QList<TripRecord>& records, bool once,
                             const QList<bool>& keyedByStart)
{
    // An empty list returns at once, before ensureWritable could create or touch the file.
    if (records.isEmpty())
        return {};
    if (Result<void> writable = m_file.ensureWritable(); !writable)
        return writable;
    const QString insert = QStringLiteral("INSERT INTO MainTable (StartDate, StartTime, TimeAll, "
                                          "TimeTraff, Distance, Rashod, RashodTraff, FuelTank, "
                                          "MPG, MPG_Traff, AverageSpeed, MaxSpeed) ");
    const QString values = QStringLiteral("VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // IS compares empty fields as equal; the start's index finds the candidates.
    const QString unlessHeld = QStringLiteral(
        "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM MainTable "
        "WHERE StartDate IS ? AND StartTime IS ? AND TimeAll IS ? AND TimeTraff IS ? AND "
        "Distance IS ? AND Rashod IS ? AND RashodTraff IS ? AND FuelTank IS ? AND MPG IS ? AND "
        "MPG_Traff IS ? AND AverageSpeed IS ? AND MaxSpeed IS ?)");
    const QString unlessStarted = QStringLiteral(
        "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM MainTable "
        "WHERE StartDate IS ? AND StartTime IS ?)");
    QList<qint64> ids;
    const auto write = [&]() -> Result<void> {
        QSqlQuery q(m_file.db());
        if (Result<void> done = TripLogSql::prepare(q, insert + (once ? unlessHeld : values));
            !done)
            return done;
        QSqlQuery byStart(m_file.db());
        // byStart is prepared only when some record is keyed; value(i, false) treats indexes past
        // the end of keyedByStart as not keyed.
        if (keyedByStart.contains(true)) {
            if (Result<void> done = TripLogSql::prepare(byStart, insert + unlessStarted); !done)
                return done;
        }
        for (qsizetype i = 0; i < records.size(); ++i) {
            const bool keyed = keyedByStart.value(i, false);
            QSqlQuery& query = keyed ? byStart : q;
            // The binding order must match the placeholders: the record's 12 values first, then
            // for a keyed record its date and time again, or with once all 12 again for the NOT
            // EXISTS comparison.
            bindRecord(query, records[i]);
            if (keyed) {
                query.addBindValue(dateValue(records[i].startDate));
                query.addBindValue(timeValue(records[i].startTime));
            } else if (once) {
                bindRecord(query, records[i]);
            }
            if (Result<void> done = TripLogSql::exec(query); !done)
                return done;
            // With once, a record already held affects 0 rows and gives no id, so tripsAppended
            // lists only rows actually added.
            if (!once || query.numRowsAffected() == 1)
                ids << query.lastInsertId().toLongLong();
        }
        return {};
    };
    const Result<void> written =
        records.size() > 1 ? TripLogSql::transaction(m_file.db(), write) : write();
    if (written && !ids.isEmpty())
        Q_EMIT tripsAppended(ids);
    return written;
}

bool TripLog::holdsTripStartingAt(const std::optional<QDate>& date,
                                  const std::optional<QTime>& time) const
{
    const TripLogFile::State state = m_file.state();
    // A log in any other state answers false without querying.
    if (state != TripLogFile::State::Ready && state != TripLogFile::State::ReadOnly)
        return false;
    return TripLogQueries::holdsTripStartingAt(m_file.db(), date, time);
}

Result<void> TripLog::update(qint64 id, const TripRecord& record)
{
    const QString what = tr("cannot change the trip");
    // With no file there is nothing to report, and no file is created.
    if (m_file.state() == TripLogFile::State::NoFile)
        return Failure(what); // no file yet: no record has this id
    if (Result<void> writable = m_file.ensureWritable(); !writable)
        return reported(what, writable);
    QSqlQuery q(m_file.db());
    if (Result<void> done = TripLogSql::prepare(
            q, QStringLiteral("UPDATE MainTable SET StartDate = ?, StartTime = ?, TimeAll = ?, "
                              "TimeTraff = ?, Distance = ?, Rashod = ?, RashodTraff = ?, "
                              "FuelTank = ?, MPG = ?, MPG_Traff = ?, AverageSpeed = ?, "
                              "MaxSpeed = ? WHERE Id = ?"));
        !done)
        return reported(what, done);
    bindRecord(q, record);
    q.addBindValue(id);
    if (Result<void> done = TripLogSql::exec(q); !done)
        return reported(what, done);
    // No row with this id is a failure that is neither reported nor signalled.
    if (q.numRowsAffected() != 1)
        return Failure(what);
    Q_EMIT tripUpdated(id);
    return {};
}

Result<void> TripLog::remove(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return {};
    const QString what = tr("cannot delete the trip");
    if (m_file.state() == TripLogFile::State::NoFile)
        return Failure(what);
    if (Result<void> writable = m_file.ensureWritable(); !writable)
        return reported(what, writable);
    bool missing = false;
    // All the deletes run in one transaction; tripsRemoved is emitted only when every id has been
    // deleted.
    const Result<void> removed = TripLogSql::transaction(m_file.db(), [&]() -> Result<void> {
        QSqlQuery q(m_file.db());
        if (Result<void> done =
                TripLogSql::prepare(q, QStringLiteral("DELETE FROM MainTable WHERE Id = ?"));
            !done)
            return done;
        for (qint64 id : ids) {
            q.addBindValue(id);
            if (Result<void> done = TripLogSql::exec(q); !done)
                return done;
            if (q.numRowsAffected() != 1) {
                missing = true; // not a failure of the file: nothing to report
                return Failure(what);
            }
        }
        return {};
    });
    if (!removed)
        return missing ? removed : reported(what, removed);
    Q_EMIT tripsRemoved(ids);
    return {};
}

Result<void> TripLog::clear()
{
    // Clearing a log that has no file succeeds and emits changed without creating a file.
    if (m_file.state() == TripLogFile::State::NoFile) {
        Q_EMIT changed();
        return {};
    }
    const QString what = tr("cannot be cleared");
    if (Result<void> writable = m_file.ensureWritable(); !writable)
        return reported(what, writable);
    // Only the rows of MainTable are deleted by this statement.
    if (Result<void> done = TripLogSql::exec(m_file.db(), QStringLiteral("DELETE FROM MainTable"));
        !done)
        return reported(what, done);
    Q_EMIT changed();
    return {};
}

Result<qint64> TripLog::appendFillUp(const FillUp& fillUp)
{
    const QString what = tr("cannot take the fill-up");
    if (Result<void> writable = m_file.ensureWritable(); !writable)
        return Failure(reported(what, writable).error());
    const Result<qint64> id = TripLogFillUps::append(m_file.db(), fillUp);
    if (!id)
        static_cast<void>(reported(what, Failure(id.error())));
    return id;
}

Result<void> TripLog::putFillUp(const FillUp& fillUp)
{
    // Unlike appendFillUp and updateFillUp, failures here go back to the caller without a report.
    if (Result<void> writable = m_file.ensureWritable(); !writable)
        return writable;
    return TripLogFillUps::put(m_file.db(), fillUp);
}

Result<void> TripLog::updateFillUp(const FillUp& fillUp)
{
    const QString what = tr("cannot change the fill-up");
    if (Result<void> writable = m_file.ensureWritable(); !writable)
        return reported(what, writable);
    const Result<bool> updated = TripLogFillUps::update(m_file.db(), fillUp);
    if (!updated)
        return reported(what, Failure(updated.error()));
    // false means no fill-up matched; that is a failure without a report.
    if (!*updated)
        return Failure(what);
    return {};
}

QList<FillUp> TripLog::fillUps() const
{
    // When TripLogFillUps::present says no, an empty list is returned without attempting a read
    // that could report an error.
    if (!m_file.readable() || !TripLogFillUps::present(m_file.db()))
        return {};
    return readOrReport(TripLogFillUps::list(m_file.db()), QList<FillUp>());
}

std::optional<FillUp> TripLog::latestFillUp() const
{
    if (!m_file.readable() || !TripLogFillUps::present(m_file.db()))
        return std::nullopt;
    // The list is limited to one entry, and its first entry is taken.
    const QList<FillUp> list = readOrReport(TripLogFillUps::list(m_file.db(), 1), QList<FillUp>());
    return list.isEmpty() ? std::nullopt : std::optional<FillUp>(list.first());
}

double TripLog::fuelSince(const QDateTime& from) const
{
    if (!m_file.readable())
        return 0.0;
    return readOrReport(TripLogQueries::fuelSince(m_file.db(), from), 0.0);
}

QList<TripLogEntry> TripLog::records(const TripLogFilter& filter) const
{
    // The whole filter goes through the paged overload with offset 0 and limit -1.
    return records(filter, 0, -1);
}

QList<TripLogEntry> TripLog::records(const TripLogFilter& filter, qsizetype offset,
                                     qsizetype limit) const
{
    if (!m_file.readable())
        return {};
    return readOrReport(TripLogQueries::records(m_file.db(), filter, offset, limit),
                        QList<TripLogEntry>());
}

QList<TripLogEntry> TripLog::recordsAfter(const TripLogFilter& filter, qint64 id,
                                          qsizetype limit) const
{
    if (!m_file.readable())
        return {};
    return readOrReport(TripLogQueries::recordsAfter(m_file.db(), filter, id, limit),
                        QList<TripLogEntry>());
}

std::optional<TripLogEntry> TripLog::record(qint64 id) const
{
    if (!m_file.readable())
        return std::nullopt;
    return readOrReport(TripLogQueries::record(m_file.db(), id), std::optional<TripLogEntry>());
}

std::optional<TripLogPlace> TripLog::place(qint64 id, const TripLogFilter& filter) const
{
    if (!m_file.readable())
        return std::nullopt;
    return readOrReport(TripLogQueries::place(m_file.db(), id, filter),
                        std::optional<TripLogPlace>());
}
