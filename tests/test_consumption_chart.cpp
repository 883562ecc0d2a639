/*
 * Tests the grouping of TripLog records into chart series by ConsumptionChartData and the drawing
 * of them by ConsumptionChartWindow. init gives each test a fresh temporary directory and an open
 * TripLog; cleanup closes the log and requires that the error reporter showed no message. fillLog
 * appends one batch of trips around a fixed today, so period filters, per-trip, per-day, per-week
 * and per-month sums and tank levels can be checked by hand. The window tests then read the
 * chart's series back and compare them with the same numbers.
 */
#include "app/Translations.h"
#include "common/ErrorReporter.h"
#include "support/FakeClock.h"
#include "trip/ConsumptionChartData.h"
#include "trip/TripLog.h"
#include "ui/ConsumptionChartWindow.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A Wednesday.
const QDate kToday(2026, 12, 9);

// Every trip lasts 30 minutes, so it ends 30 minutes after its start; mpg holds l/100 km, for
// example 3 l over 40 km gives 7.5, and 0 when there is no distance.
TripRecord trip(QDate date, QTime start, double km, double litres, double tank)
{
    TripRecord r;
    r.startDate = date;
    r.startTime = start;
    r.timeAll = QTime(0, 30);
    r.timeTraffMs = 25 * 60000;
    r.distance = km;
    r.rashod = litres;
    r.fuelTank = tank;
    r.mpg = km > 0 ? litres / km * 100 : 0;
    return r;
}

using Data = ConsumptionChartData;
using Window = ConsumptionChartWindow;

// A series that is not an XY series gives a point at (-1, -1), so a comparison fails instead of
// matching an empty list.
QList<QPointF> points(QAbstractSeries* series)
{
    auto* xy = qobject_cast<QXYSeries*>(series);
    return xy ? xy->points() : QList<QPointF>{{-1, -1}};
}

// Anything but a bar series with exactly one set gives {-1}, so the comparison fails.
QList<qreal> barValues(QAbstractSeries* series)
{
    QList<qreal> values;
    auto* bars = qobject_cast<QBarSeries*>(series);
    if (!bars || bars->count() != 1)
        return {-1};
    for (int i = 0; i < bars->barSets().first()->count(); ++i)
        values << bars->barSets().first()->at(i);
    return values;
}

qreal at(QDate date, QTime time)
{
    // The x value of a point on the chart's time axis: milliseconds since the epoch of that local
    // date and time.
    return qreal(QDateTime(date, time).toMSecsSinceEpoch());
}

} // namespace

