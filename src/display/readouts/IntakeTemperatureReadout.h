#pragma once

#include "display/readouts/Readout.h"

// The intake air temperature in whole °C: airTemp and its thermometer on the sensors page.
class IntakeTemperatureReadout : public Readout
{
public:
    using Readout::Readout;

    void show(int celsius);
    // The car does not report this reading: "--", the gauge as it is.
    void showUnsupported();
    void clear() { show(0); }
};
