#pragma once

#include "common/Result.h"
#include "trip/FillUp.h"
#include "trip/TripLogEntry.h"
#include "trip/TripLogFile.h"
#include "trip/TripLogFilter.h"
#include "trip/TripRecord.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class ErrorReporter;

// The trip log, MainTable, in an SQLite file ("Tachora.cds" in the working directory). Every
// change is committed before the call returns, in write-ahead-log mode with full
// synchronisation, so a trip is on disk when append() returns and a crash loses nothing that
// was posted. Records are read in index order (TripLogQueries). The file's life (a missing,
// damaged, read-only, locked, deleted or replaced file) is TripLogFile's; the schema is
// TripLogSchema's; another thread reads the file with TripLogReader.
//
// The trip writes (append, appendOnce, putFillUp) and checkWritable() are quiet: their
// failure is the reason the log cannot take trips now, for the caller (TripSaver) that keeps
// the trips and shows the reason while it lasts. Any other failure (reading, editing,
// deleting) is reported through the ErrorReporter as well as returned.
class TripLog : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSchemaVersion = 2;
    static QString defaultFileName() { return QStringLiteral("Tachora.cds"); }

    TripLog(QString filePath, Clock& clock, ErrorReporter& errors, QObject* parent = nullptr);
    ~TripLog() override;

    struct Opened
    {
        // The FuelTank of the newest record, 0.0 when the log is empty or that field is.
        double tank = 0.0;
        // Whether the log takes trips now; it may still be read when it does not.
        Result<void> takesTrips;
    };
    // OpenTripLog: (re)opens the file.
    Opened open();
    // ReopenTripLog: closes and opens the file again; the tank is not read, and a log that
    // cannot take trips now tells at the next write.
    void reopen();
    void close();
    bool isOpen() const { return m_file.state() != TripLogFile::State::Closed; }
    bool isReadOnly() const { return m_file.state() == TripLogFile::State::ReadOnly; }
    QString filePath() const { return m_file.filePath(); }

    // Inserts trips in one transaction: all of them or none; on disk when this returns.
    Result<void> append(const TripRecord& record);
    Result<void> append(const QList<TripRecord>& records);
    // Inserts, in one transaction, each of these trips that the log does not hold yet: a trip
    // is the same trip when every field is the same (no two trips start in the same
    // millisecond). Trips kept while the log could not take them go in this way, so a trip
    // written just before a crash is not written again from where it was kept.
    // keyedByStart, per record when given: a running trip taken from its checkpoint, which
    // goes in only when the log holds no trip of the same start at all (the trip may have
    // ended and been written with later figures before the checkpoint was removed).
    Result<void> appendOnce(const QList<TripRecord>& records, const QList<bool>& keyedByStart = {});
    // Whether the log holds a trip that started at this date and time (no two trips start in
    // the same millisecond: it is that trip). False also when the log cannot be read.
    bool holdsTripStartingAt(const std::optional<QDate>& date,
                             const std::optional<QTime>& time) const;
    // Whether the log would take a write now, without writing one (TripLogFile).
    Result<void> checkWritable() { return m_file.checkWritable(); }
    // Replaces the fields of the record with this id (an edit of one field passes the other
    // fields unchanged). Fails also when there is no such record.
    Result<void> update(qint64 id, const TripRecord& record);
    // Deletes the records with these ids, all or none.
    Result<void> remove(const QList<qint64>& ids);
    // "Очистить таблицу": removes every record at once.
    Result<void> clear();

    // Fill-ups (FillUp). The id of the new row.
    Result<qint64> appendFillUp(const FillUp& fillUp);
    // Stores a fill-up, new or changed, by its time: the row of that time updated, else a row
    // added. Quiet, as a trip write.
    Result<void> putFillUp(const FillUp& fillUp);
    Result<void> updateFillUp(const FillUp& fillUp);
    // Newest first; none where the log has no fill-up table (a log of schema 1 read as it is).
    QList<FillUp> fillUps() const;
    std::optional<FillUp> latestFillUp() const;
    // The litres of the trips that started at from or later.
    double fuelSince(const QDateTime& from) const;

    // The records that pass the filter, in index order. A log that cannot be read has none.
    QList<TripLogEntry> records(const TripLogFilter& filter = {}) const;
    // Of those, at most limit records (any number: -1) from the offset-th on.
    QList<TripLogEntry> records(const TripLogFilter& filter, qsizetype offset,
                                qsizetype limit) const;
    // Of those, at most limit records that come after the record with this id: the next page
    // of a long log costs no more than the first. None when there is no such record.
    QList<TripLogEntry> recordsAfter(const TripLogFilter& filter, qint64 id, qsizetype limit) const;
    std::optional<TripLogEntry> record(qint64 id) const;
    // The record with this id and how many records that pass the filter come before it in index
    // order; nothing when it does not pass the filter or is not there. Ordered as the file
    // orders it, by the stored texts, so the row is that of records() whatever the texts hold.
    std::optional<TripLogPlace> place(qint64 id, const TripLogFilter& filter) const;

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
    Result<void> insert(const QList<TripRecord>& records, bool once,
                        const QList<bool>& keyedByStart);
    // A read's value, or empty with the failure reported.
    template <typename T> T readOrReport(Result<T> read, T empty) const;
    // The failure reported as what the log could not do; then returned.
    Result<void> reported(const QString& what, const Result<void>& failed) const;

    ErrorReporter& m_errors;
    TripLogFile m_file;
};
