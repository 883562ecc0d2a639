#pragma once

#include "display/readouts/Readout.h"

// The trip's distance in km with one decimal: LabelDistance on the main page and
// LabelDistance2 on the statistics page.
class DistanceReadout : public Readout
{
public:
    using Readout::Readout;

    // The running trip: the main page, and the statistics page while it shows the trip.
    void show(double km);
    // One place alone, the statistics page whatever its filter shows (the imitation).
    void showOnMainPage(double km);
    void showOnStatisticsPage(double km);
    // A new trip clears the main page.
    void clear() { showOnMainPage(0); }
};
