/*
 * Connects the statistics page's period choice to the trip log. Each newly selected item of
 * RadioGroup1 sets the grid model's filter; for a period, the trips the log returns for that
 * filter are summed into the summary labels and the cost readout, and for "all" both go back to
 * the running trip. The selected index is cached, so display-state changes that leave the
 * selection where it was are ignored.
 */
#include "trip/TripStatistics.h"

#include "platform/Clock.h"
#include "trip/TripLog.h"
#include "trip/TripSummary.h"

TripStatistics::TripStatistics(TripLog& log, DisplayState& display, Clock& clock,
                               ErrorReporter& errors, QObject* parent)
    : QObject(parent), m_log(log), m_display(display), m_summary(display), m_clock(clock),
      m_model(log, errors), m_cost(display), m_selected(display.index(DisplayId::RadioGroup1))
{
    // The starting filter comes from the item already selected, with today's date read once; a new
    // date is read only on the next click.
    m_model.setFilter(TripLogFilter::fromItem(m_selected, m_clock.now().date()));
    connect(&m_display, &DisplayState::changed, this, &TripStatistics::displayChanged);
}

void TripStatistics::setFuelPrice(std::optional<double> price)
{
    m_model.setFuelPrice(price);
    m_cost.setFuelPrice(price);
}

void TripStatistics::displayChanged(DisplayId id)
{
    // changed() also reports the group's other properties: only a new item is a click.
    if (id != DisplayId::RadioGroup1 || m_display.index(id) == m_selected)
        return;
    RadioGroup1Click();
}

void TripStatistics::RadioGroup1Click()
{
    const int item = m_display.index(DisplayId::RadioGroup1);
    // m_selected is updated before the model or the readouts change, so any changed() for
    // RadioGroup1 reported while they update finds no new item and does not run the click again.
    m_selected = item;
    const TripLogFilter filter = TripLogFilter::fromItem(item, m_clock.now().date());
    m_model.setFilter(filter);

    // "All" shows the running trip, not a summary of the whole log, so the labels and the cost
    // follow live values.
    if (filter.isAll()) {
        m_summary.showCurrentTrip();
        m_cost.showCurrentTrip();
        return;
    }

    QList<TripRecord> records;
    for (const TripLogEntry& entry : m_log.records(filter))
        records.append(entry.record);
    const TripSummary s = SummariseTripLog(records);
    // The cost comes from SumTripFuel, which drops the same fields as the summary, so the cost and
    // the fuel label agree for one period.
    m_cost.showPeriod(SumTripFuel(records));
    const TripSummaryReadout::Texts texts{s.fuel, s.distance, s.consumption, s.maxSpeed,
                                          s.averageSpeed};

    switch (filter.period()) {
    case TripLogFilter::Period::Day:
        m_summary.showPeriod(TripSummaryReadout::Period::Day, texts);
        break;
    case TripLogFilter::Period::Week:
        m_summary.showPeriod(TripSummaryReadout::Period::Week, texts);
        break;
    case TripLogFilter::Period::Month:
        m_summary.showPeriod(TripSummaryReadout::Period::Month, texts);
        break;
    // Never reached: the "all" filter returned above; the case only covers every value of the
    // enum.
    case TripLogFilter::Period::All:
        break;
    }
}

void TripStatistics::PngSpeedButton7Click()
{
    // A failure is reported by the log.
    static_cast<void>(m_log.clear());
}
