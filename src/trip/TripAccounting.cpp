#include "trip/TripAccounting.h"

#include "display/DisplayState.h"
#include "platform/Clock.h"
#include "platform/Tick.h"
#include "settings/SettingsState.h"
#include "trip/TripLogConversion.h"
#include "trip/TripRecordSink.h"
#include "trip/TripTotals.h"
#include "trip/TripUnits.h"

#include <cstdlib>

namespace {

using TripUnits::kMovingAboveKmh;
using TripUnits::kMsPerDay;
using TripUnits::kMsPerHour;

constexpr double kFuelUsedToRecord = 0.01; // l; a trip that used this or less leaves no record
constexpr double kTankReserve = 0.9;       // the distance to empty holds back a tenth of the tank

} // namespace

TripAccounting::TripAccounting(TripTotals& totals, SettingsState& settings, DisplayState& display,
                               Clock& clock, TripRecordSink& log, QObject* parent)
    : QObject(parent), m_totals(totals), m_settings(settings), m_readouts(display), m_clock(clock),
      m_log(log)
{
    m_timerTraff.setInterval(kTimerTraffIntervalMs);
    connect(&m_timerTraff, &QTimer::timeout, this, &TripAccounting::TimerTraffTimer);
    connect(&display, &DisplayState::editTankChanged, this, &TripAccounting::EditTankChange);
}

void TripAccounting::RestoreTank(double litresInTank)
{
    m_totals.movingTimeMs = 0;
    m_totals.fuelUsedMoving = 0;
    m_totals.maxSpeed = 0;
    Q_EMIT maxSpeedSentReset();
    m_totals.fuelInTank = litresInTank;
    m_readouts.tank.showContent(litresInTank);
    // The edit signals only a change of its text; the level is due at start-up either way.
    EditTankChange();
}

void TripAccounting::StartTrip()
{
    m_totals.movingTimeMs = 0;
    m_totals.tripActive = true;
    m_totals.tripStart = m_clock.now();
    m_lastCheckpoint = m_clock.tick();
    ResetTripDisplay();
    m_totals.fuelInTank -= m_settings.progrev().value();
    m_readouts.tank.showContent(m_totals.fuelInTank);
    // The reset above emptied the tank bar; when the edit's text did not change it would
    // otherwise read 0 % until the fuel model moves the edit.
    EditTankChange();
}

void TripAccounting::ContinueTrip()
{
    // The totals, the tank (less its one warm-up allowance) and the display stay; the port
    // was reopened, so the first sample adds no distance over the gap.
    m_totals.tripActive = true;
}

void TripAccounting::PollingStopped()
{
    m_timerTraff.stop();
    // An error answer ends the trip next (and the record replaces the checkpoint); after a
    // stall the trip may go on, or the machine may lose its power before polling is back.
    checkpoint(m_clock.tick());
}

void TripAccounting::checkpoint(Tick now)
{
    if (!m_totals.tripActive || m_totals.fuelUsed <= kFuelUsedToRecord)
        return;
    m_lastCheckpoint = now;
    m_log.checkpoint(TripLogConversion::recordFromTotals(m_totals));
}

void TripAccounting::ResetTripDisplay()
{
    m_totals.maxSpeed = 0;
    Q_EMIT maxSpeedSentReset();
    // The moving fuel, the moving time, the tank and the instantaneous consumption stay.
    m_totals.distance = 0;
    m_totals.fuelUsed = 0;
    m_totals.averageSpeed = 0;

    m_readouts.clearTrip();
}

void TripAccounting::EndTrip()
{
    if (m_totals.fuelUsed <= kFuelUsedToRecord)
        return;
    // The sink never drops the record (it keeps what the log cannot take now), so the totals
    // are cleared either way.
    m_log.append(TripLogConversion::recordFromTotals(m_totals));

    m_totals.movingTimeMs = 0;
    m_totals.fuelUsedMoving = 0;
    m_readouts.engineSpeed.clear();
    m_totals.maxSpeed = 0;
    Q_EMIT maxSpeedSentReset();
    m_totals.distance = 0;
    m_totals.fuelUsed = 0;
    m_totals.averageSpeed = 0;
}

