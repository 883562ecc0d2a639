/*
 * Writes the coolant temperature to the main and sensors pages as a label text plus a thermometer
 * value. show fans out through the per-page helpers, and the main-page helper also drives the main
 * thermometer.
 */
#include "display/readouts/CoolantReadout.h"

#include "display/DisplayState.h"

void CoolantReadout::show(int celsius)
{
    showOnMainPage(celsius);
    showOnSensorsPage(celsius);
}

void CoolantReadout::showOnMainThermometer(int celsius)
{
    m_display.setValue(DisplayId::ThermometerEng, celsius);
}

void CoolantReadout::showOnMainPage(int celsius)
{
    m_display.setText(DisplayId::LabelTempEng, QString::number(celsius));
    showOnMainThermometer(celsius);
}

void CoolantReadout::showOnSensorsPage(int celsius)
{
    m_display.setText(DisplayId::LabelTempEng1, QString::number(celsius));
    m_display.setValue(DisplayId::ThermometerTempEng1, celsius);
}

void CoolantReadout::showUnsupported()
{
    // Only the two labels change here, so both thermometers keep their last drawn temperature.
    m_display.setText(DisplayId::LabelTempEng, QStringLiteral("--"));
    m_display.setText(DisplayId::LabelTempEng1, QStringLiteral("--"));
}
