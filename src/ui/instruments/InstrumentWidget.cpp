/*
 * Keeps the value clamped to the range and caches the static face in a pixmap. Setters only mark
 * the face stale. paintEvent rebuilds it lazily, blits it, then paints the moving part over it.
 * faceRebuilt runs right after each rebuild, so a subclass can render its own layers against the
 * same size and pixel ratio.
 */
#include "ui/instruments/InstrumentWidget.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

InstrumentWidget::InstrumentWidget(double minimum, double maximum, const QColor& background,
                                   QWidget* parent)
    : QWidget(parent), m_minimum(minimum), m_maximum(maximum), m_value(minimum),
      m_backgroundColor(background)
{
    // Only a fully opaque background lets Qt skip erasing what lies beneath the widget.
    setAttribute(Qt::WA_OpaquePaintEvent, background.alpha() == 255);
}

void InstrumentWidget::setValue(double value)
{
    // The NaN test comes first because std::clamp passes NaN through, as every comparison with it
    // is false.
    const double clamped = std::isnan(value) ? m_minimum : std::clamp(value, m_minimum, m_maximum);
    // Compared after clamping: setting 8000 on 0..7000 while already at 7000 is no change.
    if (clamped == m_value)
        return;
    m_value = clamped;
    update();
    Q_EMIT valueChanged(m_value);
}

void InstrumentWidget::setRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (minimum == m_minimum && maximum == m_maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    // faceChanged also schedules the repaint, so the value clamp below needs no update of its own.
    faceChanged();
    Q_EMIT rangeChanged(m_minimum, m_maximum);
    const double clamped = std::clamp(m_value, m_minimum, m_maximum);
    if (clamped != m_value) {
        m_value = clamped;
        Q_EMIT valueChanged(m_value);
    }
}

void InstrumentWidget::setMaximum(double maximum)
{
    // With minimum 100, a maximum of 50 gives the range 50..50.
    setRange(std::min(m_minimum, maximum), maximum);
}

void InstrumentWidget::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor)
        return;
    // The attribute follows the colour's alpha before the face is dropped.
    setAttribute(Qt::WA_OpaquePaintEvent, color.alpha() == 255);
    setFaceSetting(m_backgroundColor, color);
}

QFont InstrumentWidget::defaultFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    return font;
}

double InstrumentWidget::fractionOf(double value) const
{
    const double span = m_maximum - m_minimum;
    // A zero-width range (minimum equals maximum) puts every value at 0 instead of dividing by
    // zero.
    if (span <= 0)
        return 0;
    return std::clamp((value - m_minimum) / span, 0.0, 1.0);
}

void InstrumentWidget::faceChanged()
{
    m_faceValid = false;
    layOut();
    update();
    Q_EMIT appearanceChanged();
}

QPixmap InstrumentWidget::renderLayer(const QRectF& area,
                                      const std::function<void(QPainter&)>& paint,
                                      const QColor& fill) const
{
    const qreal dpr = devicePixelRatioF();
    // Rounded up so a fractional area is covered: 100.5 pixels at ratio 1.5 gives 151.
    const QSize pixels(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
    if (pixels.isEmpty())
        return {};
    QPixmap layer(pixels);
    layer.setDevicePixelRatio(dpr);
    // A non-opaque fill is replaced by transparent.
    layer.fill(fill.alpha() == 255 ? fill : QColor(Qt::transparent));
    QPainter painter(&layer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // This translation lets paint callbacks draw in widget coordinates.
    painter.translate(-area.topLeft());
    paint(painter);
    return layer;
}

void InstrumentWidget::rebuildFace()
{
    m_face = renderLayer(
        rect(),
        [this](QPainter& painter) {
            painter.fillRect(rect(), m_backgroundColor);
            paintFace(painter);
        },
        m_backgroundColor);
    // resizeEvent compares against this size.
    m_faceSize = size();
    m_faceValid = true;
    faceRebuilt();
}

void InstrumentWidget::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    // A widget moved to a screen of another pixel ratio needs a sharper or smaller face.
    if (!m_faceValid || m_face.devicePixelRatio() != devicePixelRatioF())
        rebuildFace();
    QPainter painter(this);
    // The face is copied without smoothing; the hints apply only to the moving part.
    painter.drawPixmap(0, 0, m_face);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    paintMovingPart(painter);
}

void InstrumentWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Geometry is laid out again on every resize, even one that keeps the face.
    layOut();
    // Resize events also come without a change of size (a hidden widget gets one with every
    // grab, layouts re-apply geometry): those keep the face.
    if (event->size() != m_faceSize)
        m_faceValid = false;
}

void InstrumentWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        // The face is only marked stale here; the next paintEvent rebuilds it.
        m_faceValid = false;
        update();
        break;
    default:
        break;
    }
}
