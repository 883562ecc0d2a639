/*
 * Shows the fuel cost on the statistics page as litres times price with two decimals, and only
 * while a price is set. In current-trip mode the litres are read back from the LabelTopl text. In
 * period mode they are the litres last passed to showPeriod. Setting the price shows or hides both
 * labels and redraws the cost in whichever mode is current.
 */
#include "trip/TripCost.h"

#include "common/NumberFormat.h"

TripCost::TripCost(DisplayState& display, QObject* parent) : QObject(parent), m_display(display)
{
    // Display changes are watched so the current trip's cost follows every new LabelTopl text.
    connect(&m_display, &DisplayState::changed, this, &TripCost::displayChanged);
}

QString TripCost::text(double litres, double price)
{
    return NumberFormat::fixed(litres * price, 2);
}

void TripCost::setFuelPrice(std::optional<double> price)
{
    m_price = price;
    m_display.setVisible(DisplayId::LabelCost, price.has_value());
    m_display.setVisible(DisplayId::LabelCostCaption, price.has_value());
    if (m_currentTrip)
        showCurrentTripCost();
    else
        showPeriod(m_periodLitres);
}

void TripCost::showCurrentTrip()
{
    m_currentTrip = true;
    showCurrentTripCost();
}

void TripCost::showPeriod(double litres)
{
    m_currentTrip = false;
    m_periodLitres = litres;
    // Without a price the litres are still stored, so a price set later shows this period's cost.
    if (m_price)
        m_display.setText(DisplayId::LabelCost, text(litres, *m_price));
}

void TripCost::displayChanged(DisplayId id)
{
    if (id == DisplayId::LabelTopl && m_currentTrip)
        showCurrentTripCost();
}

void TripCost::showCurrentTripCost()
{
    if (!m_price)
        return;
    const std::optional<double> litres =
        NumberFormat::tryParseDecimal(m_display.text(DisplayId::LabelTopl));
    // An empty or unreadable LabelTopl counts as 0 litres, so the cost shows zero instead of an
    // old value.
    m_display.setText(DisplayId::LabelCost, text(litres.value_or(0), *m_price));
}
