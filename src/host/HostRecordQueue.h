#pragma once

#include "host/CopyDataRecord.h"

#include <QByteArray>
#include <QList>

// The export records waiting for one host, oldest first. It holds at most one record per
// dwData: a newer record of a dwData that still waits replaces the older one in its place,
// so a host that falls behind gets each channel's newest text, in the order the channels
// first fell behind, and the queue never outgrows the channel table.
class HostRecordQueue
{
public:
    void push(quint32 dwData, const QByteArray& block);
    // The oldest record; the queue must not be empty.
    CopyDataRecord take();
    void clear() { m_records.clear(); }

    bool isEmpty() const { return m_records.isEmpty(); }
    qsizetype size() const { return m_records.size(); }
    const QList<CopyDataRecord>& records() const { return m_records; }

private:
    QList<CopyDataRecord> m_records;
};
