/*
 * Shows the fuel flow as a one-decimal text and drives its gauge from that text, not from the raw
 * argument.
 */
#include "display/readouts/FuelFlowReadout.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

void FuelFlowReadout::show(double litresPerHour)
{
    m_display.setText(DisplayId::MPG1, NumberFormat::fixed(litresPerHour, 1));
    // The gauge gets the value the label's text parses back as; if the text does not parse, the
    // gauge keeps its old value.
    if (const auto shown = NumberFormat::tryParseDecimal(m_display.text(DisplayId::MPG1)))
        m_display.setValue(DisplayId::GaugeMPG1, *shown);
}
