/*
 * Formats the trip time as "hh:mm:ss" into LabelTime, either from a millisecond count or by
 * stepping the shown text one second on.
 */
#include "display/readouts/TripTimeReadout.h"

#include "display/DisplayState.h"

#include <QTime>

namespace {

QString format()
{
    return QStringLiteral("hh:mm:ss");
}

} // namespace

void TripTimeReadout::show(qint64 timeOfDayMs)
{
    // Example: 3723000 ms gives "01:02:03". The count is narrowed to int before conversion.
    m_display.setText(DisplayId::LabelTime,
                      QTime::fromMSecsSinceStartOfDay(int(timeOfDayMs)).toString(format()));
}

void TripTimeReadout::showNextSecond()
{
    // The label's own text is the clock's only state: it is parsed back, advanced and written
    // again.
    QTime time = QTime::fromString(m_display.text(DisplayId::LabelTime), format());
    if (!time.isValid())
        time = QTime(0, 0);
    // QTime wraps at midnight, so "23:59:59" becomes "00:00:00". An unparsable text counts from
    // 00:00 and gives "00:00:01".
    m_display.setText(DisplayId::LabelTime, time.addSecs(1).toString(format()));
}
