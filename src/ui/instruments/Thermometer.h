#pragma once

#include "ui/instruments/ColumnScalePainter.h"
#include "ui/instruments/InstrumentWidget.h"
#include "ui/instruments/Scale.h"

// A vertical thermometer: a glass tube with a bulb at the bottom and a column that rises with
// the value, ticks and numbered major ticks on its right, coloured bands along the tick tips.
// The defaults are those of the engine-temperature thermometer (0 to 120 °C).
//
// Lengths across the scale (the scale's lengths, the column's width) are fractions of the
// width; tick thicknesses, which run along the scale, and the bulb's diameter are fractions of
// the height.
class Thermometer : public InstrumentWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor columnColor READ columnColor WRITE setColumnColor NOTIFY appearanceChanged)

public:
    static constexpr double kDefaultMaximum = 120;
    static constexpr QSize kDesignedSize{75, 230};

    explicit Thermometer(QWidget* parent = nullptr);

    QSize sizeHint() const override { return kDesignedSize; }

    const Scale& scale() const { return m_scale; }
    QColor columnColor() const { return m_columnColor; }

    void setScale(const Scale& scale) { setFaceSetting(m_scale, scale); }
    // The column's colour also fills the bulb and the neck below the scale, on the face.
    void setColumnColor(const QColor& color) { setFaceSetting(m_columnColor, color); }

protected:
    void layOut() override;
    void paintFace(QPainter& painter) override;
    void faceRebuilt() override;
    void paintMovingPart(QPainter& painter) override;

private:
    void paintGlint(QPainter& painter) const;

    Scale m_scale;
    QColor m_columnColor = QColor::fromRgba(0xFF696969);

    // Laid out from the size and the settings.
    double m_tubeX = 0;      // centre line of the tube
    double m_columnHalf = 0; // half the column's width
    double m_glassHalf = 0;  // half the glass tube's outer width
    double m_bulbRadius = 0;
    QPointF m_bulbCenter;
    double m_tubeTop = 0;
    double m_scaleTop = 0;
    double m_scaleBottom = 0;
    ColumnScalePainter m_scalePainter;
    QBrush m_columnBrush;
    QRectF m_columnArea; // the column at the top of the scale, down into the neck
    QPixmap m_column;    // the face over m_columnArea with the full column on it
};
