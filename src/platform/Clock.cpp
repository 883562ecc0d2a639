/*
 * Builds the system clock. Local time comes from the current epoch milliseconds through
 * localTimeAt, which caches the UTC offset in mutable fields so that const callers can still
 * refresh it. The tick offset can be taken from the environment, and sleeping blocks the calling
 * thread.
 */
#include "platform/Clock.h"

#include <QThread>
#include <QTimeZone>

#include <algorithm>

SystemClock::SystemClock(quint32 tickOffset) : m_tickOffset(tickOffset) {}

SystemClock* SystemClock::fromEnvironment()
{
    bool ok = false;
    const quint32 offset = qEnvironmentVariable("TACHORA_TICK_OFFSET").toUInt(&ok);
    // A missing or unparsable variable gives offset 0. The caller owns the returned object.
    return new SystemClock(ok ? offset : 0);
}

QDateTime SystemClock::now() const
{
    return localTimeAt(QDateTime::currentMSecsSinceEpoch());
}

QDateTime SystemClock::localTimeAt(qint64 utcMs) const
{
    constexpr qint64 kRecheckMs = 60'000;
    // The cached offset covers only the span from m_offsetCheckedAtMs to m_offsetValidUntilMs, so
    // it is looked up again when nothing is cached, when that span has passed, or when the time
    // lies before the last check (the system clock was set back).
    if (!m_offsetKnown || utcMs >= m_offsetValidUntilMs || utcMs < m_offsetCheckedAtMs) {
        m_offsetSeconds = QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc();
        m_offsetCheckedAtMs = utcMs;
        m_offsetKnown = true;
        // Example: a lookup at 1,000,000 ms is kept until 1,060,000 ms, unless the zone's next
        // transition comes sooner.
        m_offsetValidUntilMs = utcMs + kRecheckMs;
        // A daylight-saving change within the next minute ends the offset exactly there.
        const QTimeZone zone = QTimeZone::systemTimeZone();
        if (zone.hasTransitions()) {
            const QTimeZone::OffsetData next =
                zone.nextTransition(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC));
            if (next.atUtc.isValid())
                m_offsetValidUntilMs =
                    std::min(m_offsetValidUntilMs, next.atUtc.toMSecsSinceEpoch());
        }
    }
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::OffsetFromUTC, m_offsetSeconds);
}

void SystemClock::sleepMs(int ms)
{
    // A zero or negative duration returns at once without sleeping.
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}
