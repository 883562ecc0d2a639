#include "app/Imitation.h"

#include "display/DisplayState.h"
#include "display/NeedleAnimation.h"
#include "link/LiveReadings.h"

#include <cstdlib>
#include <utility>

int Imitation::platformRandom(int n)
{
    return n > 0 ? std::rand() % n : 0;
}

Imitation::Imitation(DisplayState& display, LiveReadings& readings, NeedleAnimation& needle,
                     Random random, QObject* parent)
    : QObject(parent), m_display(display), m_readouts(display), m_readings(readings),
      m_needle(needle), m_random(std::move(random))
{
    m_timer.setInterval(kTimerImitationMs);
    connect(&m_timer, &QTimer::timeout, this, &Imitation::TimerImitationTimer);
    connect(&m_display, &DisplayState::changed, this, [this](DisplayId id) {
        if (id == DisplayId::CheckBoxImitation)
            CheckBoxImitationClick();
    });
}

void Imitation::CheckBoxImitationClick()
{
    if (m_display.isChecked(DisplayId::CheckBoxImitation)) {
        Q_EMIT switchedOn();
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop(); // the export goes on
    }
}

void Imitation::TimerImitationTimer()
{
    auto R = [this](int n) { return m_random(n); };

    m_readouts.vehicleSpeed.show(R(200));
    m_readouts.maxSpeed.showIgnoringFilter(R(200));
    m_readouts.manifoldPressure.show(R(33));
    m_readouts.intakeTemperature.show(R(75));
    m_readouts.coolant.show(R(95));
    // A draw of its own: the main page's thermometer and the number under it differ.
    m_readouts.coolant.showOnMainThermometer(R(95));
    m_readings.previousEngineSpeed = m_readings.engineSpeed;
    m_readings.engineSpeed = R(7000);
    m_readouts.voltage.show(R(25) / 2.0);
    m_readouts.engineSpeed.show(m_readings.engineSpeed);
    m_needle.start(m_readings.previousEngineSpeed, m_readings.engineSpeed);
    m_readouts.tank.showLevel(R(100));
    // The main page and the statistics page draw apart; the statistics page is written
    // whatever its filter shows.
    m_readouts.distance.showOnMainPage(R(500) / 7.0);
    m_readouts.distance.showOnStatisticsPage(R(500) / 7.0);
    m_readouts.averageSpeed.showIgnoringFilter(R(500) / 7.0);
    m_readouts.fuelUsed.showOnMainPage(R(15) / 3.0 * 5);
    m_readouts.fuelUsed.showOnStatisticsPage(R(15) / 3.0 * 5);
    m_readouts.averageConsumption.showOnMainPage(R(10) / 3.0 * 10);
    m_readouts.averageConsumption.showOnStatisticsPage(R(10) / 3.0 * 10);
    m_readouts.instantConsumption.show(R(300) / 3.0);
    // The tank edit's change handler recomputes the level from it, replacing the draw above.
    m_readouts.tank.showContent(R(50));
    m_readouts.range.showWithTenths(R(400) / 2.0);
    m_readouts.fuelFlow.show(R(13) / 3.0 * 5);
    m_readouts.airFlow.show(R(66) / 3.0 * 5);
    m_readouts.tripTime.showNextSecond();
}
