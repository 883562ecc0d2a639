/*
 * Writes engine speed as a whole-number text to the sensors label and to the dial's caption; only
 * clear moves the dial's value.
 */
#include "display/readouts/EngineSpeedReadout.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

void EngineSpeedReadout::show(double rpm)
{
    const QString text = NumberFormat::fixed(rpm, 0);
    m_display.setText(DisplayId::LabelRPM, text);
    // Only the caption changes here; the needle's value is not set by this method.
    m_display.setCaption(DisplayId::GaugeRPM, text);
}

void EngineSpeedReadout::clear()
{
    m_display.setText(DisplayId::LabelRPM, NumberFormat::fixed(0, 0));
    // A value of 0 puts the needle at rest, while the caption keeps its last text.
    m_display.setValue(DisplayId::GaugeRPM, 0);
}

void EngineSpeedReadout::showUnsupported()
{
    m_display.setText(DisplayId::LabelRPM, QStringLiteral("--"));
    m_display.setCaption(DisplayId::GaugeRPM, QStringLiteral("--"));
}
