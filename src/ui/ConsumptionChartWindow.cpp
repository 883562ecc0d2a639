/*
 * A non-modal dialog that draws the trip log as a chart over a chosen period ending at a given
 * day. The charts are consumption and distance per trip or per day, fuel or cost per week or
 * month, or the fuel in the tank over time. show takes the chart, period, day and fuel price and
 * refills the chart list, which offers the cost charts only when a price is set. Every choice made
 * in either combo box calls rebuild, which replaces the whole chart and puts totals or an
 * empty-period message in the status line. The drawn view can be saved as a PNG file.
 */
#include "ui/ConsumptionChartWindow.h"

#include "common/NumberFormat.h"
#include "trip/TripLog.h"
#include "trip/TripUnits.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Sizes that stay readable on an 800 x 480 screen.
constexpr int kLabelPixelSize = 13;
constexpr int kTitlePixelSize = 16;
// Each quantity keeps one colour for its series and for the labels and title of the axis it is
// read on, so on a two-axis chart the scale of each line can be told apart.
const QColor kConsumptionColor(0xFF, 0xA5, 0x00);
const QColor kDistanceColor(0x4F, 0xC3, 0xF7);
const QColor kFuelColor(0x66, 0xBB, 0x6A);
const QColor kCostColor(0xFF, 0xD5, 0x4F);

QFont pixelFont(int pixelSize, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QValueAxis* valueAxis(const QString& title, const QColor& color)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(pixelFont(kLabelPixelSize));
    axis->setLabelsFont(pixelFont(kLabelPixelSize));
    axis->setLabelsColor(color);
    axis->setTitleBrush(color);
    axis->setLabelFormat(QStringLiteral("%.1f"));
    axis->setMin(0);
    return axis;
}

// A time axis over the points, a little wider than they are, labelled in the period's way.
QDateTimeAxis* timeAxis(const QList<QDateTime>& times, bool days)
{
    auto* axis = new QDateTimeAxis;
    axis->setLabelsFont(pixelFont(kLabelPixelSize));
    axis->setFormat(days ? QStringLiteral("dd.MM") : QStringLiteral("dd.MM HH:mm"));
    // The two iterators are dereferenced, so times must not be empty; every caller returns early
    // on an empty result before building this axis.
    const auto [first, last] = std::minmax_element(times.begin(), times.end());
    const qint64 span = first->msecsTo(*last);
    // The margin is a twentieth of the span, but at least 12 hours for days or 30 minutes
    // otherwise. Points 40 days apart get 2 days on each side; a single point (span 0) gets the
    // minimum, so it is not drawn on the frame.
    const qint64 margin = std::max<qint64>(span / 20, days ? 12 * TripUnits::kMsPerHour
                                                           : 30 * TripUnits::kMsPerMinute);
    axis->setRange(first->addMSecs(-margin), last->addMSecs(margin));
    // One tick more than the points, kept within 2 to 6: 3 points give 4 ticks, 9 points give 6.
    axis->setTickCount(std::clamp(int(times.size()) + 1, 2, 6));
    return axis;
}

qreal msecs(const QDateTime& at)
{
    // The line and scatter series take x as milliseconds since the epoch, as a real, to match the
    // date-time axis.
    return qreal(at.toMSecsSinceEpoch());
}

// Each drawing gets a chart of its own: axes taken off a chart leave their marks behind.
QChart* newChart()
{
    // Created without a parent; whoever sets it on the view must delete the chart it replaces.
    auto* chart = new QChart;
    chart->setTheme(QChart::ChartThemeDark);
    chart->setTitleFont(pixelFont(kTitlePixelSize, true));
    chart->legend()->setFont(pixelFont(kLabelPixelSize));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

} // namespace

ConsumptionChartWindow::ConsumptionChartWindow(const TripLog& log, QWidget* parent)
    : QDialog(parent), m_log(log), m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("ConsumptionChartWindow"));
    setWindowTitle(tr("Графики расхода"));
    setModal(false);
    resize(780, 440);

    m_chartChoice = new QComboBox(this);
    m_chartChoice->setObjectName(QStringLiteral("ChartChoice"));
    m_periodChoice = new QComboBox(this);
    m_periodChoice->setObjectName(QStringLiteral("ChartPeriod"));
    const std::pair<Period, QString> periods[] = {
        {Period::Day, tr("сутки")}, {Period::Week, tr("неделя")}, {Period::Month, tr("месяц")},
        {Period::Year, tr("год")},  {Period::All, tr("все")},
    };
    // Each item carries its Period as an int, which the activated handler turns back into a
    // Period.
    for (const auto& [period, text] : periods)
        m_periodChoice->addItem(text, int(period));

    // The view starts with an empty chart, so chart() has a chart to return and rebuild has one to
    // delete.
    m_view = new QChartView(newChart(), this);
    m_view->setObjectName(QStringLiteral("ChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("ChartStatus"));
    auto* save = new QPushButton(tr("Сохранить PNG…"), this);
    save->setObjectName(QStringLiteral("ChartSave"));
    auto* close = new QPushButton(tr("Закрыть"), this);
    connect(save, &QPushButton::clicked, this, &ConsumptionChartWindow::askSaveFile);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* top = new QHBoxLayout;
    top->addWidget(m_chartChoice, 1);
    top->addWidget(m_periodChoice);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(save);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);

    // Filled here with the price held now; show refills the list when the price it is given may
    // differ.
    fillChoices();
    // activated is emitted only for a choice the user makes, not for setCurrentIndex, so the index
    // changes in show do not trigger extra rebuilds.
    connect(m_chartChoice, &QComboBox::activated, this, [this] {
        m_chart = Chart(m_chartChoice->currentData().toInt());
        rebuild();
    });
    connect(m_periodChoice, &QComboBox::activated, this, [this] {
        m_period = Period(m_periodChoice->currentData().toInt());
        rebuild();
    });
}

