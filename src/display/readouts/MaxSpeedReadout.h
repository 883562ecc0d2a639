#pragma once

#include "display/readouts/Readout.h"

#include <QString>

// The trip's highest speed in whole km/h: LabelSpeedMax on the statistics page and the hidden
// LabelSpeedMaxOut that carries it to the host.
class MaxSpeedReadout : public Readout
{
public:
    using Readout::Readout;

    // The running trip: the carrier, and the statistics page while it shows the trip.
    void show(int kmh);
    // Both labels whatever the statistics page's filter shows (the imitation).
    void showIgnoringFilter(int kmh);
    // A new trip: "0.0" (with a decimal, unlike a speed), on the same places as show().
    void clear();

private:
    void setTexts(const QString& text, bool statisticsPage);
};
