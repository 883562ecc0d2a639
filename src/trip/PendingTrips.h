#pragma once

#include "common/Result.h"
#include "trip/FillUp.h"
#include "trip/TripRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Ended trips that the trip log could not take yet. They are held in memory and, where the
// directory allows it, in a small file beside the log (the log's name + ".pending"), so that
// they outlive the program. The file is only ever appended to, one trip a line, each append on
// disk when it returns (a failed append is cut off again, a file it created removed), and
// removed once its trips are in the log. A line is the format tag ("T1" an ended trip, "C1" a
// running trip taken from its checkpoint), the twelve fields separated by ';' (empty for an
// empty field; numbers with every digit they have) and a CRC-16 of the text before it: a line
// cut short by a crash, or damaged, is recognised and skipped when the file is read.
//
// Where the directory cannot take the file (a full disk, a read-only directory), the trips go
// to a fallback file in a directory of the user's own, when one is given, and are read from
// there at the next start. A pending file that cannot be read (mode 000, another user's) is
// never removed or written to: it is reported, and new trips go to a file beside it
// (".pending-2", "-3"...), which is read at start as well.
class PendingTrips
{
public:
    explicit PendingTrips(QString filePath, QString fallbackPath = {});

    // Where new kept trips go (the ".pending" file, or one beside it).
    QString filePath() const { return m_target; }
    QString fallbackPath() const { return m_fallbackPath; }

    // Reads the files an earlier run left; their trips are pending again, in the order they
    // were kept. Returns the number of lines that could not be read (cut short or damaged).
    int load();
    // The pending files load() could not read, and why: left as they are.
    const QStringList& unreadableFiles() const { return m_unreadable; }
    const QStringList& unreadableReasons() const { return m_unreadableReasons; }
    // How many of the loaded trips came from the fallback file.
    qsizetype loadedFromFallback() const { return m_loadedFromFallback; }

    // Keeps one more trip: in memory, and appended to the file (with any kept trip the file
    // could not take before) when the file can take it, else to the fallback file.
    // fromCheckpoint: a running trip as its checkpoint left it, written only if the log holds
    // no trip of the same start.
    void add(const TripRecord& record, bool fromCheckpoint = false);
    // The kept trips are in the log now: forgets them and removes the files that held them.
    void clear();

    const QList<TripRecord>& records() const { return m_records; }
    // Per record: taken from a checkpoint (see add()).
    const QList<bool>& fromCheckpoint() const { return m_fromCheckpoint; }
    // Whether a kept trip started at this date and time.
    bool holdsStart(const std::optional<QDate>& date, const std::optional<QTime>& time) const;
    // Fill-ups the log could not take, kept the same way (a line "F1" each; a later line of
    // the same fill-up time replaces an earlier one: its pump litres entered, or applied).
    void addFillUp(const FillUp& fillUp);
    const QList<FillUp>& fillUps() const { return m_fillUps; }
    // Whether some kept trips are in the fallback file.
    bool inFallback() const { return m_inFallback; }
    // No trip and no fill-up kept.
    bool isEmpty() const { return m_records.isEmpty() && m_fillUps.isEmpty(); }
    qsizetype size() const { return m_records.size(); }
    // The kept trips that only memory holds.
    qsizetype inMemoryOnly() const { return m_records.size() - m_inFile; }
    // Why the file could not take the latest trips; empty when it took them all.
    QString fileProblem() const { return m_fileProblem; }

    // One line of the file, with its '\n'; the record of a line, if it is whole and intact.
    static QByteArray line(const TripRecord& record, bool fromCheckpoint = false);
    static std::optional<TripRecord> parse(QByteArrayView line, bool* fromCheckpoint = nullptr);
    static QByteArray fillUpLine(const FillUp& fillUp);
    static std::optional<FillUp> parseFillUp(QByteArrayView line);

private:
    void appendToFile();
    // Appends lines to the file new entries go to, else to the fallback file.
    QString appendLines(const QByteArray& lines);
    void keepFillUp(const FillUp& fillUp);
    int loadFile(const QString& path);
    bool makeFallbackDir() const;
    static Result<void> appendTo(const QString& path, QByteArray lines);

    QString m_filePath;
    QString m_fallbackPath;
    QString m_target;
    QStringList m_unreadable;
    QStringList m_unreadableReasons;
    QStringList m_held; // files that hold kept trips: removed by clear()
    qsizetype m_loadedFromFallback = 0;
    bool m_inFallback = false;
    QList<TripRecord> m_records;
    QList<bool> m_fromCheckpoint;
    QList<FillUp> m_fillUps;
    // The first m_inFile records are in the file; the rest wait for the file to take them.
    qsizetype m_inFile = 0;
    QString m_fileProblem;
};
