/*
 * Writes fuel used to the main page with two decimals, and to the statistics page with one decimal
 * only while it shows the running trip.
 */
#include "display/readouts/FuelUsedReadout.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

void FuelUsedReadout::show(double litres)
{
    showOnMainPage(litres);
    if (currentTripShown())
        showOnStatisticsPage(litres);
}

void FuelUsedReadout::showOnMainPage(double litres)
{
    m_display.setText(DisplayId::LabelTopl, NumberFormat::fixed(litres, 2));
}

void FuelUsedReadout::showOnStatisticsPage(double litres)
{
    m_display.setText(DisplayId::LabelTopl2, NumberFormat::fixed(litres, 1));
}
