/*
 * Keeps a ring of ten one-second buckets, indexed by tick / 1000 modulo 10, and reuses a slot once
 * its second has passed. requestSent records the first tick and the pending request.
 * answerReceived counts an exchange in the current bucket and, if a request is waiting, adds its
 * answer time. figures sums the buckets still inside the window.
 */
#include "link/LinkQuality.h"

#include <algorithm>

LinkQuality::Bucket& LinkQuality::bucketAt(quint32 tick)
{
    const quint32 second = tick / kBucketMs;
    Bucket& bucket = m_buckets[second % kBuckets];
    // A slot holding an older second is cleared before use: tick 23500 maps to slot 3 with second
    // 23, so slot 3's stale second 13 is reset.
    if (bucket.second != second)
        bucket = Bucket{second};
    return bucket;
}

void LinkQuality::requestSent(quint32 tick)
{
    if (!m_started) {
        m_started = true;
        m_firstTick = Tick(tick);
    }
    m_requestTick = Tick(tick);
    m_waiting = true;
}

void LinkQuality::answerReceived(quint32 tick)
{
    Bucket& bucket = bucketAt(tick);
    ++bucket.exchanges;
    if (!m_waiting)
        return;
    m_waiting = false;
    const quint32 ms = Tick(tick).msSince(m_requestTick);
    ++bucket.timed;
    bucket.totalMs += ms;
    bucket.worstMs = std::max(bucket.worstMs, ms);
}

LinkQuality::Figures LinkQuality::figures(quint32 now) const
{
    Figures f;
    f.errorAnswers = m_errors;
    f.reconnections = m_reconnections;
    if (!m_started)
        return f;
    const quint32 second = now / kBucketMs;
    quint64 exchanges = 0;
    quint64 timed = 0;
    quint64 totalMs = 0;
    for (const Bucket& bucket : m_buckets) {
        // The current second and the nine before it.
        if (second - bucket.second >= quint32(kBuckets) || bucket.exchanges == 0)
            continue;
        exchanges += bucket.exchanges;
        timed += bucket.timed;
        totalMs += bucket.totalMs;
        f.worstAnswerMs = std::max(f.worstAnswerMs, bucket.worstMs);
    }
    // The window reaches back 10 s, or to the first request while the link is younger.
    const quint32 span = std::clamp<quint32>(Tick(now).msSince(m_firstTick), 1, kWindowMs);
    // The lower clamp of 1 keeps the division from dividing by zero when now equals the first
    // tick. For example, 25 exchanges over a 5000 ms span give 5.0 per second.
    f.exchangesPerSecond = double(exchanges) * 1000.0 / span;
    if (timed > 0)
        f.meanAnswerMs = double(totalMs) / double(timed);
    return f;
}