class TestConsumptionChart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeClock m_clock;
    std::unique_ptr<ErrorReporter> m_errors;
    // Built from m_clock and *m_errors, so it is created after them in init and reset first in
    // cleanup.
    std::unique_ptr<TripLog> m_log;

    // Four trips: two today (the second of no distance), one on Monday of last week, one 400
    // days ago; and a trip whose date was emptied by an edit.
    void fillLog()
    {
        TripRecord undated = trip(kToday, QTime(6, 0), 5, 0.5, 30);
        // With no date the trip is counted only in the All period and drops out of every per-date
        // series.
        undated.startDate.reset();
        QVERIFY(m_log->append(QList<TripRecord>{
            trip(kToday.addDays(-400), QTime(9, 0), 100, 7, 20),
            trip(QDate(2026, 11, 30), QTime(7, 15), 40, 3, 35),
            trip(kToday, QTime(8, 0), 20, 1.5, 33.5),
            trip(kToday, QTime(17, 30), 0, 0.25, 33.25),
            undated,
        }));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_errors = std::make_unique<ErrorReporter>();
        m_log = std::make_unique<TripLog>(m_dir->filePath(TripLog::defaultFileName()), m_clock,
                                          *m_errors);
        m_log->open();
    }

    void cleanup()
    {
        m_log.reset();
        QCOMPARE(m_errors->shownMessages(), QStringList());
    }

    // ---- the data, from the log

    void theSeriesComeFromTheTripsOfThePeriodOldestFirst()
    {
        fillLog();
        // All has all 5. Year has 3: the 400-day-old and the undated trips drop out. Day and Week
        // have today's 2, since the week starts two days back on Monday. Month has 3: it keeps the
        // trip nine days back, before the first of the month.
        const QList<TripRecord> all = Data::records(*m_log, Data::Period::All, kToday);
        QCOMPARE(all.size(), 5);
        QCOMPARE(Data::records(*m_log, Data::Period::Year, kToday).size(), 3);
        QCOMPARE(Data::records(*m_log, Data::Period::Day, kToday).size(), 2);
        QCOMPARE(Data::records(*m_log, Data::Period::Week, kToday).size(), 2);
        QCOMPARE(Data::records(*m_log, Data::Period::Month, kToday).size(), 3);

        // Per trip: those with a distance, with their own l/100 km.
        const QList<Data::Point> trips = Data::perTrip(all);
        // The zero-distance trip and the undated one are left out, which leaves 3.
        QCOMPARE(trips.size(), 3);
        QCOMPARE(trips[0].at, QDateTime(kToday.addDays(-400), QTime(9, 0)));
        QCOMPARE(trips[0].consumption, 7.0);
        QCOMPARE(trips[1].consumption, 7.5);
        QCOMPARE(trips[1].distance, 40.0);
        QCOMPARE(trips[2].at, QDateTime(kToday, QTime(8, 0)));
        QCOMPARE(trips[2].consumption, 7.5);

        // Per day: today's two trips are 1.75 l over 20 km.
        const QList<Data::Point> days = Data::perDay(all);
        QCOMPARE(days.size(), 3);
        QCOMPARE(days[2].at, QDateTime(kToday, QTime(0, 0)));
        QCOMPARE(days[2].litres, 1.75);
        // 1.5 + 0.25 = 1.75 l over 20 + 0 km gives 8.75 l/100 km.
        QCOMPARE(days[2].consumption, 8.75);

        // Weeks from Monday: 30 Nov and 7 Dec, no gap between; months: Nov, Dec.
        const QList<TripRecord> year = Data::records(*m_log, Data::Period::Year, kToday);
        const QList<Data::Bar> weeks = Data::perWeek(year);
        QCOMPARE(weeks.size(), 2);
        QCOMPARE(weeks[0].from, QDate(2026, 11, 30));
        QCOMPARE(weeks[0].litres, 3.0);
        QCOMPARE(weeks[1].from, QDate(2026, 12, 7));
        QCOMPARE(weeks[1].litres, 1.75);
        const QList<Data::Bar> months = Data::perMonth(all);
        // From the month of the trip 400 days back to the current month makes 14 bars, with the
        // months between at 0.
        QCOMPARE(months.size(), 14); // Nov 2025 to Dec 2026, the empty ones at 0
        QCOMPARE(months.first().litres, 7.0);
        QCOMPARE(months[1].litres, 0.0);
        QCOMPARE(months.last().litres, 1.75);

        // The tank after each trip, at its end.
        const QList<Data::TankLevel> tank = Data::tankLevels(year);
        QCOMPARE(tank.size(), 3);
        // 7:15 plus the 30-minute trip.
        QCOMPARE(tank[0].at, QDateTime(QDate(2026, 11, 30), QTime(7, 45)));
        QCOMPARE(tank[0].litres, 35.0);
        QCOMPARE(tank[2].litres, 33.25);
    }

    // ---- the window, drawn offscreen

    void theWindowDrawsTheSeriesOfTheLogAndSavesThemAsPng()
    {
        fillLog();
        Window window(*m_log);
        window.show(Window::Chart::ConsumptionPerTrip, Data::Period::Year, kToday, std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.width() <= 800 && window.height() <= 480);

        QList<QAbstractSeries*> series = window.chart()->series();
        // Two series, consumption and distance, with points at each trip's start; the Year period
        // drops the old trip.
        QCOMPARE(series.size(), 2);
        QCOMPARE(points(series[0]), (QList<QPointF>{{at(QDate(2026, 11, 30), QTime(7, 15)), 7.5},
                                                    {at(kToday, QTime(8, 0)), 7.5}}));
        QCOMPARE(points(series[1]), (QList<QPointF>{{at(QDate(2026, 11, 30), QTime(7, 15)), 40},
                                                    {at(kToday, QTime(8, 0)), 20}}));

        window.show(Window::Chart::FuelPerMonth, Data::Period::Year, kToday, std::nullopt);
        series = window.chart()->series();
        QCOMPARE(series.size(), 1);
        // Last month's 3 l, then this month's 1.75 l.
        QCOMPARE(barValues(series[0]), (QList<qreal>{3.0, 1.75}));
        // No price: no cost chart to choose.
        auto* choice = window.findChild<QComboBox*>(QStringLiteral("ChartChoice"));
        QVERIFY(choice);
        QCOMPARE(choice->count(), 5);

        window.show(Window::Chart::CostPerWeek, Data::Period::Year, kToday, 50.0);
        // A price adds the two cost charts: 5 choices become 7.
        QCOMPARE(choice->count(), 7);
        QCOMPARE(window.chartShown(), Window::Chart::CostPerWeek);
        // 3.0 × 50 = 150 and 1.75 × 50 = 87.5.
        QCOMPARE(barValues(window.chart()->series().value(0)), (QList<qreal>{150.0, 87.5}));
        QCOMPARE(window.chart()->title(), QStringLiteral("Стоимость по неделям · год"));

        window.show(Window::Chart::TankLevel, Data::Period::Week, kToday, std::nullopt);
        // Tank points stand at the trip ends: 8:30 and 18:00.
        QCOMPARE(
            points(window.chart()->series().value(0)),
            (QList<QPointF>{{at(kToday, QTime(8, 30)), 33.5}, {at(kToday, QTime(18, 0)), 33.25}}));

        // A period without trips: no series, and the window says so.
        window.show(Window::Chart::ConsumptionPerDay, Data::Period::Day, kToday.addDays(1),
                    std::nullopt);
        QCOMPARE(window.chart()->series().size(), 0);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("ChartStatus"))->text(),
                 QStringLiteral("Нет поездок за этот период."));

        window.show(Window::Chart::ConsumptionPerDay, Data::Period::All, kToday, std::nullopt);
        const QString png = m_dir->filePath(QStringLiteral("chart.png"));
        // An empty string means the picture was saved; a failure gives a message ending in "cannot
        // be written".
        QCOMPARE(window.savePng(png), QString());
        const QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() >= 600 && image.height() >= 250);
        QCOMPARE(window.savePng(m_dir->filePath(QStringLiteral("no/such/dir/chart.png")))
                     .endsWith(QStringLiteral("cannot be written")),
                 true);
    }

    // With TACHORA_SCREENSHOT_DIR set: the pictures of the README, over a month of two trips a
    // day, at the window's own size, in both languages.
    void screenshotsOfTheChartsWhenAsked()
    {
        const QString dir = qEnvironmentVariable("TACHORA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("TACHORA_SCREENSHOT_DIR is not set");
        QList<TripRecord> trips;
        double tank = 55;
        for (int day = 30; day >= 0; --day) {
            for (int n = 0; n < 2; ++n) {
                const double km = n ? 35 + day % 7 * 2.3 : 20 + day % 5 * 3.1;
                const double litres = km * (6.8 + day % 4 * 0.4 + n * 0.3) / 100;
                // The tank is filled back to 55 l whenever a trip would leave it under 8 l.
                tank = tank - litres < 8 ? 55 : tank - litres;
                trips << trip(kToday.addDays(-day), n ? QTime(17, 40) : QTime(8, 10), km, litres,
                              tank);
            }
        }
        QVERIFY(m_log->append(trips));
        for (const auto language : {UiLanguage::Language::Russian, UiLanguage::Language::English}) {
            // Built before each window, so that window's texts come from this language.
            const Translations translations(language);
            const QString prefix =
                language == UiLanguage::Language::English ? QStringLiteral("en-") : QString();
            Window window(*m_log);
            window.show(Window::Chart::ConsumptionPerDay, Data::Period::Month, kToday, 52.3);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Lets the chart lay itself out before the window is grabbed.
            QCoreApplication::processEvents();
            QVERIFY(window.grab().save(dir + "/" + prefix + "charts-consumption.png"));
            window.show(Window::Chart::CostPerWeek, Data::Period::Month, kToday, 52.3);
            QCoreApplication::processEvents();
            QVERIFY(window.grab().save(dir + "/" + prefix + "charts-cost.png"));
        }
    }

    void theWindowSpeaksEnglishWithTheEnglishCatalogue()
    {
        const Translations english(UiLanguage::Language::English);
        // Without the English catalogue installed, the texts compared below could not be English.
        QVERIFY(english.isInstalled());
        Window window(*m_log);
        window.show(Window::Chart::FuelPerWeek, Data::Period::Month, kToday, std::nullopt);
        QCOMPARE(window.windowTitle(), QStringLiteral("Consumption charts"));
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("ChartChoice"))->currentText(),
                 QStringLiteral("Fuel per week"));
    }
};

QTEST_MAIN(TestConsumptionChart)
#include "test_consumption_chart.moc"
