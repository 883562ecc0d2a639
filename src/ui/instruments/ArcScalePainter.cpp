/*
 * Paints the parts of a scale round an arc: bands, the ring, ticks and numbers. Each part turns a
 * fraction of the scale into an angle, startAngle plus fraction times sweepAngle, in degrees
 * clockwise from twelve o'clock. pointAt and arc then turn that angle into widget coordinates
 * about the stored Geometry's centre. Every length is multiplied by Geometry::radius first.
 */
#include "ui/instruments/ArcScalePainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Adjacent bands overlap by this much so that no seam of background shows between them.
constexpr double kBandOverlapDegrees = 0.5;

// The least room between a number and the inner end of the ticks, of the radius.
constexpr double kNumberClearance = 0.03;

} // namespace

QPointF ArcScalePainter::pointAt(double radius, double degrees) const
{
    const double a = degrees * kPi / 180;
    // Zero degrees points straight up because y grows downwards; at 90 degrees and radius 10 the
    // point is 10 pixels right of the centre.
    return m_geometry.center + QPointF(radius * std::sin(a), -radius * std::cos(a));
}

QPainterPath ArcScalePainter::arc(double radius, double from, double to) const
{
    const QRectF box(m_geometry.center - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QPainterPath path;
    // Qt counts arc angles counterclockwise from three o'clock, hence 90 minus the angle and a
    // negative sweep. For example, from -135 gives 225 (lower left), and a sweep of -270 ends at
    // lower right.
    path.arcMoveTo(box, 90 - from);
    path.arcTo(box, 90 - from, -(to - from));
    return path;
}

void ArcScalePainter::paintBand(QPainter& painter, const Scale& scale, const BandSpan& span,
                                bool last) const
{
    const Geometry& g = m_geometry;
    const double r = g.radius;
    // The stroke is centred half a band width outside ringRadius + bandOffset, so its inner edge
    // stays bandOffset clear of the ring.
    const double bandRadius = (g.ringRadius + g.bandOffset + scale.bandWidth / 2) * r;
    const double from = g.startAngle + span.from * g.sweepAngle;
    double to = g.startAngle + span.to * g.sweepAngle;
    // Only inner joins get the overlap; the last band stops exactly at its end.
    if (!last)
        to += kBandOverlapDegrees;
    painter.strokePath(arc(bandRadius, from, to),
                       QPen(span.color, scale.bandWidth * r, Qt::SolidLine, Qt::FlatCap));
}

void ArcScalePainter::paintBackbone(QPainter& painter, const Scale& scale) const
{
    const Geometry& g = m_geometry;
    painter.strokePath(
        arc(g.ringRadius * g.radius, g.startAngle, g.startAngle + g.sweepAngle),
        QPen(g.ringColor, scale.minorTicks.thickness * g.radius, Qt::SolidLine, Qt::FlatCap));
}

void ArcScalePainter::paintTick(QPainter& painter, double fraction, const TickStyle& style) const
{
    const Geometry& g = m_geometry;
    const double r = g.radius;
    const double ring = g.ringRadius * r;
    const double angle = g.startAngle + fraction * g.sweepAngle;
    painter.setPen(QPen(style.color, style.thickness * r, Qt::SolidLine, Qt::FlatCap));
    // The tick runs inwards from the ring by its length.
    painter.drawLine(pointAt(ring - style.length * r, angle), pointAt(ring, angle));
}

void ArcScalePainter::paintNumber(QPainter& painter, const Scale& scale,
                                  const QFontMetricsF& metrics, const QString& text, int index,
                                  int count) const
{
    const Geometry& g = m_geometry;
    const double r = g.radius;
    const double ring = g.ringRadius * r;
    // The inner end of the longer tick kind, less the clearance.
    const double tickInner = ring - std::max(scale.majorTicks.length, scale.minorTicks.length) * r -
                             kNumberClearance * r;
    // Index 0 lies at startAngle and index count - 1 at the end of the sweep.
    const double angle = g.startAngle + g.sweepAngle * index / (count - 1);
    // A wide number beside the dial is pulled in just far enough to clear the ticks.
    const double a = angle * kPi / 180;
    // Half the text's extent towards the centre: half its width at the sides (sine 1), half its
    // cap height at top and bottom (cosine 1).
    const double reach = metrics.horizontalAdvance(text) / 2 * std::abs(std::sin(a)) +
                         metrics.capHeight() / 2 * std::abs(std::cos(a));
    const double radius = std::min(g.numberRadius * r, tickInner - reach);
    painter.drawText(textOrigin(metrics, text, pointAt(radius, angle), true), text);
}
