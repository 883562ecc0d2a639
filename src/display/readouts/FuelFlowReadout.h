#pragma once

#include "display/readouts/Readout.h"

// The fuel flow in l/h with one decimal: MPG1 and its gauge GaugeMPG1 on the sensors page.
// The gauge shows the number of the text, not the unrounded figure.
class FuelFlowReadout : public Readout
{
public:
    using Readout::Readout;

    void show(double litresPerHour);
    void clear() { show(0); }
};
