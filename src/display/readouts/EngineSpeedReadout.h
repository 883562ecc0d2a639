#pragma once

#include "display/readouts/Readout.h"

// Engine speed in whole rpm: the sensors page's LabelRPM and the caption of the main page's
// dial GaugeRPM. The dial's needle walks to a new speed through NeedleAnimation.
class EngineSpeedReadout : public Readout
{
public:
    using Readout::Readout;

    void show(double rpm);
    // The car does not report this reading: "--", the gauge as it is.
    void showUnsupported();
    // A new trip and the end of one: "0" and the needle at rest; the caption stays.
    void clear();
};
