/*
 * Writes the average consumption as ConsumptionText, always to the main page and to the statistics
 * page only while currentTripShown() holds.
 */
#include "display/readouts/AverageConsumptionReadout.h"

#include "display/DisplayState.h"
#include "display/readouts/ConsumptionText.h"

void AverageConsumptionReadout::show(double litresPer100Km)
{
    showOnMainPage(litresPer100Km);
    if (currentTripShown())
        showOnStatisticsPage(litresPer100Km);
}

void AverageConsumptionReadout::showOnMainPage(double litresPer100Km)
{
    m_display.setText(DisplayId::LabelRashod, ConsumptionText::of(litresPer100Km));
}

void AverageConsumptionReadout::showOnStatisticsPage(double litresPer100Km)
{
    m_display.setText(DisplayId::LabelRashod2, ConsumptionText::of(litresPer100Km));
}

void AverageConsumptionReadout::clear()
{
    showOnMainPage(0);
    // Clearing writes "0.0" on the main page but the off-scale mark on the statistics page.
    if (currentTripShown())
        m_display.setText(DisplayId::LabelRashod2, ConsumptionText::offScale());
}
