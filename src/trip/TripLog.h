#pragma once

#include "trip/FillUp.h"
#include "trip/TripLogFilter.h"
#include "trip/TripRecord.h"
#include "trip/TripRecordSink.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include "platform/FileAccess.h"

#include <array>
#include <functional>
#include <optional>

class Clock;
class ErrorReporter;
class QSqlQuery;

// One record of the log with the id that edits and deletions refer to.
struct TripLogEntry
{
    qint64 id = 0;
    TripRecord record;

    bool operator==(const TripLogEntry&) const = default;
};

// A record and its row among the records a filter passes, in index order.
struct TripLogPlace
{
    qsizetype row = 0;
    TripLogEntry entry;
};

// The trip log, MainTable, in an SQLite file ("Tachora.cds" in the working directory). Every
// change is committed before the call returns, in write-ahead-log mode with full
// synchronisation, so a trip is on disk when append() returns and a crash loses nothing that
// was posted. Records are read in the order of MainTableIndex1: newest start date first, then
// latest start time; trips with identical starts newest insertion first.
//
// A missing file is an empty log; the file is created at the first write. A file that is not
// SQLite, fails the quick check, or holds no trip log of our schema is reported, set aside
// under a new name next to it, never written to, and a fresh log starts in its place.
//
// The log never makes the caller wait: a log that another program holds locked fails at once
// (after kBusyTimeoutMs). A log that cannot be opened for writing (its directory or the file
// read-only) is opened read-only, so its trips and its tank are still read; it is opened for
// writing again at the next write once the file system allows it. Before each write the file
// is checked to be the one that was opened: a log deleted or replaced meanwhile is reported
// and the write goes to a new log in its place.
//
// Why the log cannot take trips is kept in writeProblem(), not reported: opening and
// appending trips are quiet, as the caller (TripSaver) keeps the trips and shows the problem
// while it lasts. Any other failure (reading, editing, deleting) is reported through the
// ErrorReporter; the call then returns false or an empty result.
class TripLog : public QObject, public TripRecordSink
{
    Q_OBJECT

public:
    // Schema 2 added the FillUps table; a log of schema 1 is upgraded in place when it is
    // opened for writing (its trips untouched), and read as it is otherwise.
    static constexpr int kSchemaVersion = 2;
    static constexpr int kOldestSchemaVersion = 1;
    // How long a write waits for a lock another program holds before it fails.
    static constexpr int kBusyTimeoutMs = 20;
    static QString defaultFileName() { return QStringLiteral("Tachora.cds"); }

    TripLog(QString filePath, Clock& clock, ErrorReporter& errors, QObject* parent = nullptr);
    ~TripLog() override;

    // OpenTripLog: (re)opens the file and returns the FuelTank of the newest record, 0.0 when
    // the log is empty or that field is.
    double open();
    // ReopenTripLog: closes and opens the file again; the tank is not read.
    void reopen();
    void close();
    bool isOpen() const { return m_state != State::Closed; }
    QString filePath() const { return m_filePath; }

    // Inserts one trip; it is on disk when this returns true. False: see writeProblem().
    bool append(const TripRecord& record) override;
    // Inserts several trips in one transaction: all of them or none.
    bool append(const QList<TripRecord>& records);
    // Inserts, in one transaction, each of these trips that the log does not hold yet: a trip
    // is the same trip when every field is the same (no two trips start in the same
    // millisecond). Trips kept while the log could not take them go in this way, so a trip
    // written just before a crash is not written again from where it was kept.
    // keyedByStart, per record when given: a running trip taken from its checkpoint, which
    // goes in only when the log holds no trip of the same start at all (the trip may have
    // ended and been written with later figures before the checkpoint was removed).
    bool appendOnce(const QList<TripRecord>& records, const QList<bool>& keyedByStart = {});
    // Whether the log holds a trip that started at this date and time (no two trips start in
    // the same millisecond: it is that trip). False also when the log cannot be read.
    bool holdsTripStartingAt(const std::optional<QDate>& date,
                             const std::optional<QTime>& time) const;
    // Why the latest open or trip write failed (the directory read-only, the file locked, the
    // disk full...); empty when it went through.
    QString writeProblem() const { return m_writeProblem; }
    // Whether the log would take a write now, without writing one: a log opened read-only or
    // not at all is opened again when the file system allows writing; a missing file counts as
    // writable when it could be created.
    bool checkWritable();
    bool isReadOnly() const { return m_state == State::ReadOnly; }
    // Replaces the fields of the record with this id (an edit of one field passes the other
    // fields unchanged). False when there is no such record.
    bool update(qint64 id, const TripRecord& record);
    // Deletes the records with these ids, all or none.
    bool remove(const QList<qint64>& ids);
    // "Очистить таблицу": removes every record at once.
    bool clear();

