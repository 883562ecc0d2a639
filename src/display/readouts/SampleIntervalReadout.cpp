/*
 * Writes the speed sampling interval in ms as a whole number into Label3.
 */
#include "display/readouts/SampleIntervalReadout.h"

#include "display/DisplayState.h"

void SampleIntervalReadout::show(quint32 ms)
{
    m_display.setText(DisplayId::Label3, QString::number(ms));
}
