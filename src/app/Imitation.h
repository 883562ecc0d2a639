#pragma once

#include "display/readouts/Readouts.h"

#include <QObject>
#include <QTimer>

#include <functional>

class DisplayState;
class NeedleAnimation;
struct LiveReadings;

// The demonstration mode: once a second it fills the display with random values, through the
// same readouts the live readings use, so the host export sends them as if they were
// live. It computes nothing, changes no trip totals and talks to no adapter; of the readings
// it changes only the current and previous engine speed.
class Imitation : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimerImitationMs = 1000;

    // R(n): a uniformly distributed whole number from 0 to n - 1.
    using Random = std::function<int(int)>;
    // The platform's generator, seeded once at start.
    static int platformRandom(int n);

    Imitation(DisplayState& display, LiveReadings& readings, NeedleAnimation& needle,
              Random random = platformRandom, QObject* parent = nullptr);

    // The check box's handler: runs when its checked state changes.
    void CheckBoxImitationClick();
    void TimerImitationTimer();
    QTimer& timerImitation() { return m_timer; }
    // Polling took over, or the program closes: no more imitated readings. The check box
    // stays as it is.
    void stop() { m_timer.stop(); }

Q_SIGNALS:
    // The check box switched the mode on: the host export starts with it.
    void switchedOn();

private:
    DisplayState& m_display;
    Readouts m_readouts;
    LiveReadings& m_readings;
    NeedleAnimation& m_needle;
    Random m_random;
    QTimer m_timer;
};
