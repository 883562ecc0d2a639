/*
 * Forwards the link's TripHooks calls to the fuel model and the trip accounting, which both work
 * on m_totals. m_totals is declared before both members, so it is constructed before they take
 * their references to it. Whether a trip is active and how much fuel it used are read and set
 * directly on the totals.
 */
#include "trip/TripComputer.h"

TripComputer::TripComputer(LiveReadings& readings, SettingsState& settings,
                           const ExtraSettings& extra, DisplayState& display, Clock& clock,
                           ErrorReporter& errors, TripRecordSink& log)
    : m_fuelModel(readings, m_totals, settings, extra, display, errors),
      m_accounting(m_totals, settings, display, clock, log)
{
}

void TripComputer::startTrip()
{
    m_accounting.StartTrip();
}

void TripComputer::continueTrip()
{
    m_accounting.ContinueTrip();
}

void TripComputer::pollingStopped()
{
    m_accounting.PollingStopped();
}

void TripComputer::endTrip()
{
    m_accounting.EndTrip();
}

bool TripComputer::tripActive() const
{
    return m_totals.tripActive;
}

void TripComputer::setTripActive(bool active)
{
    m_totals.tripActive = active;
}

double TripComputer::fuelUsed() const
{
    return m_totals.fuelUsed;
}

void TripComputer::portOpened()
{
    m_accounting.PortOpened();
}

void TripComputer::processSpeedSample(quint32 sampleTime, int speed)
{
    m_accounting.ProcessSpeedSample(sampleTime, speed);
}

void TripComputer::updateFuelModel()
{
    m_fuelModel.UpdateFuelModel();
}

void TripComputer::restartAfterSleep(const QDateTime& now)
{
    // Only the moving time and the start are reset; the other totals, such as the fuel used, stay
    // as they were.
    m_totals.movingTimeMs = 0;
    m_totals.tripStart = now;
}
