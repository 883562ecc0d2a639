#pragma once

class DisplayState;

// The common part of every readout: the display state it writes. A readout keeps nothing of
// its own (every figure lives in the display state), so any part may hold one over the same
// display.
class Readout
{
public:
    explicit Readout(DisplayState& display) : m_display(display) {}

protected:
    // The statistics page shows the running trip only while the first item of its filter is
    // chosen; on the other items its labels hold the summary of a period of the trip log.
    bool currentTripShown() const;

    DisplayState& m_display;
};
