#include "ui/instruments/LinearGauge.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

// Places and lengths across the gauge, the bevel included, are fractions of the width; the
// rail's length and the pointer's widths, which run along the scale, fractions of the height.
constexpr double kScalePosition = 0.25; // the foot of the ticks
constexpr double kNumberPosition = 0.57;
constexpr double kBandPosition = 0.2;
constexpr QColor kRailColor{0, 0, 0};
constexpr double kRailPosition = 0.15;
constexpr double kRailWidth = 0.1;
constexpr double kRailLength = 0.9; // centred; the scale ends where the pointer's tip still fits
constexpr QColor kPointerColor{0xFF, 0x45, 0x00};
constexpr double kPointerWidth = 0.03;
constexpr double kPointerTipWidth = 0.05;
constexpr double kPointerTipLength = 0.2;
constexpr double kPointerLength = 0.3;
constexpr double kPointerTailIndent = 0.15;
constexpr QColor kBevelColor{0, 0, 0};
constexpr double kBevelWidth = 0.05;
constexpr double kBevelRadius = 0.15;

// Light falls from the upper left: the pointer's shadow lies to the lower right, in pixels
// per pixel of the width.
constexpr double kShadowOffset = 0.02;
constexpr QColor kShadowColor{0, 0, 0, 110};

QColor towards(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// Six numbered major ticks with a minor one between each two, in thistle, beside a black band
// the length of the scale.
Scale sensorScale()
{
    const QColor thistle = QColor::fromRgba(0xFFD8BFD8);
    Scale scale;
    scale.majorTickCount = 6;
    scale.minorTickCount = 1;
    scale.majorTicks = {thistle, 0.3, 0.01};
    scale.minorTicks = {thistle, 0.2, 0.005};
    scale.numberFont = InstrumentWidget::defaultFont();
    scale.numberSize = 0.13;
    scale.bands = {{Qt::black, 1.0}};
    scale.bandWidth = 0.05;
    return scale;
}

} // namespace

LinearGauge::LinearGauge(QWidget* parent)
    : InstrumentWidget(0, kDefaultMaximum, QColor::fromRgba(kCardColor), parent),
      m_scale(sensorScale())
{
    layOut();
}

void LinearGauge::layOut()
{
    const double w = width();
    const double h = height();
    const double railTop = (1 - kRailLength) / 2 * h;
    m_rail = QRectF(kRailPosition * w, railTop, kRailWidth * w, kRailLength * h);
    const double tipHalf = kPointerTipWidth * h / 2;
    const double scaleTop = m_rail.top() + tipHalf;
    m_scalePainter = ColumnScalePainter({.bottom = std::max(scaleTop, m_rail.bottom() - tipHalf),
                                         .top = scaleTop,
                                         .width = w,
                                         .height = h,
                                         .tickFoot = kScalePosition * w,
                                         .bandLeft = kBandPosition * w,
                                         .numberLeft = kNumberPosition * w});
}

void LinearGauge::paintFace(QPainter& painter)
{
    const double w = width();

    // A lowered bevel: the shadow of the upper left edge falls inside, the lower right catches
    // a little light.
    const QRectF outer(rect());
    const double radius = kBevelRadius * w;
    const double bevel = kBevelWidth * w;
    QLinearGradient ring(outer.topLeft(), outer.bottomRight());
    ring.setColorAt(0, kBevelColor);
    ring.setColorAt(0.55, kBevelColor);
    ring.setColorAt(1, towards(kBevelColor, Qt::white, 0.22));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawRoundedRect(outer, radius, radius);
    const QRectF inner = outer.adjusted(bevel, bevel, -bevel, -bevel);
    const double innerRadius = std::max(0.0, radius - bevel);
    painter.setBrush(backgroundColor());
    painter.drawRoundedRect(inner, innerRadius, innerRadius);
    QLinearGradient lip(inner.topLeft(), inner.bottomRight());
    lip.setColorAt(0, QColor(0, 0, 0, 160));
    lip.setColorAt(0.5, QColor(0, 0, 0, 0));
    lip.setColorAt(1, QColor(255, 255, 255, 40));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(lip), std::max(1.0, bevel / 3)));
    const double lipInset = std::max(1.0, bevel / 3) / 2;
    painter.drawRoundedRect(inner.adjusted(lipInset, lipInset, -lipInset, -lipInset),
                            std::max(0.0, innerRadius - lipInset),
                            std::max(0.0, innerRadius - lipInset));

    painter.setPen(Qt::NoPen);
    painter.setBrush(kRailColor);
    painter.drawRoundedRect(m_rail, m_rail.width() / 2, m_rail.width() / 2);
    m_scalePainter.paint(painter, m_scale, minimum(), maximum());
}

void LinearGauge::paintMovingPart(QPainter& painter)
{
    const double w = width();
    const double h = height();
    const double y = m_scalePainter.levelOf(valueFraction());
    const double tail = kRailPosition * w;
    const double tip = tail + kPointerLength * w;
    const double head = std::max(tail, tip - kPointerTipLength * w);
    const double bodyHalf = kPointerWidth * h / 2;
    const double headHalf = kPointerTipWidth * h / 2;
    // The notch never reaches past the head's base, so the shape stays a simple arrow.
    const double notch = tail + std::min(kPointerTailIndent * w, (head - tail) * 0.8);

    // Upper and lower halves, the upper one lit.
    const QPolygonF upper{
        {tip, y}, {head, y - headHalf}, {head, y - bodyHalf}, {tail, y - bodyHalf}, {notch, y}};
    const QPolygonF lower{
        {tip, y}, {head, y + headHalf}, {head, y + bodyHalf}, {tail, y + bodyHalf}, {notch, y}};

    const QPolygonF outline{
        {tip, y},   {head, y - headHalf}, {head, y - bodyHalf}, {tail, y - bodyHalf},
        {notch, y}, {tail, y + bodyHalf}, {head, y + bodyHalf}, {head, y + headHalf}};

    painter.setPen(Qt::NoPen);
    const QPointF shadow(kShadowOffset * w, kShadowOffset * w);
    painter.setBrush(kShadowColor);
    painter.drawPolygon(outline.translated(shadow));
    painter.setBrush(kPointerColor.lighter(130));
    painter.drawPolygon(upper);
    painter.setBrush(kPointerColor.darker(115));
    painter.drawPolygon(lower);
}
