#pragma once

#include "display/readouts/Readout.h"

// The instantaneous consumption on the main page: LabelFuel and the bar GaugeMPG.
class InstantConsumptionReadout : public Readout
{
public:
    using Readout::Readout;

    // l/100 km onto the 0..100 bar: 0..30 fill the first 60, 30..100 the rest.
    static double toBar(double litresPer100Km);

    void show(double litresPer100Km);
    // Standing: no consumption per distance; the bar shows full.
    void showStanding();
    void clear() { show(0); }
};
