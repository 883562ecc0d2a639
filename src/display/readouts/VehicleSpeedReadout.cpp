/*
 * Writes the vehicle speed as a whole number into LabelSpeed, or "--" when the car does not report
 * it.
 */
#include "display/readouts/VehicleSpeedReadout.h"

#include "display/DisplayState.h"

void VehicleSpeedReadout::show(int kmh)
{
    m_display.setText(DisplayId::LabelSpeed, QString::number(kmh));
}

void VehicleSpeedReadout::showUnsupported()
{
    m_display.setText(DisplayId::LabelSpeed, QStringLiteral("--"));
}
