#pragma once

#include "display/readouts/Readout.h"

#include <QString>

// What the statistics page's five figures hold and the title LabelRezult that names it: the
// running trip (which the trip readouts then fill) or the summary of a period of the trip log,
// whose texts the log's summary writes.
class TripSummaryReadout : public Readout
{
public:
    enum class Period
    {
        Day,
        Week,
        Month
    };

    struct Texts
    {
        QString fuel;         // LabelTopl2
        QString distance;     // LabelDistance2
        QString consumption;  // LabelRashod2
        QString maxSpeed;     // LabelSpeedMax
        QString averageSpeed; // LabelSpeedSr
    };

    using Readout::Readout;

    // "0.0" in the five labels until the running trip writes them.
    void showCurrentTrip();
    void showPeriod(Period period, const Texts& texts);

private:
    void showTexts(const Texts& texts);
};