    // Fill-ups (FillUp). A failed write is reported; the id of the new row, or nothing.
    std::optional<qint64> appendFillUp(const FillUp& fillUp);
    // Stores a fill-up, new or changed, by its time (no two fill-ups in the same millisecond):
    // the row of that time updated, else a row added. Quiet, as a trip write: false, and the
    // reason in writeProblem(), when the log cannot take it now.
    bool putFillUp(const FillUp& fillUp);
    bool updateFillUp(const FillUp& fillUp);
    // Newest first; none where the log has no fill-up table (a log of schema 1 read as it is).
    QList<FillUp> fillUps() const;
    std::optional<FillUp> latestFillUp() const;
    // The litres of the trips that started at from or later.
    double fuelSince(const QDateTime& from) const;

    // The records that pass the filter, in index order.
    QList<TripLogEntry> records(const TripLogFilter& filter = {}) const;
    // Of those, at most limit records (any number: -1) from the offset-th on.
    QList<TripLogEntry> records(const TripLogFilter& filter, qsizetype offset,
                                qsizetype limit) const;
    // Of those, at most limit records that come after the record with this id, searched in the
    // index from it: the next page of a long log costs no more than the first. None when there
    // is no such record.
    QList<TripLogEntry> recordsAfter(const TripLogFilter& filter, qint64 id, qsizetype limit) const;
    std::optional<TripLogEntry> record(qint64 id) const;
    // The record with this id and how many records that pass the filter come before it in index
    // order; nothing when it does not pass the filter or is not there. Ordered as the file
    // orders it, by the stored texts, so the row is that of records() whatever the texts hold.
    std::optional<TripLogPlace> place(qint64 id, const TripLogFilter& filter) const;

    // Reads the log file at filePath on a connection of its own, read-only, and hands each
    // record that passes the filter to visit, in index order, until visit returns false. The
    // file is never written (not even its journal mode), so a log that another program holds
    // open, or a damaged one, stays as it is; the records are those of one snapshot, however
    // the log is written meanwhile. May run on any thread. Empty when read through, else what
    // kept it from reading (no such file, not a trip log, ...).
    static QString readFile(const QString& filePath, const TripLogFilter& filter,
                            const std::function<bool(const TripLogEntry&)>& visit);

Q_SIGNALS:
    // Any record may read differently now: the file was (re)opened, cleared, or another file
    // took its place. The changes below name their records instead.
    void changed();
    // Trips went in (the ids in the order they were written); emitted once they are on disk.
    void tripsAppended(const QList<qint64>& ids);
    // The record with this id was rewritten.
    void tripUpdated(qint64 id);
    // These records were deleted.
    void tripsRemoved(const QList<qint64>& ids);

private:
    enum class State
    {
        Closed,
        NoFile,   // open, the file does not exist yet: it is created at the first write
        Ready,    // open on a valid file
        ReadOnly, // open for reading only (or a missing file that cannot be created here)
        Failed,   // open, but the file cannot be used; writes fail
    };
    enum class Access
    {
        ReadWrite,
        ReadOnly,
        Immutable, // read-only where not even the shared-memory file can be made
    };
    class Quiet;
    enum class Check
    {
        Valid,
        Empty,
        Damaged,
        Unusable
    };

    double openFile(bool readTank);
    State attach(bool create);
    State attachReadOnly();
    State ready();
    bool openConnection(Access access);
    void closeConnection();
    Check checkFile(QString* problem, qint64* version = nullptr);
    bool prepareConnection();
    bool createSchema();
    bool upgrade(qint64 version);
    bool hasFillUps() const;
    QList<FillUp> selectFillUps(const QString& tail) const;
    bool setAside(const QString& problem);
    bool ensureWritable();
    bool replaceVanished();
    bool insert(const QList<TripRecord>& records, bool once, const QList<bool>& keyedByStart = {});
    bool readable() const;
    void reportUnwritable(const QString& what) const;
    double newestFuelTank();

    QList<TripLogEntry> select(const QStringList& conditions, const QVariantList& values,
                               qsizetype offset, qsizetype limit) const;
    bool execPrepared(QSqlQuery& query, const QString& what) const;
    bool execSql(QSqlQuery& query, const QString& sql, const QString& what) const;
    bool execSql(const QString& sql, const QString& what) const;
    void rollback();
    void reportFailure(const QString& what, const QString& reason) const;

    QString m_filePath;
    Clock& m_clock;
    ErrorReporter& m_errors;
    QString m_connectionName;
    QSqlDatabase m_db;
    State m_state = State::Closed;
    std::optional<FileAccess::Identity> m_identity; // of the file opened for writing
    std::array<std::optional<FileAccess::Identity>, 3> m_companions; // its -wal, -shm, -journal
    mutable QString m_writeProblem;
    mutable bool m_quiet = false;
};
