#pragma once

#include "display/readouts/Readout.h"

// The distance to empty in km: DistPred on the fuel page.
class RangeReadout : public Readout
{
public:
    using Readout::Readout;

    // Whole km, rounded half to even.
    void show(double km);
    // With one decimal (the imitation's draw).
    void showWithTenths(double km);
    // Nothing to reckon from yet: "--".
    void showUnknown();
};
