#pragma once

#include "display/DisplayState.h"
#include "display/readouts/TripSummaryReadout.h"
#include "trip/TripCost.h"
#include "trip/TripLogModel.h"

#include <QObject>

#include <optional>

class Clock;
class ErrorReporter;
class TripLog;

// The trip log on the statistics page: the period filter RadioGroup1 with the summary labels,
// the grid's model and the button that empties the log.
//
// Choosing an item of RadioGroup1 (its index in the display state) sets the filter of the grid
// and, for a period, writes the summary of its trips into the five labels once: later trips
// show in the grid, the labels keep their values until another item is chosen. The first item
// puts "0.0" in the five labels, which the running trip then fills.
class TripStatistics : public QObject
{
    Q_OBJECT

public:
    // Edits the grid refuses are reported to errors.
    TripStatistics(TripLog& log, DisplayState& display, Clock& clock, ErrorReporter& errors,
                   QObject* parent = nullptr);

    TripLogModel& model() { return m_model; }
    TripLogFilter filter() const { return m_model.filter(); }

    // The price of a litre of fuel: the cost of the trips, in the grid and the summary. None
    // (the default) shows no cost anywhere.
    std::optional<double> fuelPrice() const { return m_cost.fuelPrice(); }
    void setFuelPrice(std::optional<double> price);

    // Runs when RadioGroup1's selected item changes; "today" is read from the clock now.
    void RadioGroup1Click();
    // "Очистить таблицу": removes every trip; the filter and the labels stay as they are.
    void PngSpeedButton7Click();

private:
    void displayChanged(DisplayId id);

    TripLog& m_log;
    DisplayState& m_display;
    TripSummaryReadout m_summary;
    Clock& m_clock;
    TripLogModel m_model;
    TripCost m_cost;
    int m_selected;
};
