/*
 * Writes the tank's content into the fuel-page edit and its level into the main page's bar and
 * label. showLevelFor derives the level from what the edit holds.
 */
#include "display/readouts/TankReadout.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

void TankReadout::showContent(double litres)
{
    m_display.setTankValue(litres);
}

void TankReadout::showRoundedContent(double litres)
{
    m_display.setTankText(NumberFormat::fixed(litres, 2));
}

void TankReadout::showLevel(double percent)
{
    m_display.setValue(DisplayId::ProgressBarFuel, percent);
    // The label reads the bar's value back rather than using percent, so it always matches what
    // the bar accepted.
    m_display.setText(DisplayId::LabelTank, QString::number(NumberFormat::roundHalfEven(
                                                m_display.value(DisplayId::ProgressBarFuel))));
}

void TankReadout::showLevelFor(double capacityLitres)
{
    // Example: the edit holds 30 l and the capacity is 60 l, so the level is 50. A capacity of 0
    // gives 0 instead of dividing by zero.
    showLevel(capacityLitres != 0 ? m_display.tankValue() * 100 / capacityLitres : 0);
}
