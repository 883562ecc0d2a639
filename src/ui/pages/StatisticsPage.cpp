/*
 * Builds the statistics tab: a summary row of six value boxes with captions, a period radio group,
 * the trip grid, a cost label, and buttons for charts and clearing. Each label is bound through
 * the DisplayBinder to a DisplayState entry by its DisplayId, so the page shows whatever the
 * display state holds. The radio group writes each clicked index into the display state, and a
 * binding pushes the index and title back. The chart window is made on first use and shown for the
 * period mapped from the statistics filter. CSV export goes through TripCsvExport: the dialog
 * picks a path, start() launches the job, the action stays disabled until finished, and the
 * outcome goes to the application's ErrorReporter.
 */
#include "ui/pages/StatisticsPage.h"

#include "app/TachoraApp.h"
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "platform/Clock.h"
#include "trip/TripCsvExport.h"
#include "trip/TripLog.h"
#include "trip/TripStatistics.h"
#include "ui/ConsumptionChartWindow.h"
#include "ui/Dashboard.h"
#include "ui/DisplayBinder.h"
#include "ui/FlatButton.h"
#include "ui/GroupBox.h"
#include "ui/LayoutScaler.h"
#include "ui/TripGrid.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>

using namespace Dashboard;

namespace {

// Vertical geometry shared by every summary cell: boxes at y 33 and 36 high, captions at y 68 just
// below them.
constexpr int kBoxTop = 33;
constexpr int kBoxHeight = 36;
constexpr int kValuePixelSize = 29;
constexpr int kCaptionTop = 68;

// One cell of the summary row: the box's object name and horizontal span, the DisplayId that fills
// the value label and where that label goes, and the DisplayId and left x of its caption.
struct Summary
{
    const char* box;
    int boxLeft;
    int boxWidth;
    DisplayId value;
    int rightEdge;
    int top;
    DisplayId caption;
    int captionLeft;
};

// Six cells from left to right; each box starts a few pixels after the previous one ends, e.g. 7 +
// 187 = 194, with the next box at 197.
const Summary kSummary[] = {
    {"Shape33", 7, 187, DisplayId::LabelTime, 190, 34, DisplayId::Label39, 13},
    {"Shape34", 197, 140, DisplayId::LabelDistance2, 330, 35, DisplayId::Label38, 250},
    {"Shape36", 340, 96, DisplayId::LabelTopl2, 432, 34, DisplayId::Label37, 362},
    {"Shape37", 439, 97, DisplayId::LabelRashod2, 533, 34, DisplayId::Label36, 453},
    {"Shape38", 539, 117, DisplayId::LabelSpeedSr, 652, 34, DisplayId::Label35, 557},
    {"Shape51", 659, 117, DisplayId::LabelSpeedMax, 772, 34, DisplayId::Label40, 668},
};

} // namespace

