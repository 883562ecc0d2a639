#pragma once

#include "display/DisplayState.h"
#include "platform/Tick.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>

class Clock;
struct WarningLimits;

// Watches the readings the window shows for what a driver must know at once: the engine too
// hot, the battery not charging (low voltage with the engine running) or overcharged, little
// fuel left, the speed above a limit (WarningLimits, from the extra preferences). The warning
// that matters most is put in the display state (WarningKind, with its value in
// WarningValue) for the banner across the top of every page; it stays until its condition has
// been clear for kHoldMs, so a reading that flickers about its limit does not make the banner
// flicker. Each warning that comes up is announced once (raised) for the sound.
//
// Readings count only while they are live: the ECU lamp lit (polling) or the imitation on, so
// a link that stopped leaves no stale warning. A text that is no number (a reading not yet
// there, "--" for an unknown range) warns of nothing.
class WarningMonitor : public QObject
{
    Q_OBJECT

public:
    // The order is the order of importance, the first the most important.
    enum class Kind
    {
        None,
        Coolant,
        BatteryLow,
        BatteryHigh,
        Range,
        Speed,
    };
    static constexpr int kKinds = 6;
    static constexpr quint32 kHoldMs = 3000;
    static constexpr int kCheckMs = 250;

    WarningMonitor(DisplayState& display, const WarningLimits& limits, Clock& clock,
                   QObject* parent = nullptr);

    Kind shown() const { return Kind(m_display.index(DisplayId::WarningKind)); }
    // Looks at the readings now; runs on every change of them and on a timer while a warning
    // is up (tests call it after moving the clock).
    void check();

Q_SIGNALS:
    // A warning came up (it was not up before).
    void raised(WarningMonitor::Kind kind);

private:
    void displayChanged(DisplayId id);
    bool live() const;
    // The condition of a warning now, and the value to show with it.
    bool condition(Kind kind, QString& value) const;

    DisplayState& m_display;
    const WarningLimits& m_limits;
    Clock& m_clock;
    QTimer m_timer;
    struct State
    {
        bool up = false;
        Tick lastTrue;
        QString value;
    };
    std::array<State, kKinds> m_states;
    bool m_checking = false;
};
