#pragma once

#include "display/readouts/Readout.h"

// The trip's average speed in km/h with one decimal: LabelSpeedSr on the statistics page and
// the hidden LabelSpeedSrOut that carries it to the host.
class AverageSpeedReadout : public Readout
{
public:
    using Readout::Readout;

    // The running trip: the carrier, and the statistics page while it shows the trip.
    void show(double kmh);
    // Both labels whatever the statistics page's filter shows (the imitation).
    void showIgnoringFilter(double kmh);
    void clear() { show(0); }

private:
    void showOnCarrier(double kmh);
    void showOnStatisticsPage(double kmh);
};
