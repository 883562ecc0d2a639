#pragma once

#include "link/TripHooks.h"

#include <QString>
#include <QStringList>

// The trip computer as the link sees it: records every call. startTrip marks the trip
// active, as the real one does; tripActive and fuelUsed can be set by the test.
class FakeTripHooks : public TripHooks
{
public:
    QStringList calls;
    bool active = false;
    double fuel = 0.0;
    // When set, calls are noted here as well (shared with FakeSerialDevice::journal).
    QStringList* journal = nullptr;

    void startTrip() override
    {
        active = true;
        record(QStringLiteral("startTrip"));
    }
    void continueTrip() override
    {
        active = true;
        record(QStringLiteral("continueTrip"));
    }
    void pollingStopped() override { record(QStringLiteral("pollingStopped")); }
    void endTrip() override { record(QStringLiteral("endTrip")); }
    bool tripActive() const override { return active; }
    void setTripActive(bool a) override { active = a; }
    double fuelUsed() const override { return fuel; }
    void portOpened() override { record(QStringLiteral("portOpened")); }
    void processSpeedSample(quint32 sampleTime, int speed) override
    {
        record(QStringLiteral("processSpeedSample(%1,%2)").arg(sampleTime).arg(speed));
    }
    void updateFuelModel() override { record(QStringLiteral("updateFuelModel")); }

private:
    void record(const QString& call)
    {
        calls << call;
        if (journal)
            *journal << call;
    }
};
