/*
 * Draws a button that shows only its caption until it is hovered, pressed or set to framed, and
 * then draws a rounded frame behind the caption. Hover enter and leave events only ask for a
 * repaint, and paintEvent reads the hover, pressed and framed state each time it runs. The button
 * takes no keyboard focus and shows a pointing-hand cursor.
 */
#include "ui/FlatButton.h"

#include <QEvent>
#include <QPainter>

FlatButton::FlatButton(const QString& text, const QFont& font, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFont(font);
    // Without WA_Hover, Qt sends no HoverEnter or HoverLeave, so event() would never repaint when
    // the pointer crosses the button.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize FlatButton::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    // The caption gets 8 px of padding on each side and 4 px above and below, so a caption 60 px
    // wide in a font 14 px high asks for 76×22.
    return {fm.horizontalAdvance(text()) + 16, fm.height() + 8};
}

void FlatButton::setFramed(bool framed)
{
    m_framed = framed;
    update();
}

bool FlatButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hovered = underMouse() || testAttribute(Qt::WA_UnderMouse);
    if (isDown() || hovered || m_framed) {
        // A framed button's pen thickens with its height: 60 px high gives 3 px. Anything under 40
        // px keeps 1 px.
        const qreal pen = m_framed ? qMax(1.0, height() / 20.0) : 1.0;
        // Moving each edge in by half the pen keeps the whole stroke inside the widget, where it
        // is not clipped.
        const QRectF frame = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
        const qreal radius = qMin(width(), height()) / 10.0;
        p.setPen(QPen(m_framed ? QColor(0xC0, 0xC0, 0xC0) : QColor(0x90, 0x90, 0x90), pen));
        p.setBrush(isDown()              ? QColor(255, 255, 255, 40)
                   : hovered || m_framed ? QColor(255, 255, 255, 24)
                                         : QColor(255, 255, 255, 12));
        p.drawRoundedRect(frame, radius, radius);
    }
    p.setPen(isEnabled() ? Qt::white : QColor(0x80, 0x80, 0x80));
    p.setFont(font());
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    p.drawText(rect().translated(shift), Qt::AlignCenter, text());
}
