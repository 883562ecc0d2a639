/*
 * Drives LinkQuality with request and answer events at chosen millisecond ticks and checks the
 * figures it reports for a given tick: worst and mean answer time, exchanges a second, and the
 * counts of error answers and reconnections. The exchange helper chains phases by returning the
 * tick after its last exchange. One case runs across the wrap of the 32-bit tick counter.
 */
#include "link/LinkQuality.h"

#include <QTest>

class TestLinkQuality : public QObject
{
    Q_OBJECT

    // One exchange every `periodMs` from `start`, each answered after `answerMs`.
    static quint32 exchange(LinkQuality& quality, quint32 start, int count, quint32 periodMs,
                            quint32 answerMs)
    {
        // Returns start + count * periodMs, where the next phase begins; for example, 100
        // exchanges every 50 ms from 0 return 5000.
        quint32 tick = start;
        for (int i = 0; i < count; ++i, tick += periodMs) {
            quality.requestSent(tick);
            quality.answerReceived(tick + answerMs);
        }
        return tick;
    }

private Q_SLOTS:
    void theFiguresCoverTheLastTenSecondsOnly_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::newRow("from tick 0") << quint32(0);
        // The 5 s slow phase ends exactly as the counter wraps to 0, so the fast phase and the
        // figures' tick both lie after the wrap.
        QTest::newRow("across the counter's wrap") << quint32(0xFFFFFFFFu - 4999);
    }
    void theFiguresCoverTheLastTenSecondsOnly()
    {
        QFETCH(quint32, start);
        LinkQuality quality;
        // 5 s of slow answers (40 ms, one exchange every 50 ms), then 10 s of fast ones (8 ms,
        // every 20 ms): the slow ones have left the window.
        quint32 tick = exchange(quality, start, 100, 50, 40);
        tick = exchange(quality, tick, 500, 20, 8);
        const LinkQuality::Figures f = quality.figures(tick);
        QCOMPARE(f.worstAnswerMs, quint32(8));
        QCOMPARE(f.meanAnswerMs, 8.0);
        QVERIFY(qAbs(f.exchangesPerSecond - 50.0) <= 5.0); // the window's edge is a whole second
        QCOMPARE(f.errorAnswers, quint64(0));
    }

    void aYoungLinkIsMeasuredOverItsOwnAge()
    {
        LinkQuality quality;
        QCOMPARE(quality.figures(1234).exchangesPerSecond, 0.0);
        const quint32 tick = exchange(quality, 1000, 20, 100, 30); // 2 s, 10 a second
        quality.requestSent(tick);
        quality.answerReceived(tick + 95);
        const LinkQuality::Figures f = quality.figures(tick + 100);
        // The rate runs over the 2100 ms since the first request at tick 1000, not over ten
        // seconds: 21 exchanges in 2100 ms give 10 a second.
        QCOMPARE(f.exchangesPerSecond, 21 * 1000.0 / 2100);
        QCOMPARE(f.worstAnswerMs, quint32(95));
        QCOMPARE(f.meanAnswerMs, (20 * 30 + 95) / 21.0);
    }

    void errorsAndReconnectionsCountSinceTheStartAndAnUnaskedAnswerIsNotTimed()
    {
        LinkQuality quality;
        quality.requestSent(100);
        quality.answerReceived(150);
        quality.errorAnswer();
        quality.reconnected();
        // Timed against the request at 100, this answer would take 29900 ms; the worst figure of
        // 20 shows it is not timed.
        quality.answerReceived(30000); // nothing was asked
        quality.requestSent(30010);
        quality.answerReceived(30030);
        quality.errorAnswer();
        const LinkQuality::Figures f = quality.figures(30040);
        QCOMPARE(f.errorAnswers, quint64(2));
        QCOMPARE(f.reconnections, quint64(1));
        QCOMPARE(f.worstAnswerMs, quint32(20));
        QCOMPARE(f.meanAnswerMs, 20.0);
        QCOMPARE(f.exchangesPerSecond, 0.2);
    }
};

QTEST_GUILESS_MAIN(TestLinkQuality)
#include "test_link_quality.moc"
