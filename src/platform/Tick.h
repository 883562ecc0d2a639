#pragma once

#include <QtGlobal>

// A reading of the 32-bit millisecond tick counter. The counter wraps after about 49.7 days,
// so two readings are compared only by the time between them, which is right across a wrap
// as long as it is shorter than a whole turn of the counter.
class Tick
{
public:
    constexpr Tick() = default;
    constexpr explicit Tick(quint32 ms) : m_ms(ms) {}

    constexpr quint32 ms() const { return m_ms; }

    // The milliseconds from earlier to this reading, modulo 2^32: a wrap in between counts
    // right.
    constexpr quint32 msSince(Tick earlier) const { return quint32(m_ms - earlier.m_ms); }

    friend constexpr bool operator==(Tick, Tick) = default;

private:
    quint32 m_ms = 0;
};
