// The program's core driving over the simulator until it is killed; test_power_cut runs it.
//   power_cut_drive <working dir> <runtime dir> <time scale>
// The settings in the working directory name the simulator's link. The clock runs <time scale>
// times faster than the system's, so the checkpoint interval passes in a fraction of its time.
// At every engine speed of a running trip it prints, flushed, what the trip stands at:
//   <trip start date> <its time with ms> <elapsed ms> <distance, every digit> <fuel used>
// The trip computer takes a speed sample after each engine speed, so every state it may have
// checkpointed is printed before the next one, except the latest.

#include "app/TachoraApp.h"
#include "link/PidPoller.h"
#include "platform/Clock.h"
#include "trip/TripComputer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace {

class ScaledClock : public Clock
{
public:
    explicit ScaledClock(int scale) : m_scale(scale), m_base(QDateTime::currentDateTime())
    {
        m_elapsed.start();
    }
    quint32 tickMs() const override { return quint32(1000 + scaled()); }
    QDateTime now() const override { return m_base.addMSecs(scaled()); }
    void sleepMs(int ms) override { QThread::msleep(ulong(ms / m_scale)); }

private:
    qint64 scaled() const { return m_elapsed.elapsed() * m_scale; }

    int m_scale;
    QDateTime m_base;
    QElapsedTimer m_elapsed;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    bool ok = false;
    const int scale = args.value(3).toInt(&ok);
    if (args.size() != 4 || !ok || scale < 1) {
        std::fprintf(stderr, "usage: power_cut_drive <working dir> <runtime dir> <time scale>\n");
        return 2;
    }
    ScaledClock clock(scale);
    TachoraApp app(clock, TachoraApp::Paths{args[1], args[2]});
    if (app.formCreate({}) != TachoraApp::StartResult::Running)
        return 3;
    QObject::connect(&app.poller(), &PidPoller::engineSpeedDecoded, [&app] {
        const TripTotals& t = app.trip().totals();
        if (!t.tripActive)
            return;
        std::printf("%s %lld %.17g %.17g\n",
                    qPrintable(t.tripStart.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))),
                    static_cast<long long>(t.elapsedMs), t.distance, t.fuelUsed);
        std::fflush(stdout);
    });
    return application.exec();
}
