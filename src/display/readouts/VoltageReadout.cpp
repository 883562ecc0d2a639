/*
 * Writes the supply voltage text and moves its gauge to the number parsed from that text.
 */
#include "display/readouts/VoltageReadout.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

bool VoltageReadout::showAdapterText(const QString& text)
{
    m_display.setText(DisplayId::LabelNapr, text);
    const auto volts = NumberFormat::tryParseDecimal(text);
    if (volts)
        m_display.setValue(DisplayId::GaugeNapr, *volts);
    return volts.has_value();
}

void VoltageReadout::show(double volts)
{
    // Goes through showAdapterText so the gauge takes the parsed one-decimal text; the result is
    // dropped because a formatted number always parses.
    showAdapterText(NumberFormat::fixed(volts, 1));
}
