#include "platform/Clock.h"

#include <time.h>

// The monotonic clock in milliseconds, cut to 32 bits: it wraps as the tick counter does.
quint32 SystemClock::tickMs() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const quint64 ms = quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u;
    return quint32(ms) + m_tickOffset;
}
