#pragma once

#include "ui/instruments/ScalePainter.h"

#include <QColor>
#include <QPainterPath>

// A scale round an arc that runs clockwise over `sweepAngle` degrees from `startAngle` (degrees
// clockwise from twelve o'clock, negative to the left). The ticks point inwards from a ring
// drawn as thick as a minor tick; the bands lie outside the ring, `bandOffset` clear of it; a
// number sits on its tick's radius at `numberRadius`, pulled in where it is wide enough to touch
// the ticks. Every length, radii included, is a fraction of `radius`.
class ArcScalePainter final : public ScalePainter
{
public:
    struct Geometry
    {
        QPointF center;
        double radius = 0; // in pixels
        double startAngle = 0;
        double sweepAngle = 0;
        double ringRadius = 0;
        QColor ringColor;
        double bandOffset = 0;
        double numberRadius = 0;
    };

    ArcScalePainter() = default;
    explicit ArcScalePainter(const Geometry& geometry) : m_geometry(geometry) {}

protected:
    double fontReference() const override { return m_geometry.radius; }
    void paintBand(QPainter& painter, const Scale& scale, const BandSpan& span,
                   bool last) const override;
    void paintBackbone(QPainter& painter, const Scale& scale) const override;
    void paintTick(QPainter& painter, double fraction, const TickStyle& style) const override;
    void paintNumber(QPainter& painter, const Scale& scale, const QFontMetricsF& metrics,
                     const QString& text, int index, int count) const override;

private:
    QPointF pointAt(double radius, double degrees) const;
    QPainterPath arc(double radius, double from, double to) const;

    Geometry m_geometry;
};
