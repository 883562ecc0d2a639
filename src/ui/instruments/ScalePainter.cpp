/*
 * Runs one painting order for every scale shape, so later layers cover earlier ones, and supplies
 * the font and text-placing helpers that the subclasses' hooks use.
 */
#include "ui/instruments/ScalePainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void ScalePainter::paint(QPainter& painter, const Scale& scale, double minimum,
                         double maximum) const
{
    const QList<BandSpan> spans = layOutBands(scale.bands);
    for (qsizetype i = 0; i < spans.size(); ++i)
        paintBand(painter, scale, spans[i], i + 1 == spans.size());
    paintBackbone(painter, scale);
    scale.forEachTick(
        [&](double fraction, const TickStyle& style) { paintTick(painter, fraction, style); });

    // Hiding the numbers still leaves the bands and ticks drawn.
    if (!scale.numbersVisible)
        return;
    const QFont font = scaledFont(scale.numberFont, scale.numberSize, fontReference());
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(scale.numberColor);
    const int count = scale.majorCount();
    const QStringList labels = Scale::labels(minimum, maximum, count);
    for (int i = 0; i < count; ++i)
        paintNumber(painter, scale, metrics, labels[i], i, count);
}

// Does nothing by default, for shapes that have no backbone.
void ScalePainter::paintBackbone(QPainter&, const Scale&) const {}

QFont ScalePainter::scaledFont(const QFont& font, double fraction, double reference)
{
    QFont scaled = font;
    // Rounded to whole pixels and kept at one or more even for a zero fraction or reference; 0.1 ×
    // 249 = 24.9 gives 25.
    scaled.setPixelSize(std::max(1, int(std::lround(fraction * reference))));
    return scaled;
}

QPointF ScalePainter::textOrigin(const QFontMetricsF& metrics, const QString& text,
                                 const QPointF& anchor, bool centred)
{
    const double x = centred ? anchor.x() - metrics.horizontalAdvance(text) / 2 : anchor.x();
    // The baseline sits half the cap height below the anchor, so the digits are centred on it
    // vertically.
    return {x, anchor.y() + metrics.capHeight() / 2};
}
