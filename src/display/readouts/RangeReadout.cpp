/*
 * Writes the distance to empty into DistPred as whole km, as tenths, or as "--".
 */
#include "display/readouts/RangeReadout.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

void RangeReadout::show(double km)
{
    // Half to even: 12.5 shows as "12" and 13.5 as "14".
    m_display.setText(DisplayId::DistPred, QString::number(NumberFormat::roundHalfEven(km)));
}

void RangeReadout::showWithTenths(double km)
{
    m_display.setText(DisplayId::DistPred, NumberFormat::fixed(km, 1));
}

void RangeReadout::showUnknown()
{
    m_display.setText(DisplayId::DistPred, QStringLiteral("--"));
}
