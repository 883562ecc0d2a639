#include "ui/instruments/AngularGauge.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace {

// The scale: 270 degrees, its gap at the bottom.
constexpr double kSweepAngle = 270;
constexpr double kScaleRadius = 0.9;
constexpr QColor kScaleColor{255, 255, 255};
constexpr double kBandOffset = 0.01;
constexpr double kNumberRadius = 0.75;

// The caption's pixel size, and its centre's offset from the dial's centre (y downwards).
constexpr QColor kCaptionColor{255, 255, 255};
constexpr double kCaptionSize = 0.2;
constexpr QPointF kCaptionPosition{0, 0.7};

// The needle, from the centre to its tip, and its forked tail behind the hub.
constexpr double kNeedleLength = 0.78;
constexpr double kNeedleTailLength = 0.4;
constexpr double kNeedleTipWidth = 0.04;
constexpr double kNeedleTailWidth = 0.07;
constexpr double kNeedleTailIndent = 0.07;

// The hub's two discs: a translucent collar and the metal cap over it.
constexpr QColor kHubColor{0x80, 0x80, 0x80, 100};
constexpr double kHubSize = 0.2;
constexpr double kHubCapSize = 0.143;

// Light falls from the upper left: the needle's shadow lies to the lower right.
constexpr QPointF kShadowOffset{0.012, 0.02};
constexpr double kShadowAlpha = 90 / 255.0;
constexpr QColor kShadowColor{0, 0, 0, 90};

// Eight numbered major ticks (every 1000 rpm) with a minor one between each two; green up to
// 85 % of the scale, red beyond.
Scale engineSpeedScale()
{
    Scale scale;
    scale.majorTickCount = 8;
    scale.minorTickCount = 1;
    scale.majorTicks = {Qt::white, 0.05, 0.02};
    scale.minorTicks = {Qt::white, 0.02, 0.01};
    scale.numberFont = InstrumentWidget::defaultFont();
    scale.numberSize = 0.09;
    scale.bands = {{QColor::fromRgba(0xFF008000), 0.85}, {QColor::fromRgba(0xFFFF0000), 0.3}};
    scale.bandWidth = 0.05;
    return scale;
}

} // namespace

AngularGauge::AngularGauge(QWidget* parent)
    : InstrumentWidget(0, kDefaultMaximum, QColor::fromRgba(kCardColor), parent),
      m_scale(engineSpeedScale())
{
    m_captionText.setTextFormat(Qt::PlainText);
    m_captionText.setText(m_caption);
    layOut();
}

void AngularGauge::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    m_captionText.setText(caption);
    layOutCaption();
    update();
    Q_EMIT captionChanged(m_caption);
}

double AngularGauge::angleOf(double value) const
{
    return -kSweepAngle / 2 + kSweepAngle * fractionOf(value);
}

void AngularGauge::layOut()
{
    m_center = QRectF(rect()).center();
    // The shadow falls almost wholly on the card: on an opaque one it is drawn as an opaque
    // colour, which fills far faster than a translucent one.
    const QColor card = backgroundColor();
    m_shadowColor = card.alpha() < 255 ? kShadowColor
                                       : QColor::fromRgbF(float(card.redF() * (1 - kShadowAlpha)),
                                                          float(card.greenF() * (1 - kShadowAlpha)),
                                                          float(card.blueF() * (1 - kShadowAlpha)));
    m_radius = std::min(width(), height()) / 2.0;

    m_scalePainter = ArcScalePainter({.center = m_center,
                                      .radius = m_radius,
                                      .startAngle = -kSweepAngle / 2,
                                      .sweepAngle = kSweepAngle,
                                      .ringRadius = kScaleRadius,
                                      .ringColor = kScaleColor,
                                      .bandOffset = kBandOffset,
                                      .numberRadius = kNumberRadius});

    const double hub = std::max(kHubSize, kHubCapSize) * m_radius + 1;
    m_hubRect = QRectF(m_center - QPointF(hub, hub), QSizeF(2 * hub, 2 * hub));
    m_captionPixelFont = ScalePainter::scaledFont(defaultFont(), kCaptionSize, m_radius);
    layOutCaption();
}

void AngularGauge::layOutCaption()
{
    m_captionText.prepare(QTransform(), m_captionPixelFont);
    const QFontMetricsF metrics(m_captionPixelFont);
    const QPointF anchor = m_center + kCaptionPosition * m_radius;
    m_captionOrigin =
        ScalePainter::textOrigin(metrics, m_caption, anchor, true) - QPointF(0, metrics.ascent());
}

void AngularGauge::paintFace(QPainter& painter)
{
    m_scalePainter.paint(painter, m_scale, minimum(), maximum());
}

void AngularGauge::paintHub(QPainter& painter) const
{
    const double r = m_radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHubColor);
    const double lower = kHubSize * r;
    painter.drawEllipse(m_center, lower, lower);

    // A domed metal cap: lit at the upper left, falling off to a darker rim.
    const double cap = kHubCapSize * r;
    QRadialGradient dome(m_center, cap, m_center - QPointF(cap, cap) * 0.4);
    dome.setColorAt(0, m_hubCapColor.lighter(170));
    dome.setColorAt(0.5, m_hubCapColor);
    dome.setColorAt(1, m_hubCapColor.darker(150));
    painter.setBrush(dome);
    painter.setPen(QPen(m_hubCapColor.darker(250), std::max(0.5, 0.008 * r)));
    painter.drawEllipse(m_center, cap, cap);
}

void AngularGauge::faceRebuilt()
{
    m_hub = renderLayer(m_hubRect, [this](QPainter& painter) { paintHub(painter); });
}

void AngularGauge::paintMovingPart(QPainter& painter)
{
    const double r = m_radius;
    const double tipHalf = kNeedleTipWidth * r / 2;
    const double tailHalf = kNeedleTailWidth * r / 2;
    const double tip = -kNeedleLength * r;
    const double tail = kNeedleTailLength * r;
    const double notch = tail - std::min(kNeedleTailIndent * r, tail);
    // Pointing up, the needle's two halves: the left one catches the light.
    const QPolygonF left{{0, tip}, {-tipHalf, tip}, {-tailHalf, 0}, {-tailHalf, tail}, {0, notch}};
    const QPolygonF right{{0, tip}, {tipHalf, tip}, {tailHalf, 0}, {tailHalf, tail}, {0, notch}};
    const QPolygonF outline{{-tipHalf, tip}, {tipHalf, tip},    {tailHalf, 0}, {tailHalf, tail},
                            {0, notch},      {-tailHalf, tail}, {-tailHalf, 0}};
    const double angle = angleOf(value());

    painter.setPen(Qt::NoPen);
    QTransform shadow;
    shadow.translate(m_center.x() + kShadowOffset.x() * r, m_center.y() + kShadowOffset.y() * r);
    shadow.rotate(angle);
    painter.setBrush(m_shadowColor);
    painter.drawPolygon(shadow.map(outline));

    QTransform needle;
    needle.translate(m_center.x(), m_center.y());
    needle.rotate(angle);
    painter.setBrush(m_needleColor.lighter(130));
    painter.drawPolygon(needle.map(left));
    painter.setBrush(m_needleColor);
    painter.drawPolygon(needle.map(right));

    painter.drawPixmap(m_hubRect.topLeft(), m_hub);

    if (!m_caption.isEmpty()) {
        painter.setFont(m_captionPixelFont);
        painter.setPen(kCaptionColor);
        painter.drawStaticText(m_captionOrigin, m_captionText);
    }
}
