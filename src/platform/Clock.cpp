#include "platform/Clock.h"

#include <QThread>
#include <QTimeZone>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <time.h>
#endif

SystemClock::SystemClock(quint32 tickOffset) : m_tickOffset(tickOffset) {}

SystemClock* SystemClock::fromEnvironment()
{
    bool ok = false;
    const quint32 offset = qEnvironmentVariable("TACHORA_TICK_OFFSET").toUInt(&ok);
    return new SystemClock(ok ? offset : 0);
}

quint32 SystemClock::tickMs() const
{
#ifdef Q_OS_WIN
    return quint32(GetTickCount()) + m_tickOffset;
#else
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const quint64 ms = quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u;
    return quint32(ms) + m_tickOffset;
#endif
}

QDateTime SystemClock::now() const
{
    return localTimeAt(QDateTime::currentMSecsSinceEpoch());
}

QDateTime SystemClock::localTimeAt(qint64 utcMs) const
{
    constexpr qint64 kRecheckMs = 60'000;
    if (!m_offsetKnown || utcMs >= m_offsetValidUntilMs || utcMs < m_offsetCheckedAtMs) {
        m_offsetSeconds = QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc();
        m_offsetCheckedAtMs = utcMs;
        m_offsetKnown = true;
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
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}
