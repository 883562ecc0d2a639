/*
 * Writes the rounded air flow to the label and feeds the gauge the number parsed back from that
 * text, so 12.34 shows and gauges as 12.3.
 */
#include "display/readouts/AirFlowReadout.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

void AirFlowReadout::show(double gramsPerSecond)
{
    m_display.setText(DisplayId::MPGLabel, NumberFormat::fixed(gramsPerSecond, 1));
    if (const auto shown = NumberFormat::tryParseDecimal(m_display.text(DisplayId::MPGLabel)))
        m_display.setValue(DisplayId::GaugeAirMPG, *shown);
}
