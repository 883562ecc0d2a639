/*
 * Updates the hidden export label on every call and gates only the visible statistics label on
 * currentTripShown(); showIgnoringFilter writes both labels without that gate.
 */
#include "display/readouts/AverageSpeedReadout.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

void AverageSpeedReadout::show(double kmh)
{
    showOnCarrier(kmh);
    if (currentTripShown())
        showOnStatisticsPage(kmh);
}

void AverageSpeedReadout::showIgnoringFilter(double kmh)
{
    showOnCarrier(kmh);
    showOnStatisticsPage(kmh);
}

void AverageSpeedReadout::showOnCarrier(double kmh)
{
    m_display.setText(DisplayId::LabelSpeedSrOut, NumberFormat::fixed(kmh, 1));
}

void AverageSpeedReadout::showOnStatisticsPage(double kmh)
{
    m_display.setText(DisplayId::LabelSpeedSr, NumberFormat::fixed(kmh, 1));
}
