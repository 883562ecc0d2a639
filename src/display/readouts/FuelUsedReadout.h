#pragma once

#include "display/readouts/Readout.h"

// The fuel the trip used, in litres: LabelTopl on the main page with two decimals and
// LabelTopl2 on the statistics page with one.
class FuelUsedReadout : public Readout
{
public:
    using Readout::Readout;

    // The running trip: the main page, and the statistics page while it shows the trip.
    void show(double litres);
    // One place alone, the statistics page whatever its filter shows (the imitation).
    void showOnMainPage(double litres);
    void showOnStatisticsPage(double litres);
    // A new trip clears the main page.
    void clear() { showOnMainPage(0); }
};
