#pragma once

#include "display/readouts/Readout.h"

// The fuel in the tank: the fuel page's edit EditTank in litres (it holds 0..100 with two
// decimals), and its level on the main page, the bar ProgressBarFuel with the whole percent
// LabelTank. The level follows the edit, not the trip's own tank figure.
class TankReadout : public Readout
{
public:
    using Readout::Readout;

    // The edit holds the number as given (within its range).
    void showContent(double litres);
    // The edit holds the number its two-decimal text reads back as.
    void showRoundedContent(double litres);

    // The level in percent of the capacity: the bar clamps it to 0..100, the label shows the
    // bar's value rounded.
    void showLevel(double percent);
    // The level of what the edit holds in a tank of capacityLitres; 0 without a capacity.
    void showLevelFor(double capacityLitres);
    // A new trip empties the level display; the edit keeps the content.
    void clearLevel() { showLevel(0); }
};
