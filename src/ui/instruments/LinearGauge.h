#pragma once

#include "ui/instruments/ColumnScalePainter.h"
#include "ui/instruments/InstrumentWidget.h"
#include "ui/instruments/Scale.h"

// A vertical scale with a pointer that slides in a rail, the minimum at the bottom, set in a
// lowered bevel on the card colour. The defaults are those of the sensor gauges (six numbered
// major ticks, thistle ticks, a black rail and band); only the range differs between them.
// The pointer's tail sits at the rail's left edge and its tip points across the ticks.
//
// The scale's lengths are fractions of the width, its tick thicknesses (which run along the
// scale) fractions of the height.
class LinearGauge : public InstrumentWidget
{
    Q_OBJECT

public:
    static constexpr double kDefaultMaximum = 100;
    static constexpr QSize kDesignedSize{65, 249};
    static constexpr QRgb kCardColor = 0xFF404040;

    explicit LinearGauge(QWidget* parent = nullptr);

    QSize sizeHint() const override { return kDesignedSize; }

    const Scale& scale() const { return m_scale; }
    void setScale(const Scale& scale) { setFaceSetting(m_scale, scale); }

protected:
    void layOut() override;
    void paintFace(QPainter& painter) override;
    void paintMovingPart(QPainter& painter) override;

private:
    Scale m_scale;

    // Laid out from the size and the settings.
    QRectF m_rail;
    ColumnScalePainter m_scalePainter;
};
