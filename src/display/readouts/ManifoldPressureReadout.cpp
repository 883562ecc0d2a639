/*
 * Writes the manifold pressure to its sensors-page text and gauge.
 */
#include "display/readouts/ManifoldPressureReadout.h"

#include "display/DisplayState.h"

void ManifoldPressureReadout::show(int kPa)
{
    m_display.setText(DisplayId::Pressure, QString::number(kPa));
    m_display.setValue(DisplayId::GaugePressure, kPa);
}

void ManifoldPressureReadout::showUnsupported()
{
    // Only the text changes; the gauge stays at the last pressure.
    m_display.setText(DisplayId::Pressure, QStringLiteral("--"));
}
