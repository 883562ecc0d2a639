/*
 * Checks Tick::msSince for readings on both sides of the 32-bit counter's wrap, and
 * SystemClock::localTimeAt around daylight-saving changes. initTestCase pins TZ for the whole
 * process and calls tzset, so every local-time row uses the same zone whatever the machine's own
 * setting. Each local-time row asks one SystemClock for its instants in order and compares ISO
 * strings that carry the offset, so a stale offset shows even where the wall time looks right.
 */
#include "platform/Clock.h"
#include "platform/Tick.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>

// The time between two tick readings is right across the counter's wrap. The local time of
// the system clock is exact across daylight-saving changes, although it keeps the zone's
// offset between lookups.
class TestClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library read the new TZ; setting the variable alone does not.
        tzset();
    }

    void theTimeBetweenTwoTicksIsRightAcrossTheWrap_data()
    {
        QTest::addColumn<quint32>("earlier");
        QTest::addColumn<quint32>("later");
        QTest::addColumn<quint32>("ms");
        QTest::newRow("no wrap") << 1000u << 1250u << 250u;
        QTest::newRow("the same reading") << 0xFFFFFFFFu << 0xFFFFFFFFu << 0u;
        QTest::newRow("the last count before the wrap to the first after it")
            << 0xFFFFFFFFu << 0u << 1u;
        // 0xFFFFF000 is 4096 ms before the wrap, and 0x388 is 904 ms after it: 4096 + 904 = 5000.
        QTest::newRow("a 5 s answer limit across the wrap") << 0xFFFFF000u << 0x00000388u << 5000u;
        // 0x40000000 to the wrap, then 0x40000000 more, gives 0x80000000.
        QTest::newRow("half a turn across the wrap") << 0xC0000000u << 0x40000000u << 0x80000000u;
        // From 1 to 0 is one count short of a full turn: 0xFFFFFFFF.
        QTest::newRow("the longest time a turn can hold") << 1u << 0u << 0xFFFFFFFFu;
    }
    void theTimeBetweenTwoTicksIsRightAcrossTheWrap()
    {
        QFETCH(quint32, earlier);
        QFETCH(quint32, later);
        QFETCH(quint32, ms);
        QCOMPARE(Tick(later).msSince(Tick(earlier)), ms);
    }

    void theLocalTimeFollowsEveryOffsetChangeAtOnce_data()
    {
        QTest::addColumn<QList<QDateTime>>("instants"); // asked in this order of one clock
        QTest::addColumn<QStringList>("expected");
        const auto utc = [](int month, int day, int h, int m, int s) {
            return QDateTime(QDate(2026, month, day), QTime(h, m, s), Qt::UTC);
        };
        QTest::newRow("spring forward")
            << QList<QDateTime>{utc(3, 29, 0, 59, 30), utc(3, 29, 1, 0, 0), utc(3, 29, 1, 0, 10)}
            << QStringList{"2026-03-29T01:59:30+01:00", "2026-03-29T03:00:00+02:00",
                           "2026-03-29T03:00:10+02:00"};
        QTest::newRow("fall back")
            << QList<QDateTime>{utc(10, 25, 0, 59, 59), utc(10, 25, 1, 0, 0)}
            << QStringList{"2026-10-25T02:59:59+02:00", "2026-10-25T02:00:00+01:00"};
        // Going backwards across the change must bring the old offset back at once.
        QTest::newRow("the clock set back across the change")
            << QList<QDateTime>{utc(3, 29, 1, 0, 5), utc(3, 29, 0, 59, 55)}
            << QStringList{"2026-03-29T03:00:05+02:00", "2026-03-29T01:59:55+01:00"};
        // 22:00 UTC at +02:00 is local midnight, so the date must turn over as well.
        QTest::newRow("midnight after the change")
            << QList<QDateTime>{utc(3, 29, 21, 59, 59), utc(3, 29, 22, 0, 0)}
            << QStringList{"2026-03-29T23:59:59+02:00", "2026-03-30T00:00:00+02:00"};
    }
    void theLocalTimeFollowsEveryOffsetChangeAtOnce()
    {
        if (!QTimeZone::systemTimeZone().hasTransitions())
            QSKIP("no zone data for Europe/Berlin on this machine");
        QFETCH(QList<QDateTime>, instants);
        QFETCH(QStringList, expected);
        SystemClock clock;
        QStringList actual;
        for (const QDateTime& instant : instants)
            actual << clock.localTimeAt(instant.toMSecsSinceEpoch()).toString(Qt::ISODate);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "test_clock.moc"
