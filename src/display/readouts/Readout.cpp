/*
 * Reads the statistics filter's chosen index from the display state.
 */
#include "display/readouts/Readout.h"

#include "display/DisplayState.h"

bool Readout::currentTripShown() const
{
    return m_display.index(DisplayId::RadioGroup1) == 0;
}
