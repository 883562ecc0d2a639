#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QTimer>

#include <functional>

class QWidget;

// Fits the layout, designed at a fixed size, to the client area of the window: keeps the
// proportions, centres it, and scales positions, sizes and font sizes of every control by an
// integer percentage of the designed layout, the largest at which the whole layout fits.
// Resize events only start a 200 ms one-shot timer, so a burst of them leads to one
// rescaling. Every rescaling starts from the designed geometry and fonts, so rounding never
// accumulates and a second rescaling at the same size changes nothing.
class LayoutScaler : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimerSizeMs = 200;
    // Set to true on a widget whose children are designed controls placed by hand (pages,
    // panels); plain QWidgets, stacked widgets and group boxes count as such anyway.
    static constexpr const char* kContainerProperty = "layoutContainer";

    // window: the top-level; panel: PanelMain, the root of the scaled tree, at its designed
    // size; realign: puts the controls aligned to an edge of their parent back in place after a
    // scaling.
    LayoutScaler(QWidget& window, QWidget& panel, std::function<void()> realign,
                 QObject* parent = nullptr);

    // The largest integer percentage at which a panel of designed size `designed` fits a
    // client area of size `client` in both directions, edges rounded as scaleEdge does; at
    // least 1.
    static int percentFor(QSize client, QSize designed);
    // One edge coordinate scaled by percent, halves away from zero.
    static int scaleEdge(int value, int percent);

    // FormResize.
    void FormResize();
    // TimerSizeTimer.
    void TimerSizeTimer();
    // Scales the panel and everything inside it to percent/100 of the designed layout.
    void scaleTree(int percent);

    QTimer& timerSize() { return m_timerSize; }
    int lastPercent() const { return m_lastPercent; }

    // Pixels at the bottom of the client area the layout keeps clear (the condition line), so
    // that line never covers a control. A change rescales the layout at once.
    void setReservedBottom(int pixels);

private:
    static bool isContainer(const QWidget* widget);
    static void collect(QWidget* widget, QList<QWidget*>& out);
    static void scaleWidget(QWidget* widget, int percent);

    QWidget& m_window;
    QWidget& m_panel;
    QSize m_designedPanel;
    std::function<void()> m_realign;
    QTimer m_timerSize;
    int m_lastPercent = 100;
    int m_reservedBottom = 0;
};
