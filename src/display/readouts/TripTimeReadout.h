#pragma once

#include "display/readouts/Readout.h"

#include <QtGlobal>

// The trip's duration, "hh:mm:ss": LabelTime on the statistics page (and, as "hh:mm", the
// host's time channel).
class TripTimeReadout : public Readout
{
public:
    using Readout::Readout;

    // A time of day in ms, 0 up to a day.
    void show(qint64 timeOfDayMs);
    // One second on from what the label shows, across midnight; a text that is no time counts
    // as midnight (the imitation's clock).
    void showNextSecond();
    void clear() { show(0); }
};
