#pragma once

#include "trip/PendingTrips.h"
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

    TripSaver(TripLog& log, ErrorReporter& errors, QObject* parent = nullptr);

    // Start-up: opens the log, takes up the trips an earlier run kept and writes them into it.
    // Returns the tank of the newest trip: the latest kept trip's when there is one (it ended
    // after every trip of the log), else the log's newest record's.
    double open();
    // An ended trip. True: it is in the log; false: it is kept until the log takes it.
    bool append(const TripRecord& record) override;
    // Writes the kept trips if the log takes them now, or checks whether a log that could not
    // take trips can again; the retry timer's tick.
    void retry();

    const PendingTrips& pending() const { return m_pending; }
    const QTimer& retryTimer() const { return m_retry; }

private:
    bool writePending();
    void showState();

    TripLog& m_log;
    ErrorReporter& m_errors;
    PendingTrips m_pending;
    QTimer m_retry;
    qsizetype m_written = 0; // kept trips written since the condition was raised
};
