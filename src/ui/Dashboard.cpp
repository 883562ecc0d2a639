/*
 * Shared building blocks for the pages: font makers that hand Qt an ordered family list, rounded
 * shapes that paint cards and value boxes, and factories that create, name and place labels.
 * ValueLabel keeps its right edge fixed: it starts zero wide at that edge, and refit grows it
 * leftwards to the text. A field width set at the designed font scales with the font, caps the
 * width, and makes paintEvent shrink a text that is too long.
 */
#include "ui/Dashboard.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>

namespace Dashboard {

QColor cardColor()
{
    return QColor(0x40, 0x40, 0x40);
}

namespace {

// Qt tries the families in order and uses the first one installed; pixel sizes keep every size in
// designed pixels.
QFont withFallbacks(const QStringList& families, int pixelSize, bool bold, bool italic)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void paintBackground(QWidget* w, const QColor& background)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(pal);
}

} // namespace

QFont verdana(int pixelSize, bool bold, bool italic)
{
    return withFallbacks({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                          QStringLiteral("Liberation Sans")},
                         pixelSize, bold, italic);
}

QFont tahoma(int pixelSize, bool bold)
{
    // Tahoma is Verdana narrowed, as DejaVu Sans Condensed is DejaVu Sans: the buttons' texts
    // keep the room they were designed with ("+10" fits its button).
    return withFallbacks({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                          QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")},
                         pixelSize, bold, false);
}

RoundedShape::RoundedShape(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color)
{
    // Mouse events pass to whatever lies beneath, so a shape never takes the clicks of what it
    // covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoundedShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    // The corner radius is an eighth of the shorter side: a 200 x 64 box gets 8 px corners.
    const qreal radius = qMin(width(), height()) / 8.0;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
}

ValueLabel::ValueLabel(int rightEdge, int top, const QFont& font, const QColor& background,
                       QWidget* parent)
    : QLabel(parent), m_designPixelSize(std::max(1, font.pixelSize()))
{
    setFont(font);
    setAlignment(Qt::AlignRight | Qt::AlignTop);
    setAutoFillBackground(false);
    paintBackground(this, background);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // Zero wide at the right edge, so x() is that edge and refit recovers it as x() + width().
    move(rightEdge, top);
    resize(0, fontMetrics().height());
}

void ValueLabel::setValueText(const QString& text)
{
    // An unchanged text skips setText and refit, so a repeated value costs no relayout.
    if (text == this->text())
        return;
    setText(text);
    refit();
}

void ValueLabel::refit()
{
    const int right = x() + width();
    // The width is two pixels more than the advance, capped by the scaled field. Example: right
    // edge 300, advance 48: width 50, left edge 250.
    int w = fontMetrics().horizontalAdvance(text()) + 2;
    if (m_fieldDesignWidth > 0)
        w = std::min(w, fieldWidth());
    setGeometry(right - w, y(), w, fontMetrics().height());
}

void ValueLabel::setFieldWidth(int designWidth)
{
    // Must be set while the font is the designed one, since fieldWidth scales this by current over
    // designed pixel size.
    m_fieldDesignWidth = designWidth;
    refit();
}

void ValueLabel::setField(const QString& widestText)
{
    setFieldWidth(fontMetrics().horizontalAdvance(widestText) + 2);
}

int ValueLabel::fieldWidth() const
{
    // Example: 100 designed at 20 px, font scaled to 30 px: 100 * 30 / 20 = 150. Zero stays zero,
    // meaning unbounded.
    return m_fieldDesignWidth * std::max(1, font().pixelSize()) / m_designPixelSize;
}

void ValueLabel::paintEvent(QPaintEvent* event)
{
    const int advance = fontMetrics().horizontalAdvance(text());
    if (m_fieldDesignWidth == 0 || advance + 2 <= width()) {
        QLabel::paintEvent(event);
        return;
    }
    // Too long for the field: the same text in a font small enough, on the same baseline.
    QFont smaller = font();
    // The size shrinks in proportion to the room: 20 px, width 62, advance 90 gives 20 * 60 / 90 =
    // 13 px, never below 1.
    smaller.setPixelSize(std::max(1, font().pixelSize() * (width() - 2) / advance));
    QPainter p(this);
    p.setFont(smaller);
    p.setPen(palette().color(QPalette::WindowText));
    // Right-aligned one pixel in from the edge, on the unshrunk font's baseline, so the baseline
    // stays where the full-size text puts it.
    p.drawText(QPoint(width() - 1 - QFontMetrics(smaller).horizontalAdvance(text()),
                      fontMetrics().ascent()),
               text());
}

QWidget* card(QWidget* parent, const QRect& geometry, const char* name)
{
    auto* w = new RoundedShape(cardColor(), parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

QWidget* valueBox(QWidget* parent, const QRect& geometry, const char* name)
{
    auto* w = new RoundedShape(Qt::black, parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

QLabel* label(QWidget* parent, int left, int top, const QString& text, const QFont& font,
              const QColor& color, const QColor& background, const char* name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Window, background);
    l->setPalette(pal);
    l->move(left, top);
    // Sized to its text at the font just set; left and top place its top-left corner.
    l->adjustSize();
    return l;
}

QLabel* caption(QWidget* parent, int left, int top, const QString& text, const char* name)
{
    return label(parent, left, top, text, verdana(13, false, true), Qt::white, cardColor(), name);
}

ValueLabel* valueLabel(QWidget* parent, int rightEdge, int top, int pixelSize, bool italic,
                       const char* name, const QColor& background)
{
    auto* l = new ValueLabel(rightEdge, top, verdana(pixelSize, false, italic), background, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel* unitLabel(QWidget* parent, int left, int top, const QString& text, const char* name,
                  bool bold)
{
    return label(parent, left, top, text, verdana(13, bold, true), Qt::white, Qt::black, name);
}

} // namespace Dashboard
