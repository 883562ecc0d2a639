#pragma once

#include "ui/instruments/ArcScalePainter.h"
#include "ui/instruments/InstrumentWidget.h"
#include "ui/instruments/Scale.h"

#include <QPointF>
#include <QStaticText>

// A round dial: the scale runs clockwise from the lower left over the top to the lower right,
// leaving its gap at the bottom, with ticks, numbered major ticks, coloured bands outside the
// scale ring, a needle with a tail, a two-disc hub and a caption text that is independent of
// the value. The defaults are those of the engine-speed dial (0 to 7000 rpm).
//
// Every length, the scale's included, is a fraction of the dial's radius (half the smaller
// side).
class AngularGauge : public InstrumentWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(QColor needleColor READ needleColor WRITE setNeedleColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor hubCapColor READ hubCapColor WRITE setHubCapColor NOTIFY appearanceChanged)

public:
    static constexpr double kDefaultMaximum = 7000;
    static constexpr QSize kDesignedSize{215, 215};
    static constexpr QRgb kCardColor = 0xFF404040;

    explicit AngularGauge(QWidget* parent = nullptr);

    QSize sizeHint() const override { return kDesignedSize; }

    QString caption() const { return m_caption; }
    const Scale& scale() const { return m_scale; }
    QColor needleColor() const { return m_needleColor; }
    QColor hubCapColor() const { return m_hubCapColor; }

    void setScale(const Scale& scale) { setFaceSetting(m_scale, scale); }
    void setNeedleColor(const QColor& color) { setLiveSetting(m_needleColor, color); }
    // The hub is drawn over the needle but never moves, so it is cached with the face.
    void setHubCapColor(const QColor& color) { setFaceSetting(m_hubCapColor, color); }

public Q_SLOTS:
    void setCaption(const QString& caption);

Q_SIGNALS:
    void captionChanged(const QString& caption);

protected:
    void layOut() override;
    void paintFace(QPainter& painter) override;
    void faceRebuilt() override;
    void paintMovingPart(QPainter& painter) override;

private:
    // The angle of a value, in degrees clockwise from twelve o'clock (negative to the left).
    double angleOf(double value) const;
    void layOutCaption();
    void paintHub(QPainter& painter) const;

    QString m_caption = QStringLiteral("0");
    Scale m_scale;
    QColor m_needleColor{0xFF, 0x45, 0x00};
    QColor m_hubCapColor = QColor::fromRgba(0xFF708090);

    // Laid out from the size and the settings.
    QPointF m_center;
    double m_radius = 0;
    ArcScalePainter m_scalePainter;
    QColor m_shadowColor;
    QRectF m_hubRect;
    QPixmap m_hub;
    QStaticText m_captionText;
    QFont m_captionPixelFont;
    QPointF m_captionOrigin;
};
