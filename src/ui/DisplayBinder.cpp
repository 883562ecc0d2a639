/*
 * Keeps widgets in step with the display state. Each bind call runs its updater at once, so the
 * widget shows the present state, then files it under the item's id. When the state signals a
 * change of an item, every updater filed for that id runs in the order bound. One id can collect
 * several updaters, as a dial's value and caption do.
 */
#include "ui/DisplayBinder.h"

#include "display/DisplayState.h"
#include "ui/Dashboard.h"
#include "ui/DisplayTexts.h"
#include "ui/instruments/AngularGauge.h"
#include "ui/instruments/InstrumentWidget.h"

#include <QLabel>
#include <QStackedWidget>

DisplayBinder::DisplayBinder(DisplayState& display, QObject* parent)
    : QObject(parent), m_display(display)
{
    connect(&m_display, &DisplayState::changed, this, &DisplayBinder::onChanged);
}

void DisplayBinder::bind(DisplayId id, std::function<void()> update)
{
    update();
    m_updaters[static_cast<int>(id)].push_back(std::move(update));
}

void DisplayBinder::onChanged(DisplayId id)
{
    // Items no widget is bound to are ignored.
    const auto it = m_updaters.find(static_cast<int>(id));
    if (it == m_updaters.end())
        return;
    for (const auto& update : it->second)
        update();
}

QString DisplayBinder::text(DisplayId id) const
{
    return DisplayTexts::shown(id, m_display.text(id));
}

void DisplayBinder::bindText(QLabel* label, DisplayId id, Anchor anchor)
{
    bind(id, [this, label, id] {
        // Laying a text out is the costly part of a change: an unchanged text keeps its size.
        const QString shown = text(id);
        if (label->text() != shown) {
            label->setText(shown);
            label->adjustSize();
        }
        label->setVisible(m_display.isVisible(id));
    });
    if (anchor == Anchor::Left)
        return;
    // Placed for the designed text: a text of another width keeps the label's centre or right
    // edge there instead of its left edge.
    const QFontMetrics metrics = label->fontMetrics();
    // By now bind has set the translated text, so this is the designed width minus the shown
    // width. Example: designed 80 px, shown 60 px: spare 20, so a centred label moves 10 px right
    // and a right-anchored one 20 px.
    const int spare =
        metrics.horizontalAdvance(m_display.text(id)) - metrics.horizontalAdvance(label->text());
    label->move(label->x() + (anchor == Anchor::Centre ? spare / 2 : spare), label->y());
}

void DisplayBinder::bindText(Dashboard::ValueLabel* label, DisplayId id)
{
    bind(id, [this, label, id] {
        label->setValueText(text(id));
        label->setVisible(m_display.isVisible(id));
    });
}

void DisplayBinder::bindValue(InstrumentWidget* instrument, DisplayId id)
{
    // The range depends on the item alone and is set once, before the first value arrives.
    instrument->setRange(DisplayState::minimum(id), DisplayState::maximum(id));
    bind(id, [this, instrument, id] { instrument->setValue(m_display.value(id)); });
}

void DisplayBinder::bindDial(AngularGauge* dial, DisplayId id)
{
    bindValue(dial, id);
    bind(id, [this, dial, id] { dial->setCaption(m_display.caption(id)); });
}

void DisplayBinder::bindVisibility(QWidget* widget, DisplayId id)
{
    bind(id, [this, widget, id] { widget->setVisible(m_display.isVisible(id)); });
}

void DisplayBinder::bindLamp(QLabel* lamp, DisplayId id, const QPixmap& off, const QPixmap& on)
{
    // Both pictures are copied into the updater, which keeps them as long as the binder does.
    bind(id, [this, lamp, id, off, on] { lamp->setPixmap(m_display.isLit(id) ? on : off); });
}

void DisplayBinder::bindPage(QStackedWidget* pages, DisplayId id)
{
    bind(id, [this, pages, id] { pages->setCurrentIndex(m_display.index(id)); });
}
