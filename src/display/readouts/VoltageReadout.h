#pragma once

#include "display/readouts/Readout.h"

#include <QString>

// The supply voltage: LabelNapr and its gauge GaugeNapr (10..15 V) on the sensors page.
class VoltageReadout : public Readout
{
public:
    using Readout::Readout;

    // The adapter's own text, as it wrote it; the gauge follows the number in it. False when
    // the text holds no number (the gauge then stays where it was).
    bool showAdapterText(const QString& text);
    // Volts with one decimal.
    void show(double volts);
};
