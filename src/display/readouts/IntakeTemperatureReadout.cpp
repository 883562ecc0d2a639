/*
 * Writes the intake air temperature to its sensors-page label and thermometer.
 */
#include "display/readouts/IntakeTemperatureReadout.h"

#include "display/DisplayState.h"

void IntakeTemperatureReadout::show(int celsius)
{
    m_display.setText(DisplayId::airTemp, QString::number(celsius));
    m_display.setValue(DisplayId::ThermometerAirTemp, celsius);
}

void IntakeTemperatureReadout::showUnsupported()
{
    // Only the label changes, so the thermometer keeps its last value.
    m_display.setText(DisplayId::airTemp, QStringLiteral("--"));
}
