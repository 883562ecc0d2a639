/*
 * Paints an upright scale with filled rectangles. Every vertical place comes from levelOf, which
 * maps fraction 0 to the bottom level and 1 to the top.
 */
#include "ui/instruments/ColumnScalePainter.h"

#include <QPainter>

void ColumnScalePainter::paintBand(QPainter& painter, const Scale& scale, const BandSpan& span,
                                   bool) const
{
    // The higher fraction gives the smaller y, so span.to is the rectangle's top.
    const double top = levelOf(span.to);
    const double bottom = levelOf(span.from);
    painter.fillRect(
        QRectF(m_geometry.bandLeft, top, scale.bandWidth * m_geometry.width, bottom - top),
        span.color);
}

void ColumnScalePainter::paintTick(QPainter& painter, double fraction, const TickStyle& style) const
{
    const double y = levelOf(fraction);
    // The tick is centred on its level.
    const double thickness = style.thickness * m_geometry.height;
    painter.fillRect(
        QRectF(m_geometry.tickFoot, y - thickness / 2, style.length * m_geometry.width, thickness),
        style.color);
}

void ColumnScalePainter::paintNumber(QPainter& painter, const Scale&, const QFontMetricsF& metrics,
                                     const QString& text, int index, int count) const
{
    // Numbers fall evenly from 0 to 1.
    const QPointF anchor(m_geometry.numberLeft, levelOf(double(index) / (count - 1)));
    painter.drawText(textOrigin(metrics, text, anchor, false), text);
}
