#pragma once

#include "display/readouts/Readout.h"

#include <QtGlobal>

// The ms between the last two speed samples: Label3, the diagnostic number on the settings
// page.
class SampleIntervalReadout : public Readout
{
public:
    using Readout::Readout;

    void show(quint32 ms);
};
