/*
 * Drives GaugeRPM through DisplayState from a 20 ms timer. start() works out the step count, and
 * step() moves the needle one equal fraction of the change per tick until the last step stops the
 * timer.
 */
#include "display/NeedleAnimation.h"

#include "common/NumberFormat.h"
#include "display/DisplayState.h"

#include <cmath>

NeedleAnimation::NeedleAnimation(DisplayState& display, QObject* parent)
    : QObject(parent), m_display(display)
{
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &NeedleAnimation::step);
}

void NeedleAnimation::start(double previous, double current)
{
    m_previous = previous;
    m_current = current;
    m_delta = previous - current;
    // One step per 200 rpm of change, rounded: 1000 to 2000 rpm gives 5 steps that set 1200, 1400
    // and so on up to 2000; a change that rounds to 0 or 1 step sets the needle at once.
    m_steps = static_cast<int>(NumberFormat::roundHalfEven(std::fabs(m_delta) / 200.0));
    m_stepIndex = 0;
    if (m_steps == 0 || m_steps == 1) {
        m_display.setValue(DisplayId::GaugeRPM, current);
        return; // a running timer goes on, its ticks doing nothing while there are no steps
    }
    if (!m_timer.isActive())
        m_timer.start();
}

void NeedleAnimation::step()
{
    if (m_steps == 0)
        return;
    ++m_stepIndex;
    m_display.setValue(DisplayId::GaugeRPM, m_previous - (m_delta / m_steps) * m_stepIndex);
    if (m_stepIndex == m_steps)
        m_timer.stop();
}
