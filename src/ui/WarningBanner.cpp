/*
 * Shows the current warning from DisplayState as a coloured label and beeps when the
 * WarningMonitor raises one. refresh reads the warning kind and value, picks the colours and text,
 * and hides the banner for Kind::None. It runs at construction and whenever either of those two
 * display values changes.
 */
#include "ui/WarningBanner.h"

#include "display/DisplayState.h"
#include "settings/WarningLimits.h"
#include "trip/WarningMonitor.h"

#include <QApplication>

namespace {

bool isRed(WarningMonitor::Kind kind)
{
    // Only an overheated engine and a battery not charging are red; every other kind is amber.
    return kind == WarningMonitor::Kind::Coolant || kind == WarningMonitor::Kind::BatteryLow;
}

} // namespace

WarningBanner::WarningBanner(DisplayState& display, WarningMonitor& monitor,
                             const WarningLimits& limits, QWidget* parent)
    : QLabel(parent), m_display(display)
{
    setObjectName(QStringLiteral("WarningBanner"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setMargin(6);
    connect(&m_display, &DisplayState::changed, this, [this](DisplayId id) {
        if (id == DisplayId::WarningKind || id == DisplayId::WarningValue)
            refresh();
    });
    // limits is captured by reference and read at each warning, so switching the sound off takes
    // effect from the next warning on. It must outlive the banner.
    connect(&monitor, &WarningMonitor::raised, this, [this, &limits] {
        if (!limits.sound)
            return;
        ++m_sounds;
        QApplication::beep();
    });
    refresh();
}

QString WarningBanner::textFor(int kind, const QString& value)
{
    // None, like any int that names no kind, falls through to an empty string.
    switch (WarningMonitor::Kind(kind)) {
    case WarningMonitor::Kind::None:
        break;
    case WarningMonitor::Kind::Coolant:
        return tr("Двигатель перегрет: %1 °C. Остановитесь и дайте ему остыть.").arg(value);
    case WarningMonitor::Kind::BatteryLow:
        return tr("Нет зарядки: %1 В при работающем двигателе. Проверьте генератор и ремень.")
            .arg(value);
    case WarningMonitor::Kind::BatteryHigh:
        return tr("Перезаряд: %1 В. Проверьте регулятор напряжения.").arg(value);
    case WarningMonitor::Kind::Range:
        return tr("Мало топлива: запас хода %1 км. Заправьтесь.").arg(value);
    case WarningMonitor::Kind::Speed:
        return tr("Скорость %1 км/ч: сбавьте.").arg(value);
    }
    return {};
}

void WarningBanner::refresh()
{
    const int kind = m_display.index(DisplayId::WarningKind);
    if (kind == int(WarningMonitor::Kind::None)) {
        hide();
        return;
    }
    const bool red = isRed(WarningMonitor::Kind(kind));
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font: bold 18px; }")
                      .arg(red ? QStringLiteral("#c00000") : QStringLiteral("#ffb300"),
                           red ? QStringLiteral("white") : QStringLiteral("black")));
    setText(textFor(kind, m_display.text(DisplayId::WarningValue)));
    show();
    // raise puts the banner above its sibling widgets.
    raise();
}