QChart* ConsumptionChartWindow::chart() const
{
    return m_view->chart();
}

void ConsumptionChartWindow::fillChoices()
{
    std::vector<std::pair<Chart, QString>> charts = {
        {Chart::ConsumptionPerTrip, tr("Расход по поездкам")},
        {Chart::ConsumptionPerDay, tr("Расход по дням")},
        {Chart::FuelPerWeek, tr("Топливо по неделям")},
        {Chart::FuelPerMonth, tr("Топливо по месяцам")},
        {Chart::TankLevel, tr("Топливо в баке")},
    };
    // The cost charts multiply litres by the price, so they are offered only when a price is set.
    if (m_price) {
        charts.push_back({Chart::CostPerWeek, tr("Стоимость по неделям")});
        charts.push_back({Chart::CostPerMonth, tr("Стоимость по месяцам")});
    }
    // Clearing drops the current choice; show picks it again right afterwards with findData.
    m_chartChoice->clear();
    for (const auto& [chart, text] : charts)
        m_chartChoice->addItem(text, int(chart));
}

void ConsumptionChartWindow::show(Chart chart, Period period, QDate today,
                                  std::optional<double> fuelPrice)
{
    m_price = fuelPrice;
    // A cost chart asked for without a price becomes the fuel chart with the same grouping, which
    // is always in the list.
    if (!m_price && (chart == Chart::CostPerWeek || chart == Chart::CostPerMonth))
        chart = chart == Chart::CostPerWeek ? Chart::FuelPerWeek : Chart::FuelPerMonth;
    m_chart = chart;
    m_period = period;
    m_today = today;
    fillChoices();
    // The index is found because the chart was adjusted above to one that fillChoices just added.
    m_chartChoice->setCurrentIndex(m_chartChoice->findData(int(m_chart)));
    m_periodChoice->setCurrentIndex(m_periodChoice->findData(int(m_period)));
    rebuild();
    QDialog::show();
    raise();
}

