#pragma once

#include "ui/instruments/ScalePainter.h"

// An upright scale, the minimum at the bottom level and the maximum at the top one. The ticks
// point right from `tickFoot`, the bands stand beside them from `bandLeft`, and the numbers
// start at `numberLeft`, each centred on its major tick's level. Lengths across the scale (tick
// lengths, the band's width) and the numbers' pixel size are fractions of `width`; tick
// thicknesses, which run along the scale, of `height`. Levels and places are in pixels.
class ColumnScalePainter final : public ScalePainter
{
public:
    struct Geometry
    {
        double bottom = 0;
        double top = 0;
        double width = 0;
        double height = 0;
        double tickFoot = 0;
        double bandLeft = 0;
        double numberLeft = 0;
    };

    ColumnScalePainter() = default;
    explicit ColumnScalePainter(const Geometry& geometry) : m_geometry(geometry) {}

    // The level of a place on the scale: 0 at the bottom, 1 at the top.
    double levelOf(double fraction) const
    {
        return m_geometry.bottom - fraction * (m_geometry.bottom - m_geometry.top);
    }

protected:
    double fontReference() const override { return m_geometry.width; }
    void paintBand(QPainter& painter, const Scale& scale, const BandSpan& span,
                   bool last) const override;
    void paintTick(QPainter& painter, double fraction, const TickStyle& style) const override;
    void paintNumber(QPainter& painter, const Scale& scale, const QFontMetricsF& metrics,
                     const QString& text, int index, int count) const override;

private:
    Geometry m_geometry;
};
