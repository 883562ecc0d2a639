/*
 * Keeps a host's waiting records in a list, oldest first; take removes the front one.
 */
#include "host/HostRecordQueue.h"

#include <algorithm>

void HostRecordQueue::push(quint32 dwData, const QByteArray& block)
{
    const auto waiting =
        std::find_if(m_records.begin(), m_records.end(),
                     [dwData](const CopyDataRecord& r) { return r.dwData == dwData; });
    // A waiting record with this dwData keeps its place but gets the new block: pushing 3:A, 5:B,
    // 3:C leaves [3:C, 5:B].
    if (waiting != m_records.end())
        waiting->data = block;
    else
        m_records.append(CopyDataRecord{dwData, block});
}

CopyDataRecord HostRecordQueue::take()
{
    Q_ASSERT(!m_records.isEmpty());
    return m_records.takeFirst();
}
