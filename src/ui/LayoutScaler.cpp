#include "ui/LayoutScaler.h"

#include "common/NumberFormat.h"
#include "ui/Dashboard.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

#include <climits>

namespace {

// What a control looked like as designed, kept on the control itself.
constexpr const char* kDesignedGeometry = "designedGeometry";
constexpr const char* kDesignedFont = "designedFont";

} // namespace

LayoutScaler::LayoutScaler(QWidget& window, QWidget& panel, std::function<void()> realign,
                           QObject* parent)
    : QObject(parent), m_window(window), m_panel(panel), m_designedPanel(panel.size()),
      m_realign(std::move(realign))
{
    m_timerSize.setInterval(kTimerSizeMs);
    connect(&m_timerSize, &QTimer::timeout, this, &LayoutScaler::TimerSizeTimer);
}

int LayoutScaler::percentFor(QSize client, QSize designed)
{
    // scaleEdge(v, P) <= c  <=>  (v * P + 50) / 100 < c + 1  <=>  v * P <= 100 * c + 49.
    auto largest = [](int client, int designed) {
        return designed > 0 ? (qint64(100) * qMax(client, 0) + 49) / designed : qint64(INT_MAX);
    };
    const qint64 percent = qMin(largest(client.width(), designed.width()),
                                largest(client.height(), designed.height()));
    return int(qBound(qint64(1), percent, qint64(INT_MAX)));
}

int LayoutScaler::scaleEdge(int value, int percent)
{
    const qint64 product = qint64(value) * percent;
    return product >= 0 ? int((product + 50) / 100) : -int((-product + 50) / 100);
}

void LayoutScaler::FormResize()
{
    // A running timer is not restarted: one rescaling at most 200 ms after a burst began.
    if (!m_timerSize.isActive())
        m_timerSize.start();
}

void LayoutScaler::setReservedBottom(int pixels)
{
    pixels = std::max(0, pixels);
    if (pixels == m_reservedBottom)
        return;
    m_reservedBottom = pixels;
    // Not a burst of resizes: the layout makes room for the line, or takes it back, at once.
    TimerSizeTimer();
}

void LayoutScaler::TimerSizeTimer()
{
    // Hiding the panel takes the focus from the control that has it; it gets it back.
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (focus && !m_panel.isAncestorOf(focus))
        focus = nullptr;
    m_panel.hide();
    const QSize client =
        m_window.size() - QSize(0, std::min(m_reservedBottom, m_window.height() / 2));
    const int percent = percentFor(client, m_designedPanel);
    m_lastPercent = percent;
    scaleTree(percent);
    const int left = int(NumberFormat::roundHalfEven((client.width() - m_panel.width()) / 2.0));
    const int top = int(NumberFormat::roundHalfEven((client.height() - m_panel.height()) / 2.0));
    m_panel.move(left, top);
    m_timerSize.stop();
    m_panel.show();
    if (focus && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

bool LayoutScaler::isContainer(const QWidget* widget)
{
    // Designed controls are placed by hand inside plain containers; the inner parts of a
    // combo box, a spin box or a table are laid out by their own widget and left alone.
    return widget->metaObject() == &QWidget::staticMetaObject ||
           qobject_cast<const QStackedWidget*>(widget) != nullptr ||
           qobject_cast<const QGroupBox*>(widget) != nullptr ||
           widget->property(kContainerProperty).toBool();
}

void LayoutScaler::collect(QWidget* widget, QList<QWidget*>& out)
{
    out << widget;
    if (!isContainer(widget))
        return;
    const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        collect(child, out);
}

void LayoutScaler::scaleTree(int percent)
{
    QList<QWidget*> widgets;
    collect(&m_panel, widgets);
    for (QWidget* widget : widgets)
        scaleWidget(widget, percent);
    if (m_realign)
        m_realign();
    const QList<QWidget*> children = widgets.mid(1);
    // Labels sized to their text fit it again at the new font size.
    for (QWidget* child : children) {
        if (auto* value = dynamic_cast<Dashboard::ValueLabel*>(child))
            value->refit();
        else if (auto* label = qobject_cast<QLabel*>(child); label && !label->hasScaledContents())
            label->adjustSize();
    }
}

void LayoutScaler::scaleWidget(QWidget* widget, int percent)
{
    // Controls are created at their designed place and size; the first scaling keeps them.
    if (!widget->property(kDesignedGeometry).isValid()) {
        widget->setProperty(kDesignedGeometry, widget->geometry());
        if (widget->testAttribute(Qt::WA_SetFont))
            widget->setProperty(kDesignedFont, widget->font());
    }
    // The font first: a spin box or a combo box lays out its parts on the resize that follows.
    if (const QVariant designed = widget->property(kDesignedFont); designed.isValid()) {
        QFont font = designed.value<QFont>();
        if (font.pixelSize() > 0)
            font.setPixelSize(qMax(1, scaleEdge(font.pixelSize(), percent)));
        else if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * percent / 100.0);
        widget->setFont(font);
    }
    // A page of a page control has the geometry its control's layout gives it: the control's
    // whole area. (What it had when first seen here is no design: a page not shown yet has
    // none, and a page given it would stand small in a corner until the next page change.)
    if (qobject_cast<const QStackedWidget*>(widget->parentWidget()))
        return;
    const QRect g = widget->property(kDesignedGeometry).toRect();
    const int left = scaleEdge(g.x(), percent);
    const int top = scaleEdge(g.y(), percent);
    const int right = scaleEdge(g.x() + g.width(), percent);
    const int bottom = scaleEdge(g.y() + g.height(), percent);
    widget->setGeometry(left, top, right - left, bottom - top);
}
