#pragma once

#include "display/readouts/Readouts.h"
#include "platform/Tick.h"

#include <QObject>
#include <QTimer>

struct TripTotals;
class Clock;
class DisplayState;
class SettingsState;
class TripRecordSink;

// The running trip and the tank: starting and ending trips, the accounting after each
// vehicle-speed sample (maximum speed, distance, trip and moving time, average speed, distance
// to empty), and the tank page (the correction buttons and the level display that follows the
// tank edit).
class TripAccounting : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimerTraffIntervalMs = 250;
    // The running trip is checkpointed at the first speed sample this long after the trip's
    // start or its previous checkpoint, and when polling stops.
    static constexpr quint32 kCheckpointIntervalMs = 30000;

    TripAccounting(TripTotals& totals, SettingsState& settings, DisplayState& display, Clock& clock,
                   TripRecordSink& log, QObject* parent = nullptr);

    // Start-up, once the trip log is open: the tank content restored from its newest record.
    void RestoreTank(double litresInTank);

    // Polling begins: a fresh trip, less the warm-up allowance from the tank.
    void StartTrip();
    // Polling is back after a stall: the trip goes on as it was.
    void ContinueTrip();
    // Polling stopped: the speed is unknown, so the moving time stops until the next sample;
    // the running trip is checkpointed.
    void PollingStopped();
    void ResetTripDisplay();
    // A trip that used more than 0.01 l goes to the log, which takes it now or keeps it
    // until it can; then the totals are cleared. Anything less changes nothing at all.
    void EndTrip();

    // The port opened: the next sample has no predecessor and adds no distance.
    void PortOpened();
    // One vehicle-speed answer taken at tick sampleTime, speed in km/h after the factor.
    void ProcessSpeedSample(quint32 sampleTime, int speed);
    // The moving-time timer's tick.
    void TimerTraffTimer();
    const QTimer& timerTraff() const { return m_timerTraff; }

    // The tank page's buttons: +10, -10, +1, -1 litres, and a full tank.
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    // The tank edit's shown value changed: the level bar and its percent label follow it.
    void EditTankChange();

Q_SIGNALS:
    // The host export remembers the last text it sent per channel; this makes it send the
    // maximum speed again. Emitted at start-up, by ResetTripDisplay and by EndTrip.
    void maxSpeedSentReset();
    // "Заправить полный бак" set the tank to its capacity.
    void tankFilledFull();

private:
    void changeTank(double litres);
    void takeSpeedSample(quint32 sampleTime, int speed);
    // A trip that would leave a record (see EndTrip) goes to the sink's checkpoint.
    void checkpoint(Tick now);

    TripTotals& m_totals;
    SettingsState& m_settings;
    Readouts m_readouts;
    Clock& m_clock;
    TripRecordSink& m_log;
    QTimer m_timerTraff;
    Tick m_lastCheckpoint;
};
