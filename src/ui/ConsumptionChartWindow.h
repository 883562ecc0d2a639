#pragma once

#include "trip/ConsumptionChartData.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class TripLog;

// The consumption charts of the statistics page, in a window of its own (the page has no
// room for them): the consumption of each trip or each day with its distance, the fuel of
// each week or month, the fuel in the tank after each trip, and, with a fuel price, the cost of
// each week or month. A period (the page's four and a year) chooses the trips; the chart can
// be saved as a PNG picture. Drawn with Qt Charts at a size that fits an 800 x 480 screen.
class ConsumptionChartWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Chart
    {
        ConsumptionPerTrip,
        ConsumptionPerDay,
        FuelPerWeek,
        FuelPerMonth,
        TankLevel,
        CostPerWeek, // only with a fuel price
        CostPerMonth,
    };
    using Period = ConsumptionChartData::Period;

    // price: the fuel price, for the cost charts; none leaves them out.
    ConsumptionChartWindow(const TripLog& log, QWidget* parent = nullptr);

    // What is shown; each redraws from the trip log as it is now.
    void show(Chart chart, Period period, QDate today, std::optional<double> fuelPrice);
    Chart chartShown() const { return m_chart; }
    Period period() const { return m_period; }
    QChart* chart() const;

    // Writes the chart as shown to a PNG file; an empty text, or why it failed.
    QString savePng(const QString& file) const;

private:
    void rebuild();
    void askSaveFile();
    void fillChoices();

    const TripLog& m_log;
    Chart m_chart = Chart::ConsumptionPerTrip;
    Period m_period = Period::Month;
    QDate m_today;
    std::optional<double> m_price;
    QComboBox* m_chartChoice = nullptr;
    QComboBox* m_periodChoice = nullptr;
    QChartView* m_view = nullptr;
    QLabel* m_status = nullptr;
};