void ConsumptionChartWindow::rebuild()
{
    // The new chart is set on the view first and the old one deleted after. setChart only releases
    // the chart it replaces, so without the delete each rebuild would leak one.
    QChart* old = chart();
    QChart* c = newChart();
    m_view->setChart(c);
    delete old;
    c->setTitle(m_chartChoice->currentText() + QStringLiteral(" · ") +
                m_periodChoice->currentText());

    // The records are chosen relative to m_today, the day show was given, not the current date.
    const QList<TripRecord> records = ConsumptionChartData::records(m_log, m_period, m_today);
    // An empty period leaves the new chart with only its title, no series and no axes, with the
    // message in the status line.
    const auto empty = [this, c] {
        m_status->setText(tr("Нет поездок за этот период."));
        c->legend()->hide();
    };
    m_status->clear();
    c->legend()->show();

    switch (m_chart) {
    case Chart::ConsumptionPerTrip:
    case Chart::ConsumptionPerDay: {
        const bool days = m_chart == Chart::ConsumptionPerDay;
        const QList<ConsumptionChartData::Point> points =
            days ? ConsumptionChartData::perDay(records) : ConsumptionChartData::perTrip(records);
        if (points.isEmpty())
            return empty();
        auto* consumption = new QLineSeries;
        consumption->setName(tr("Расход, л/100 км"));
        consumption->setPointsVisible(true);
        consumption->setColor(kConsumptionColor);
        auto* distance = new QScatterSeries;
        distance->setName(tr("Пробег, км"));
        distance->setMarkerSize(9);
        distance->setColor(kDistanceColor);
        distance->setBorderColor(kDistanceColor);
        QList<QDateTime> times;
        double total = 0;
        double litres = 0;
        for (const auto& p : points) {
            // Both series share the same x times; consumption is read on the left axis and
            // distance on the right.
            consumption->append(msecs(p.at), p.consumption);
            distance->append(msecs(p.at), p.distance);
            times << p.at;
            total += p.distance;
            litres += p.litres;
        }
        c->addSeries(consumption);
        c->addSeries(distance);
        QDateTimeAxis* x = timeAxis(times, days);
        QValueAxis* left = valueAxis(tr("л/100 км"), kConsumptionColor);
        QValueAxis* right = valueAxis(tr("км"), kDistanceColor);
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(left, Qt::AlignLeft);
        c->addAxis(right, Qt::AlignRight);
        consumption->attachAxis(x);
        consumption->attachAxis(left);
        distance->attachAxis(x);
        distance->attachAxis(right);
        // Done after the series are attached, so the ranges fitted to the data are rounded to
        // readable steps.
        left->applyNiceNumbers();
        right->applyNiceNumbers();
        m_status->setText(tr("%1 км, %2 л, в среднем %3 л/100 км")
                              .arg(NumberFormat::fixed(total, 1), NumberFormat::fixed(litres, 1),
                                   NumberFormat::fixed(litres / total * 100, 1)));
        return;
    }
    case Chart::FuelPerWeek:
    case Chart::FuelPerMonth:
    case Chart::CostPerWeek:
    case Chart::CostPerMonth: {
        const bool weeks = m_chart == Chart::FuelPerWeek || m_chart == Chart::CostPerWeek;
        const bool cost = m_chart == Chart::CostPerWeek || m_chart == Chart::CostPerMonth;
        const QList<ConsumptionChartData::Bar> bars = weeks
                                                          ? ConsumptionChartData::perWeek(records)
                                                          : ConsumptionChartData::perMonth(records);
        if (bars.isEmpty())
            return empty();
        auto* set = new QBarSet(cost ? tr("Стоимость") : tr("Топливо, л"));
        set->setColor(cost ? kCostColor : kFuelColor);
        QStringList categories;
        double total = 0;
        for (const auto& bar : bars) {
            // Money to the cent; the labels show 12 significant digits, so no binary tail.
            const double value = cost ? std::round(bar.litres * *m_price * 100) / 100 : bar.litres;
            set->append(value);
            total += value;
            // Each bar is labelled with the first day of its week (dd.MM) or its month (MM.yyyy).
            categories << bar.from.toString(weeks ? QStringLiteral("dd.MM")
                                                  : QStringLiteral("MM.yyyy"));
        }
        auto* series = new QBarSeries;
        series->append(set);
        // Value labels appear on the bars only when there are 16 bars or fewer; with more bars,
        // only the axes show the values.
        series->setLabelsVisible(bars.size() <= 16);
        series->setLabelsPrecision(12);
        set->setLabelFont(pixelFont(kLabelPixelSize));
        c->addSeries(series);
        auto* x = new QBarCategoryAxis;
        x->append(categories);
        x->setLabelsFont(pixelFont(kLabelPixelSize));
        QValueAxis* y = valueAxis(cost ? tr("стоимость") : tr("л"), set->color());
        // Costs are labelled on the axis without decimals and litres with one.
        y->setLabelFormat(cost ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        y->applyNiceNumbers();
        m_status->setText(
            cost ? tr("Всего %1 (по %2 за литр)")
                       .arg(NumberFormat::fixed(total, 2), NumberFormat::fixed(*m_price, 2))
                 : tr("Всего %1 л").arg(NumberFormat::fixed(total, 1)));
        return;
    }
    case Chart::TankLevel: {
        const QList<ConsumptionChartData::TankLevel> levels =
            ConsumptionChartData::tankLevels(records);
        if (levels.isEmpty())
            return empty();
        auto* series = new QLineSeries;
        series->setName(tr("Топливо в баке, л"));
        series->setPointsVisible(true);
        series->setColor(kFuelColor);
        QList<QDateTime> times;
        for (const auto& level : levels) {
            series->append(msecs(level.at), level.litres);
            times << level.at;
        }
        c->addSeries(series);
        QDateTimeAxis* x = timeAxis(times, false);
        QValueAxis* y = valueAxis(tr("л"), kFuelColor);
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        y->applyNiceNumbers();
        // levels is not empty past the early return, so last() has an element: the newest level.
        m_status->setText(tr("Последнее: %1 л").arg(NumberFormat::fixed(levels.last().litres, 1)));
        return;
    }
    }
}

QString ConsumptionChartWindow::savePng(const QString& file) const
{
    // The chart lays itself out on posted events: a chart just rebuilt is drawn once they ran.
    QCoreApplication::processEvents();
    // Renders the view as it is on screen, with the layout that processEvents has just run.
    const QPixmap picture = m_view->grab();
    if (picture.isNull())
        return tr("the chart could not be drawn");
    // save fails on a path that cannot be written; the message shows the path with native
    // separators.
    if (!picture.save(file, "PNG"))
        return tr("%1 cannot be written").arg(QDir::toNativeSeparators(file));
    // An empty string means the file was saved; askSaveFile tests for exactly that.
    return {};
}

void ConsumptionChartWindow::askSaveFile()
{
    QFileDialog dialog(this, tr("Сохранить график"), QDir::currentPath(),
                       QStringLiteral("PNG (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog, or one with no file chosen, leaves the status line as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    const QString why = savePng(file);
    m_status->setText(why.isEmpty() ? tr("Сохранено: %1").arg(QDir::toNativeSeparators(file))
                                    : tr("Не сохранено: %1").arg(why));
}
