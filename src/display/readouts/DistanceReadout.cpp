/*
 * Writes the trip distance with one decimal to the main page, and to the statistics page only
 * while its filter is on the running trip.
 */
#include "display/readouts/DistanceReadout.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

void DistanceReadout::show(double km)
{
    showOnMainPage(km);
    // Skipping this keeps a period summary on the statistics page from being overwritten.
    if (currentTripShown())
        showOnStatisticsPage(km);
}

void DistanceReadout::showOnMainPage(double km)
{
    m_display.setText(DisplayId::LabelDistance, NumberFormat::fixed(km, 1));
}

void DistanceReadout::showOnStatisticsPage(double km)
{
    m_display.setText(DisplayId::LabelDistance2, NumberFormat::fixed(km, 1));
}
