#pragma once

#include <QLabel>

class DisplayState;
class WarningMonitor;
struct WarningLimits;

// The warning across the top of whatever page is shown: what is wrong, the value and what to
// do, in the warning's colour (red for the engine and the battery not charging, amber for the
// rest); hidden while no warning is up. A warning that comes up sounds once, where the
// platform has a sound (QApplication::beep: the system sound on Windows, the desktop's bell on
// Linux, nothing without one), unless the preferences switch the sound off.
class WarningBanner : public QLabel
{
    Q_OBJECT

public:
    WarningBanner(DisplayState& display, WarningMonitor& monitor, const WarningLimits& limits,
                  QWidget* parent);

    // The banner's text for a warning and its value, in the window's language.
    static QString textFor(int kind, const QString& value);

    // How many sounds it made (for the tests: offscreen has no sound to listen for).
    int sounds() const { return m_sounds; }

private:
    void refresh();

    DisplayState& m_display;
    int m_sounds = 0;
};
