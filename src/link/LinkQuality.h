#pragma once

#include "platform/Tick.h"

#include <QtGlobal>

#include <array>

// The link's own health, live: exchanges per second, mean and worst answer time over the last
// 10 s, error answers and reconnections since start. Fed with the tick counter at every
// request and answer; the window is ten one-second buckets, so an exchange costs a few
// additions and never an allocation.
class LinkQuality
{
public:
    static constexpr quint32 kWindowMs = 10000;

    struct Figures
    {
        double exchangesPerSecond = 0;
        double meanAnswerMs = 0;
        quint32 worstAnswerMs = 0;
        quint64 errorAnswers = 0;
        quint64 reconnections = 0;
    };

    void requestSent(quint32 tick);
    // An answer that no request is waiting for counts as an exchange without an answer time.
    void answerReceived(quint32 tick);
    // The answer just received was an error word (NO DATA, UNABLE TO CONNECT, ...).
    void errorAnswer() { ++m_errors; }
    void reconnected() { ++m_reconnections; }

    // Over the buckets of the last 10 s up to `now`; fewer while the link is younger.
    Figures figures(quint32 now) const;

private:
    static constexpr int kBuckets = 10;
    static constexpr quint32 kBucketMs = kWindowMs / kBuckets;

    struct Bucket
    {
        quint32 second = 0; // tick / kBucketMs of the exchanges held
        quint32 exchanges = 0;
        quint32 timed = 0;
        quint64 totalMs = 0;
        quint32 worstMs = 0;
    };

    Bucket& bucketAt(quint32 tick);

    std::array<Bucket, kBuckets> m_buckets{};
    Tick m_requestTick;
    bool m_waiting = false;
    bool m_started = false;
    Tick m_firstTick;
    quint64 m_errors = 0;
    quint64 m_reconnections = 0;
};
