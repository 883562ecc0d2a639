/*
 * Sets what the statistics page's five labels and its title LabelRezult show. showCurrentTrip
 * zeroes the labels and titles them as the running trip, and the trip readouts fill them later.
 * showPeriod writes the texts it is given and titles them after a day, week or month. Both share
 * showTexts for the five labels.
 */
#include "display/readouts/TripSummaryReadout.h"

#include "display/DisplayState.h"

namespace {

QString title(TripSummaryReadout::Period period)
{
    switch (period) {
    case TripSummaryReadout::Period::Day:
        return QStringLiteral("Суточный итог");
    case TripSummaryReadout::Period::Week:
        return QStringLiteral("Недельный итог");
    case TripSummaryReadout::Period::Month:
        return QStringLiteral("Месячный итог");
    }
    // Reached only for a value outside the three enumerators; the title is then empty.
    return {};
}

} // namespace

void TripSummaryReadout::showCurrentTrip()
{
    const QString zero = QStringLiteral("0.0");
    showTexts({zero, zero, zero, zero, zero});
    // The title is written after the zeros, so the page is consistent once both steps have run.
    m_display.setText(DisplayId::LabelRezult, QStringLiteral("Текущая поездка"));
}

void TripSummaryReadout::showPeriod(Period period, const Texts& texts)
{
    showTexts(texts);
    m_display.setText(DisplayId::LabelRezult, title(period));
}

void TripSummaryReadout::showTexts(const Texts& texts)
{
    m_display.setText(DisplayId::LabelTopl2, texts.fuel);
    m_display.setText(DisplayId::LabelDistance2, texts.distance);
    m_display.setText(DisplayId::LabelRashod2, texts.consumption);
    m_display.setText(DisplayId::LabelSpeedMax, texts.maxSpeed);
    m_display.setText(DisplayId::LabelSpeedSr, texts.averageSpeed);
}
