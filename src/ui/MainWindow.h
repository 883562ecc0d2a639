#pragma once

#include <QWidget>

class DisplayBinder;
class LayoutScaler;
class QLabel;
class QStackedWidget;
class TachoraApp;
class WarningBanner;

// FormMain: the one window. PanelMain holds the navigation bar with its lamps and the page
// control of five pages. A view of the core's display and settings state; closing it runs the
// core's shutdown.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDesignedClientWidth = 876;
    static constexpr int kDesignedClientHeight = 440;
    static constexpr int kPanelWidth = 869;
    static constexpr int kPanelHeight = 400;
    // How long a notice (a lasting condition that ended) stays on the condition line.
    static constexpr int kNoticeMs = 8000;
    // The line's background: a lasting fault, or a notice of something done.
    static constexpr const char* kConditionColour = "#b00000";
    static constexpr const char* kNoticeColour = "#1b6e2a";

    explicit MainWindow(TachoraApp& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    LayoutScaler& scaler() { return *m_scaler; }
    QWidget* panelMain() const { return m_panelMain; }
    QStackedWidget* pages() const { return m_pages; }
    QLabel* conditionLine() const { return m_conditionLine; }
    WarningBanner* warningBanner() const { return m_warningBanner; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildNavigationBar(QWidget* bar);
    void realign();
    void showError(const QString& message);
    void showConditions(const QString& notice = {});
    void placeConditionLine();
    void placeWarningBanner();

    TachoraApp& m_app;
    DisplayBinder* m_binder = nullptr;
    QWidget* m_panelMain = nullptr;
    QWidget* m_panelButtons = nullptr;
    QWidget* m_lampStrip = nullptr;
    QStackedWidget* m_pages = nullptr;
    LayoutScaler* m_scaler = nullptr;
    QLabel* m_conditionLine = nullptr;
    WarningBanner* m_warningBanner = nullptr;
    bool m_closed = false;
};
