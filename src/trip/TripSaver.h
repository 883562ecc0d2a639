#pragma once

#include "trip/PendingTrips.h"
#include "trip/TripCheckpoint.h"
#include "trip/TripRecordSink.h"

#include <QObject>
#include <QTimer>

class ErrorReporter;
class TripLog;

// Where an ended trip goes: into the trip log at once, or, when the log cannot take it now
// (locked by another program, the disk full, read-only, gone), kept (PendingTrips) and written
// as soon as the log takes it: at the retry timer's tick, at the next trip's end, at the
// latest at the next start. A trip is never dropped and never written twice.
//
// While the log cannot take trips, a lasting condition (conditionKey) says so, why, and how
// many trips wait where; it is raised at the start already when the log is read-only, and
// cleared, with a notice, once the log has taken every kept trip.
//
// The running trip is checkpointed (TripCheckpoint) beside the log; a checkpoint that an
// earlier run left (it was killed or lost its power) is a trip of its own at the next start,
// written once: not when the log or the kept trips already hold a trip of its start.
//
// fallbackDir, when given, is a directory of the user's own where the kept trips and the
// checkpoint go when the log's directory cannot take them (a full disk, a read-only directory);
// the next start in the same working directory takes them from there.
class TripSaver : public QObject, public TripRecordSink
{
    Q_OBJECT

public:
    static constexpr int kRetryIntervalMs = 3000;
    static QString conditionKey() { return QStringLiteral("trip-log"); }
    static QString pendingFileName(const QString& logPath)
    {
        return logPath + QStringLiteral(".pending");
    }
    static QString checkpointFileName(const QString& logPath)
    {
        return logPath + QStringLiteral(".running");
    }
    // The fallback files of the log at logPath: named for the log's absolute path, so that
    // each working directory has its own.
    static QString fallbackFileName(const QString& fallbackDir, const QString& logPath,
                                    const QString& suffix);

    TripSaver(TripLog& log, ErrorReporter& errors, QString fallbackDir = {},
              QObject* parent = nullptr);

    // Start-up: opens the log, takes up the trips an earlier run kept and writes them into it.
    // Returns the tank of the newest trip: the latest kept trip's when there is one (it ended
    // after every trip of the log), else the log's newest record's.
    double open();
    // An ended trip. True: it is in the log; false: it is kept until the log takes it.
    bool append(const TripRecord& record) override;
    // A fill-up, new or changed (its pump litres entered, a correction applied): into the log
    // at once, or kept and written like an ended trip. True: it is in the log.
    bool putFillUp(const FillUp& fillUp);
    // The running trip now: the checkpoint file replaced. A failure is told once a run.
    void checkpoint(const TripRecord& running) override;
    // Writes the kept trips if the log takes them now, or checks whether a log that could not
    // take trips can again; the retry timer's tick.
    void retry();
    // The program closes: says where the trips the log could not take stay (a message).
    void tellAtClose();

    const PendingTrips& pending() const { return m_pending; }
    // Where the latest checkpoint went; empty when none could be written.
    QString checkpointPath() const { return m_checkpointPath; }
    const QTimer& retryTimer() const { return m_retry; }

private:
    bool writePending();
    void showState();
    void recoverCheckpoint(TripCheckpoint& checkpoint);
    void removeCheckpoints();

    TripLog& m_log;
    // Why the log did not take the latest trip or fill-up, or the latest check; empty while it
    // takes them.
    QString m_logProblem;
    ErrorReporter& m_errors;
    QString m_fallbackDir;
    PendingTrips m_pending;
    TripCheckpoint m_checkpoint;
    TripCheckpoint m_fallbackCheckpoint;
    QString m_checkpointPath;
    bool m_checkpointFailureTold = false;
    // Checkpoints whose trips only memory holds: removed once the log has them.
    QList<TripCheckpoint*> m_checkpointsTaken;
    QTimer m_retry;
    qsizetype m_written = 0; // kept trips written since the condition was raised
};
