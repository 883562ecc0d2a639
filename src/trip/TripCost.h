#pragma once

#include "display/DisplayState.h"

#include <QObject>

#include <optional>

// The cost of the fuel on the statistics page: LabelCost, with its caption LabelCostCaption,
// both shown only while a fuel price is set, so the page of a user without one is as it was.
// While the page shows the running trip the cost follows its fuel (LabelTopl, which the trip
// and the imitation write); for a period of the trip log it is that period's fuel.
class TripCost : public QObject
{
    Q_OBJECT

public:
    explicit TripCost(DisplayState& display, QObject* parent = nullptr);

    std::optional<double> fuelPrice() const { return m_price; }
    void setFuelPrice(std::optional<double> price);

    // The running trip from now on.
    void showCurrentTrip();
    // The cost of litres, until showCurrentTrip().
    void showPeriod(double litres);

    // litres x price with two decimals, as every cost is shown.
    static QString text(double litres, double price);

private:
    void displayChanged(DisplayId id);
    void showCurrentTripCost();

    DisplayState& m_display;
    std::optional<double> m_price;
    bool m_currentTrip = true;
    double m_periodLitres = 0;
};
