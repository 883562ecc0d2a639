#pragma once

#include "trip/TripLogFilter.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class QThread;
struct TripLogEntry;

// The trips of a filter period as a CSV file (RFC 4180): UTF-8 without a byte order mark, a
// header row, one row per trip with every field of the trip log, CR LF after every row. A
// field holding a comma, a quote, CR or LF is quoted, its quotes doubled; an empty field of
// the log is an empty field. Dates are yyyy-MM-dd, start times HH:mm:ss.zzz, the two
// durations (TimeAll, TimeTraff) H:MM:SS.zzz with as many hours as they have, so a moving time
// of 25 hours reads 25:00:00.000. Numbers have a point as decimal separator whatever the
// locale, in the shortest form that reads back as the same double (1e-05 for very small ones).
// Given a fuel price, a last column "Cost" holds each trip's fuel times the price with two
// decimals (empty where the fuel is); without one the file is as it always was.
//
// The log is read on a connection of its own, read-only (TripLogReader), and the file is
// written through a temporary file beside it that replaces it only once every byte is on the
// disk: a failure (a full disk, a directory that cannot be written) leaves no file, or the old
// one as it was, and is reported, never a success.
//
// write() does it all on the calling thread; start() does it on a thread of its own and emits
// finished() on the thread this object lives in, so a window stays responsive over a long log.
class TripCsvExport : public QObject
{
    Q_OBJECT

public:
    // What becomes of a file already at the target.
    enum class Existing
    {
        Refuse,  // the export fails and the file stays as it is
        Replace, // the file is replaced once the export is complete
    };

    struct Result
    {
        bool ok = false;
        qsizetype trips = 0;
        QString error;        // why it failed, for the user
        bool refused = false; // a file was at the target and Existing::Refuse kept it
    };

    explicit TripCsvExport(QObject* parent = nullptr);
    ~TripCsvExport() override;

    static Result write(const QString& logPath, const TripLogFilter& filter, const QString& target,
                        Existing existing, std::optional<double> fuelPrice = std::nullopt);

    // Starts write() on a thread of its own. False, and nothing started, while one runs.
    bool start(const QString& logPath, const TripLogFilter& filter, const QString& target,
               Existing existing, std::optional<double> fuelPrice = std::nullopt);
    bool isRunning() const { return m_running; }
    // The outcome of the latest export started here, once finished() came.
    Result result() const { return m_result; }

    // The header row and the row of one trip, CR LF ended, appended to out.
    static void appendHeader(QByteArray& out, bool withCost = false);
    static void appendRow(QByteArray& out, const TripLogEntry& entry,
                          std::optional<double> fuelPrice = std::nullopt);
    // One field, quoted where it must be, without a separator.
    static void appendField(QByteArray& out, QStringView text);

Q_SIGNALS:
    void finished();

private:
    std::unique_ptr<QThread> m_thread;
    Result m_result;
    bool m_running = false;
};
