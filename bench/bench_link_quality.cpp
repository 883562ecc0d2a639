// The cost of the link quality figures per exchange: a request and its answer noted, as the
// link does for every exchange, over a long run of ticks.
#include "link/LinkQuality.h"

#include <QElapsedTimer>

#include <cstdio>

int main()
{
    constexpr int kExchanges = 20'000'000;
    LinkQuality quality;
    QElapsedTimer timer;
    timer.start();
    quint32 tick = 0;
    for (int i = 0; i < kExchanges; ++i) {
        quality.requestSent(tick);
        tick += 3 + (i & 7);
        quality.answerReceived(tick);
        if ((i & 1023) == 0)
            quality.errorAnswer();
    }
    const qint64 ns = timer.nsecsElapsed();
    const LinkQuality::Figures f = quality.figures(tick);
    std::printf("%d exchanges: %.1f ns each (request + answer); last window %.0f/s, mean %.1f ms, "
                "worst %u ms, %llu errors\n",
                kExchanges, double(ns) / kExchanges, f.exchangesPerSecond, f.meanAnswerMs,
                f.worstAnswerMs, static_cast<unsigned long long>(f.errorAnswers));
    // The figures as the window reads them once a second.
    timer.restart();
    double sink = 0;
    for (int i = 0; i < 1'000'000; ++i)
        sink += quality.figures(tick + quint32(i)).exchangesPerSecond;
    std::printf("figures(): %.1f ns each (%g)\n", double(timer.nsecsElapsed()) / 1e6,
                sink > 0 ? 1.0 : 0.0);
    return 0;
}
