/*
 * Milliseconds from GetTickCount plus m_tickOffset, wrapping modulo 2^32 as unsigned sums do.
 */
#include "platform/Clock.h"

#include <windows.h>

quint32 SystemClock::tickMs() const
{
    return quint32(GetTickCount()) + m_tickOffset;
}
