#pragma once

#include "ui/instruments/Scale.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>

class QPainter;

// Paints a Scale onto an instrument's face, in one order for every instrument: the bands, the
// backbone where the shape has one, the minor then the major ticks, and the numbers. A
// subclass places each of these along its shape, from the geometry its instrument lays out.
class ScalePainter
{
public:
    virtual ~ScalePainter() = default;

    void paint(QPainter& painter, const Scale& scale, double minimum, double maximum) const;

    // A copy of `font` at a pixel size of `fraction` × `reference`, at least one pixel.
    static QFont scaledFont(const QFont& font, double fraction, double reference);
    // The baseline origin that centres the digits of `text` (their cap height) on anchor's y,
    // and the text on anchor's x, or starts it there when not `centred`.
    static QPointF textOrigin(const QFontMetricsF& metrics, const QString& text,
                              const QPointF& anchor, bool centred);

protected:
    ScalePainter() = default;
    ScalePainter(const ScalePainter&) = default;
    ScalePainter& operator=(const ScalePainter&) = default;

    // The length the numbers' pixel size is a fraction of.
    virtual double fontReference() const = 0;
    virtual void paintBand(QPainter& painter, const Scale& scale, const BandSpan& span,
                           bool last) const = 0;
    virtual void paintBackbone(QPainter& painter, const Scale& scale) const;
    virtual void paintTick(QPainter& painter, double fraction, const TickStyle& style) const = 0;
    // The number of major tick `index` of `count`; the painter has its font and colour.
    virtual void paintNumber(QPainter& painter, const Scale& scale, const QFontMetricsF& metrics,
                             const QString& text, int index, int count) const = 0;
};