StatisticsPage::StatisticsPage(TachoraApp& app, DisplayBinder& binder, QWidget* parent)
    : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("sTabSheet4"));
    setProperty(LayoutScaler::kContainerProperty, true);
    DisplayState& display = app.display();

    // The summary.
    card(this, {0, 9, 782, 79}, "Shape32");
    binder.bindText(caption(this, 333, 13, QString(), "LabelRezult"), DisplayId::LabelRezult,
                    DisplayBinder::Anchor::Centre);
    for (const Summary& s : kSummary) {
        valueBox(this, {s.boxLeft, kBoxTop, s.boxWidth, kBoxHeight}, s.box);
        // The label's object name is the DisplayState name of its id; the QByteArray is kept in a
        // local so constData() stays valid through the call.
        const QByteArray valueName = DisplayState::name(s.value).toLatin1();
        binder.bindText(
            valueLabel(this, s.rightEdge, s.top, kValuePixelSize, false, valueName.constData()),
            s.value);
        const QByteArray captionName = DisplayState::name(s.caption).toLatin1();
        binder.bindText(
            caption(this, s.captionLeft, kCaptionTop, QString(), captionName.constData()),
            s.caption, DisplayBinder::Anchor::Centre);
    }

    // The period filter; the trip statistics act on a new item.
    m_filter = new RadioGroup(binder.text(DisplayId::RadioGroup1),
                              {tr("все/текущая"), tr("сутки"), tr("неделя"), tr("месяц")}, 4,
                              verdana(16), {0, 89, 777, 54}, this);
    m_filter->setObjectName(QStringLiteral("RadioGroup1"));
    // Clicks only write the display state; the selection shown on screen comes back through the
    // binding below.
    connect(m_filter, &RadioGroup::itemClicked, this,
            [&display](int item) { display.setIndex(DisplayId::RadioGroup1, item); });
    // Runs on display changes from anywhere, so the radio group follows the state even when the
    // index is set outside this page.
    binder.bind(DisplayId::RadioGroup1, [this, &display, &binder] {
        m_filter->setSelected(display.index(DisplayId::RadioGroup1));
        m_filter->setTitle(binder.text(DisplayId::RadioGroup1));
    });

    // The grid shows the statistics object's model itself, so filtering or clearing there is
    // reflected here.
    m_grid = new TripGrid(app.statistics().model(), this);
    m_grid->setObjectName(QStringLiteral("RxDBGrid1"));
    m_grid->setGeometry(1, 152, 778, 193);

    // The fuel's cost, beside the clear button, only while a fuel price is set.
    binder.bindText(unitLabel(this, 8, 360, QString(), "LabelCostCaption"),
                    DisplayId::LabelCostCaption);
    binder.bindText(valueLabel(this, 250, 352, 24, false, "LabelCost"), DisplayId::LabelCost);

    // The charts of the trip log, for the period the filter stands on.
    m_charts = new FlatButton(tr("Графики"), verdana(16), this);
    m_charts->setObjectName(QStringLiteral("ButtonCharts"));
    m_charts->setGeometry(420, 352, 140, 31);
    connect(m_charts, &FlatButton::clicked, this, &StatisticsPage::showCharts);

    m_clear = new FlatButton(tr("Очистить таблицу"), verdana(16), this);
    m_clear->setObjectName(QStringLiteral("PngSpeedButton7"));
    m_clear->setGeometry(576, 352, 177, 31);
    connect(m_clear, &FlatButton::clicked, this,
            [&app] { app.statistics().PngSpeedButton7Click(); });

    // In the grid's context menu, beside "Delete record": the designed layout has no room.
    m_export = new TripCsvExport(this);
    // Parented to the grid, so it lives and dies with the grid whose actions list it joins.
    m_exportAction = new QAction(tr("Экспорт в CSV…"), m_grid);
    connect(m_exportAction, &QAction::triggered, this, &StatisticsPage::askExportFile);
    m_grid->addAction(m_exportAction);
    // Re-enables the action that exportCsv disabled; %n chooses the plural form from the trip
    // count, and m_exportFile is the path saved at start.
    connect(m_export, &TripCsvExport::finished, this, [this] {
        m_exportAction->setEnabled(true);
        const TripCsvExport::Result result = m_export->result();
        if (result.ok)
            m_app.errors().notify(tr("%n trip(s) exported to %1.", nullptr, int(result.trips))
                                      .arg(QDir::toNativeSeparators(m_exportFile)));
        else
            m_app.errors().report(tr("CSV export failed: %1").arg(result.error));
    });
}

ConsumptionChartWindow* StatisticsPage::showCharts()
{
    // m_chartWindow is a QPointer, so a deleted window reads as null and a fresh one is made,
    // parented to the top-level window.
    if (!m_chartWindow)
        m_chartWindow = new ConsumptionChartWindow(m_app.tripLog(), window());
    using Period = ConsumptionChartWindow::Period;
    // Maps the filter's period one to one onto the chart's enum, with All as the starting value.
    Period period = Period::All;
    switch (m_app.statistics().filter().period()) {
    case TripLogFilter::Period::All:
        break;
    case TripLogFilter::Period::Day:
        period = Period::Day;
        break;
    case TripLogFilter::Period::Week:
        period = Period::Week;
        break;
    case TripLogFilter::Period::Month:
        period = Period::Month;
        break;
    }
    // The clock's current date anchors the chosen period, and the fuel price is passed along for
    // cost figures.
    m_chartWindow->show(ConsumptionChartWindow::Chart::ConsumptionPerTrip, period,
                        m_app.clock().now().date(), m_app.statistics().fuelPrice());
    return m_chartWindow;
}

void StatisticsPage::askExportFile()
{
    QFileDialog dialog(this, tr("Экспорт в CSV"), m_app.paths().workingDir,
                       QStringLiteral("CSV (*.csv)"));
    // Save mode with a default suffix: a name typed without an extension gets ".csv".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // The same dialog on every desktop; it asks before replacing a file.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog or an empty selection exports nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportCsv(dialog.selectedFiles().constFirst());
}

void StatisticsPage::exportCsv(const QString& file)
{
    // When start() returns false nothing changes: the action stays enabled and m_exportFile keeps
    // its old path.
    if (!m_export->start(m_app.tripLog().filePath(), m_app.statistics().filter(), file,
                         TripCsvExport::Existing::Replace, m_app.statistics().fuelPrice()))
        return;
    m_exportFile = file;
    m_exportAction->setEnabled(false);
}
