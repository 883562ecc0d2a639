/*
 * Checks each warning condition against the texts in the display state. For each kind it keeps
 * whether the warning is up, when its condition last held and the value to show, and it writes the
 * most important warning that is up back into the display state. check runs when a reading it
 * watches changes and, while any warning is up, on a 250 ms timer, so the hold time can run out
 * with no new reading. A flag stops the display writes inside check from running check again.
 */
#include "trip/WarningMonitor.h"

#include "common/NumberFormat.h"
#include "platform/Clock.h"
#include "settings/WarningLimits.h"

#include <optional>

namespace {

std::optional<double> number(const QString& text)
{
    return NumberFormat::tryParseDecimal(text);
}

} // namespace

WarningMonitor::WarningMonitor(DisplayState& display, const WarningLimits& limits, Clock& clock,
                               QObject* parent)
    : QObject(parent), m_display(display), m_limits(limits), m_clock(clock)
{
    m_timer.setInterval(kCheckMs);
    connect(&m_timer, &QTimer::timeout, this, &WarningMonitor::check);
    connect(&m_display, &DisplayState::changed, this, &WarningMonitor::displayChanged);
}

// Only the readings the conditions read and the two inputs of live() start a check. Other changes,
// including the check's own writes to WarningKind and WarningValue, are ignored.
void WarningMonitor::displayChanged(DisplayId id)
{
    switch (id) {
    case DisplayId::LabelTempEng:
    case DisplayId::LabelNapr:
    case DisplayId::LabelRPM:
    case DisplayId::DistPred:
    case DisplayId::LabelSpeed:
    case DisplayId::ImageECU:
    case DisplayId::CheckBoxImitation:
        check();
        break;
    default:
        break;
    }
}

bool WarningMonitor::live() const
{
    return m_display.isLit(DisplayId::ImageECU) ||
           m_display.isChecked(DisplayId::CheckBoxImitation);
}

bool WarningMonitor::condition(Kind kind, QString& value) const
{
    const WarningLimits& l = m_limits;
    switch (kind) {
    case Kind::None:
        return false;
    case Kind::Coolant: {
        const auto c = number(m_display.text(DisplayId::LabelTempEng));
        value = m_display.text(DisplayId::LabelTempEng);
        // A limit left unset (an empty optional) turns the warning off. The value text is stored
        // even when the condition is false.
        return l.coolantAbove && c && *c > *l.coolantAbove;
    }
    case Kind::BatteryLow: {
        const auto v = number(m_display.text(DisplayId::LabelNapr));
        const auto rpm = number(m_display.text(DisplayId::LabelRPM));
        value = m_display.text(DisplayId::LabelNapr);
        // A reading of 0 is no battery: the voltage has not been read.
        return l.batteryBelow && v && *v > 0 && *v < *l.batteryBelow && rpm &&
               *rpm > l.batteryBelowAboveRpm;
    }
    case Kind::BatteryHigh: {
        const auto v = number(m_display.text(DisplayId::LabelNapr));
        value = m_display.text(DisplayId::LabelNapr);
        return l.batteryAbove && v && *v > *l.batteryAbove;
    }
    case Kind::Range: {
        const auto km = number(m_display.text(DisplayId::DistPred));
        value = m_display.text(DisplayId::DistPred);
        return l.rangeBelow && km && *km < *l.rangeBelow;
    }
    case Kind::Speed: {
        const auto speed = number(m_display.text(DisplayId::LabelSpeed));
        value = m_display.text(DisplayId::LabelSpeed);
        return l.speedAbove && speed && *speed > *l.speedAbove;
    }
    }
    return false;
}

void WarningMonitor::check()
{
    // Writing the display state below calls back through changed().
    if (m_checking)
        return;
    m_checking = true;
    const Tick now = m_clock.tick();
    const bool readings = live();
    Kind shown = Kind::None;
    bool anyUp = false;
    // Starts at 1 to skip None. Because the kinds run in order of importance, the first kind found
    // up is the one shown.
    for (int k = 1; k < kKinds; ++k) {
        State& state = m_states[size_t(k)];
        QString value;
        const bool on = readings && condition(Kind(k), value);
        if (on) {
            // Each true reading starts the hold period again and replaces the value shown with the
            // latest one.
            state.lastTrue = now;
            state.value = value;
            if (!state.up) {
                state.up = true;
                Q_EMIT raised(Kind(k));
            }
        } else if (state.up && (!readings || now.msSince(state.lastTrue) >= kHoldMs)) {
            // A warning drops at once when the readings stop being live; otherwise only after its
            // condition has been false for kHoldMs. For example, a condition last true at tick
            // 1000 keeps the warning up until a check at tick 4000 or later.
            state.up = false;
        }
        if (state.up) {
            anyUp = true;
            if (shown == Kind::None)
                shown = Kind(k);
        }
    }
    m_display.setText(DisplayId::WarningValue,
                      shown == Kind::None ? QString() : m_states[size_t(shown)].value);
    m_display.setIndex(DisplayId::WarningKind, int(shown));
    // The timer runs only while a warning is up, because only then can a hold period end with no
    // change in the readings.
    if (anyUp && !m_timer.isActive())
        m_timer.start();
    else if (!anyUp)
        m_timer.stop();
    m_checking = false;
}
