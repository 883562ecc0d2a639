#pragma once

#include "display/readouts/Readout.h"

// The intake manifold pressure in whole kPa: Pressure and its gauge on the sensors page.
class ManifoldPressureReadout : public Readout
{
public:
    using Readout::Readout;

    void show(int kPa);
    // The car does not report this reading: "--", the gauge as it is.
    void showUnsupported();
    void clear() { show(0); }
};
