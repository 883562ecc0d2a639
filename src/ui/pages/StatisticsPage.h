#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class ConsumptionChartWindow;
class DisplayBinder;
class FlatButton;
class QAction;
class RadioGroup;
class TachoraApp;
class TripCsvExport;
class TripGrid;

// sTabSheet4: the summary of the current trip or of a period of trips, the period filter,
// the trip grid and the button that empties the trip log. The grid's context menu also exports
// the trips of the current period to a CSV file the user picks.
class StatisticsPage : public QWidget
{
    Q_OBJECT

public:
    StatisticsPage(TachoraApp& app, DisplayBinder& binder, QWidget* parent = nullptr);

    RadioGroup* filter() const { return m_filter; }
    TripGrid* grid() const { return m_grid; }
    QAction* exportAction() const { return m_exportAction; }
    FlatButton* chartsButton() const { return m_charts; }

    // The chart window for the filter's period (made at the first use), brought up.
    ConsumptionChartWindow* showCharts();

    // Writes the trips of the grid's period to file (replacing it: the file dialog has asked),
    // off the event thread; how it went is told through the ErrorReporter.
    void exportCsv(const QString& file);

private:
    void askExportFile();

    TachoraApp& m_app;
    RadioGroup* m_filter = nullptr;
    TripGrid* m_grid = nullptr;
    FlatButton* m_clear = nullptr;
    FlatButton* m_charts = nullptr;
    QPointer<ConsumptionChartWindow> m_chartWindow;
    QAction* m_exportAction = nullptr;
    TripCsvExport* m_export = nullptr;
    QString m_exportFile;
};
