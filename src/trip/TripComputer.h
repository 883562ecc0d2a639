#pragma once

#include "link/TripHooks.h"
#include "trip/FuelModel.h"
#include "trip/TripAccounting.h"
#include "trip/TripTotals.h"

struct LiveReadings;
class Clock;
class DisplayState;
class ErrorReporter;
class ExtraSettings;
class SettingsState;
class TripRecordSink;

// What the link calls: the fuel model and the trip accounting over one set of trip totals
// and the link's live readings.
class TripComputer : public TripHooks
{
public:
    TripComputer(LiveReadings& readings, SettingsState& settings, const ExtraSettings& extra,
                 DisplayState& display, Clock& clock, ErrorReporter& errors, TripRecordSink& log);

    TripTotals& totals() { return m_totals; }
    const TripTotals& totals() const { return m_totals; }
    TripAccounting& accounting() { return m_accounting; }
    // After the machine slept: the moving time counts again from zero and the trip's clock
    // from now.
    void restartAfterSleep(const QDateTime& now);

    void startTrip() override;
    void continueTrip() override;
    void pollingStopped() override;
    void endTrip() override;
    bool tripActive() const override;
    void setTripActive(bool active) override;
    double fuelUsed() const override;
    void portOpened() override;
    void processSpeedSample(quint32 sampleTime, int speed) override;
    void updateFuelModel() override;

private:
    TripTotals m_totals;
    FuelModel m_fuelModel;
    TripAccounting m_accounting;
};
