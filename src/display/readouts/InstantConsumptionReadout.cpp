/*
 * Shows instantaneous consumption as a label text and maps it onto the 0..100 bar, with a steeper
 * scale below 30 l/100 km.
 */
#include "display/readouts/InstantConsumptionReadout.h"

#include "display/DisplayState.h"
#include "display/readouts/ConsumptionText.h"

double InstantConsumptionReadout::toBar(double litresPer100Km)
{
    // Example: 20 gives 40 and 30 gives 60. Above 30, 50 gives (50-30)*0.57+60 = 71.4 and 100
    // gives 99.9.
    if (litresPer100Km > 30)
        return (litresPer100Km - 30) * 0.57 + 60;
    return litresPer100Km * 2;
}

void InstantConsumptionReadout::show(double litresPer100Km)
{
    m_display.setText(DisplayId::LabelFuel, ConsumptionText::of(litresPer100Km));
    m_display.setValue(DisplayId::GaugeMPG, toBar(litresPer100Km));
}

void InstantConsumptionReadout::showStanding()
{
    // Standing has no per-distance figure, so the bar is set straight to 100 instead of going
    // through toBar.
    m_display.setValue(DisplayId::GaugeMPG, 100);
    m_display.setText(DisplayId::LabelFuel, ConsumptionText::offScale());
}
