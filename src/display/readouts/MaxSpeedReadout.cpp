/*
 * Writes the maximum speed to the hidden host carrier, and to the statistics label when the
 * caller's flag allows it.
 */
#include "display/readouts/MaxSpeedReadout.h"

#include "display/DisplayState.h"

void MaxSpeedReadout::show(int kmh)
{
    setTexts(QString::number(kmh), currentTripShown());
}

void MaxSpeedReadout::showIgnoringFilter(int kmh)
{
    setTexts(QString::number(kmh), true);
}

void MaxSpeedReadout::clear()
{
    setTexts(QStringLiteral("0.0"), currentTripShown());
}

// The carrier LabelSpeedMaxOut is always written, so the host channel follows the trip even while
// the statistics page shows a period.
void MaxSpeedReadout::setTexts(const QString& text, bool statisticsPage)
{
    m_display.setText(DisplayId::LabelSpeedMaxOut, text);
    if (statisticsPage)
        m_display.setText(DisplayId::LabelSpeedMax, text);
}
