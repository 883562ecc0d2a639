#include "ui/instruments/SegmentedBar.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Block and gap sizes are fractions of the height; the frame's width and the corner radius
// fractions of the width.
constexpr double kBlockSize = 0.03;
constexpr double kBlockGap = 0.01;
constexpr double kBorderGap = 0.05;
constexpr double kCornerRadius = 0.05;
constexpr QColor kEmptyBlockColor{0, 0, 0};
// The length of a smooth change between two colours, as a fraction of the scale.
constexpr double kStopBlend = 0.1;

} // namespace

SegmentedBar::SegmentedBar(QWidget* parent)
    : InstrumentWidget(0, kDefaultMaximum, Qt::black, parent)
{
    layOut();
}

int SegmentedBar::litBlockCount() const
{
    const int count = blockCount();
    // Rounded up, so that any value above the minimum lights a block; the tolerance keeps an
    // exact fill such as 50 % of 24 blocks at 12.
    return std::clamp(int(std::ceil(valueFraction() * count - 1e-9)), 0, count);
}

void SegmentedBar::layOut()
{
    const qreal dpr = devicePixelRatioF();
    const auto snap = [dpr](double v) { return std::round(v * dpr) / dpr; };
    const double w = width();
    const double h = height();

    const double border = std::max(1 / dpr, snap(kBorderGap * w));
    m_inner = QRectF(QPointF(border, border), QPointF(w - border, h - border));
    m_blocks.clear();
    if (m_inner.width() <= 0 || m_inner.height() <= 0)
        return;

    const double block = std::max(kBlockSize * h, 1 / dpr);
    const double gap = kBlockGap * h;
    const int count = std::max(1, int((m_inner.height() + gap) / (block + gap)));
    // Stretched a little so that the blocks fill the inner height exactly.
    const double stretch = m_inner.height() / (count * block + (count - 1) * gap);
    for (int i = 0; i < count; ++i) {
        const double bottom = snap(m_inner.bottom() - i * (block + gap) * stretch);
        const double top = snap(m_inner.bottom() - (i * (block + gap) + block) * stretch);
        m_blocks.append(
            QRectF(m_inner.left(), top, m_inner.width(), std::max(bottom - top, 1 / dpr)));
    }
}

void SegmentedBar::paintBlocks(QPainter& painter, bool lit) const
{
    painter.fillRect(m_inner, m_controlColor);
    const int count = blockCount();
    for (int i = 0; i < count; ++i) {
        const QRectF& r = m_blocks[i];
        if (!lit) {
            painter.fillRect(r, kEmptyBlockColor);
            continue;
        }
        const QColor color = colorAtFraction(m_colorStops, (i + 0.5) / count, kStopBlend);
        // Polished metal lit from above: a bright upper lip, the colour itself across the
        // middle, falling off to a darker foot.
        QLinearGradient metal(r.topLeft(), r.bottomLeft());
        metal.setColorAt(0, color.lighter(170));
        metal.setColorAt(0.25, color.lighter(115));
        metal.setColorAt(0.55, color);
        metal.setColorAt(1, color.darker(160));
        painter.fillRect(r, metal);
    }
}

void SegmentedBar::paintFace(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_controlColor);
    const double radius = kCornerRadius * width();
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    paintBlocks(painter, false);
}

void SegmentedBar::faceRebuilt()
{
    m_lit = renderLayer(
        m_inner, [this](QPainter& painter) { paintBlocks(painter, true); }, m_controlColor);
}

void SegmentedBar::paintMovingPart(QPainter& painter)
{
    const int lit = litBlockCount();
    if (lit == 0)
        return;
    // The lit layer holds the frame colour in the gaps, so one copy covers the lit blocks.
    const double top = m_blocks[lit - 1].top();
    const QRectF target(m_inner.left(), top, m_inner.width(), m_inner.bottom() - top);
    const qreal dpr = m_lit.devicePixelRatio();
    const QRectF source((target.topLeft() - m_inner.topLeft()) * dpr, target.size() * dpr);
    painter.drawPixmap(target, m_lit, source);
}
