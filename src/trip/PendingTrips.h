#pragma once

#include "trip/TripRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Ended trips that the trip log could not take yet. They are held in memory and, where the
// directory allows it, in a small file beside the log (the log's name + ".pending"), so that
// they outlive the program. The file is only ever appended to, one trip a line, each append on
// disk when it returns (a failed append is cut off again), and removed once its trips are in
// the log. A line is the format tag "T1", the twelve fields separated by ';' (empty for an
// empty field; numbers with every digit they have) and a CRC-16 of the text before it: a line
// cut short by a crash, or damaged, is recognised and skipped when the file is read.
class PendingTrips
{
public:
    explicit PendingTrips(QString filePath);

    QString filePath() const { return m_filePath; }

    // Reads the file an earlier run left; its trips are pending again, in the order they were
    // kept. Returns the number of lines that could not be read (cut short or damaged).
    int load();

    // Keeps one more trip: in memory, and appended to the file (with any kept trip the file
    // could not take before) when the file can take it.
    void add(const TripRecord& record);
    // The kept trips are in the log now: forgets them and removes the file.
    void clear();

    const QList<TripRecord>& records() const { return m_records; }
    bool isEmpty() const { return m_records.isEmpty(); }
    qsizetype size() const { return m_records.size(); }
    // The kept trips that only memory holds.
    qsizetype inMemoryOnly() const { return m_records.size() - m_inFile; }
    // Why the file could not take the latest trips; empty when it took them all.
    QString fileProblem() const { return m_fileProblem; }

    // One line of the file, with its '\n'; the record of a line, if it is whole and intact.
    static QByteArray line(const TripRecord& record);
    static std::optional<TripRecord> parse(QByteArrayView line);

private:
    void appendToFile();

    QString m_filePath;
    QList<TripRecord> m_records;
    // The first m_inFile records are in the file; the rest wait for the file to take them.
    qsizetype m_inFile = 0;
    QString m_fileProblem;
};