void TripAccounting::PortOpened()
{
    m_totals.previousSampleTime = 0;
}

void TripAccounting::ProcessSpeedSample(quint32 sampleTime, int speed)
{
    takeSpeedSample(sampleTime, speed);
    // Measured by the samples' own ticks: the time the program drove with, however busy the
    // machine.
    if (Tick(sampleTime).msSince(m_lastCheckpoint) >= kCheckpointIntervalMs)
        checkpoint(Tick(sampleTime));
}

void TripAccounting::takeSpeedSample(quint32 sampleTime, int speed)
{
    if (speed > m_totals.maxSpeed)
        m_totals.maxSpeed = speed;
    m_readouts.maxSpeed.show(m_totals.maxSpeed);

    // Right across a wrap of the tick counter. After the port opened the previous time is 0,
    // so the interval is the whole tick count and the fuel model counts nothing for it either.
    m_totals.sampleTime = sampleTime;
    m_totals.sampleInterval = Tick(sampleTime).msSince(Tick(m_totals.previousSampleTime));
    m_readouts.sampleInterval.show(m_totals.sampleInterval);

    // The new speed is applied to the whole interval since the previous sample.
    if (m_totals.previousSampleTime != 0)
        m_totals.distance += speed * (m_totals.sampleInterval / double(kMsPerHour));
    m_totals.previousSampleTime = sampleTime;

    m_readouts.distance.show(m_totals.distance);

    // Only the time of day of the elapsed time counts, so both the text and the hours start
    // again from 0 after 24 hours.
    m_totals.elapsedMs = m_totals.tripStart.msecsTo(m_clock.now());
    const qint64 timeOfDayMs = std::llabs(m_totals.elapsedMs) % kMsPerDay;
    m_readouts.tripTime.show(timeOfDayMs);

    // Starting a running timer would restart its period and lose the part already run.
    if (speed > kMovingAboveKmh) {
        if (!m_timerTraff.isActive())
            m_timerTraff.start();
    } else {
        m_timerTraff.stop();
    }

    const qint64 hours = timeOfDayMs / kMsPerHour;
    const qint64 minutes = timeOfDayMs % kMsPerHour / TripUnits::kMsPerMinute;
    if (hours == 0 && minutes == 0)
        return; // the averages start once a whole minute has passed

    m_totals.averageSpeed = m_totals.distance / ((hours * 60 + minutes) / 60.0);
    m_readouts.averageSpeed.show(m_totals.averageSpeed);

    // From the tank variable, not the edit: a tank below zero gives a negative estimate.
    if (m_totals.fuelInTank != 0 && m_totals.fuelUsed != 0 && m_totals.distance != 0) {
        const double perKm = m_totals.fuelUsed / m_totals.distance;
        m_readouts.range.show(kTankReserve * m_totals.fuelInTank / perKm);
    } else {
        m_readouts.range.showUnknown();
    }
}

void TripAccounting::TimerTraffTimer()
{
    m_totals.movingTimeMs += m_timerTraff.interval();
}

void TripAccounting::changeTank(double litres)
{
    m_totals.fuelInTank = litres;
    m_readouts.tank.showContent(litres);
}

void TripAccounting::SpeedButton1Click()
{
    changeTank(m_totals.fuelInTank + 10);
}

void TripAccounting::SpeedButton3Click()
{
    changeTank(m_totals.fuelInTank - 10);
}

void TripAccounting::SpeedButton2Click()
{
    changeTank(m_totals.fuelInTank + 1);
}

void TripAccounting::SpeedButton4Click()
{
    changeTank(m_totals.fuelInTank - 1);
}

void TripAccounting::SpeedButton5Click()
{
    changeTank(m_settings.fuelTank().value());
    Q_EMIT tankFilledFull();
}

void TripAccounting::EditTankChange()
{
    // The level follows the edit, which holds 0..100 litres, not the tank variable.
    m_readouts.tank.showLevelFor(m_settings.fuelTank().value());
}
