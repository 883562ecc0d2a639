#pragma once

#include "ui/instruments/ColorStop.h"
#include "ui/instruments/InstrumentWidget.h"

// A vertical bar of separate blocks filling upward from the bottom, set in a frame of the
// control colour. A lit block takes the colour its middle has on the colour stops, with a
// metal-look shading; an empty block shows the empty colour. Any value above the minimum lights
// at least one block, so a nearly empty tank still shows. The defaults are those of the
// instant-consumption bar (0 to 100, lime, orange and red).
//
// The frame is as wide at the top and bottom as at the sides.
class SegmentedBar : public InstrumentWidget
{
    Q_OBJECT
    Q_PROPERTY(
        QList<ColorStop> colorStops READ colorStops WRITE setColorStops NOTIFY appearanceChanged)
    Q_PROPERTY(QColor controlColor READ controlColor WRITE setControlColor NOTIFY appearanceChanged)

public:
    static constexpr double kDefaultMaximum = 100;
    static constexpr QSize kDesignedSize{25, 230};

    explicit SegmentedBar(QWidget* parent = nullptr);

    QSize sizeHint() const override { return kDesignedSize; }

    QList<ColorStop> colorStops() const { return m_colorStops; }
    QColor controlColor() const { return m_controlColor; }

    void setColorStops(const QList<ColorStop>& stops) { setFaceSetting(m_colorStops, stops); }
    // The frame's colour, which also shows in the gaps between the blocks.
    void setControlColor(const QColor& color) { setFaceSetting(m_controlColor, color); }

    // The blocks as laid out at the current size, counted from the bottom.
    int blockCount() const { return int(m_blocks.size()); }
    QRectF blockRect(int index) const { return m_blocks.value(index); }
    int litBlockCount() const;

protected:
    void layOut() override;
    void paintFace(QPainter& painter) override;
    void faceRebuilt() override;
    void paintMovingPart(QPainter& painter) override;

private:
    void paintBlocks(QPainter& painter, bool lit) const;

    QList<ColorStop> m_colorStops{{0.25, QColor::fromRgba(0xFF00FF00), false},
                                  {0.9, QColor::fromRgba(0xFFFFA500), false},
                                  {1.0, QColor::fromRgba(0xFFFF0000), false}};
    QColor m_controlColor = QColor::fromRgba(0xFFA9A9A9);

    // Laid out from the size and the settings, on whole device pixels.
    QRectF m_inner;
    QList<QRectF> m_blocks;
    QPixmap m_lit; // every block lit, over m_inner
};
