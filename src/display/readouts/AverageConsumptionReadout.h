#pragma once

#include "display/readouts/Readout.h"

// The trip's average consumption in l/100 km: LabelRashod on the main page and LabelRashod2
// on the statistics page.
class AverageConsumptionReadout : public Readout
{
public:
    using Readout::Readout;

    // The running trip: the main page, and the statistics page while it shows the trip.
    void show(double litresPer100Km);
    // One place alone, the statistics page whatever its filter shows (the imitation).
    void showOnMainPage(double litresPer100Km);
    void showOnStatisticsPage(double litresPer100Km);
    // A new trip: "0.0" on the main page; no fuel over no distance is off the scale on the
    // statistics page while it shows the trip.
    void clear();
};
