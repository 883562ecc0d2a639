#pragma once

#include "display/readouts/Readout.h"

// The vehicle speed in whole km/h, after the speed factor: LabelSpeed on the main page.
class VehicleSpeedReadout : public Readout
{
public:
    using Readout::Readout;

    void show(int kmh);
    // The car does not report this reading: "--", the gauge as it is.
    void showUnsupported();
    void clear() { show(0); }
};
