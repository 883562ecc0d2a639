#pragma once

#include "display/readouts/Readout.h"

// The air flow in g/s with one decimal: MPGLabel and its gauge GaugeAirMPG on the sensors
// page. The gauge shows the number of the text, not the unrounded figure.
class AirFlowReadout : public Readout
{
public:
    using Readout::Readout;

    void show(double gramsPerSecond);
    void clear() { show(0); }
};
