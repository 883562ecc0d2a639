/*
 * Turns trip records into chart series. records picks a period's trips from the log, using the
 * log's own filter for Day, Week and Month and a 365-day window checked here for Year. perTrip,
 * perDay, perWeek, perMonth and tankLevels each reduce that list to points, bars or tank levels. A
 * field outside TripFieldLimits counts as missing through valid, and an undated trip is dropped
 * through dated. Series in time order go through oldestFirst, while per-day and bar series come
 * out ordered by date from the std::map they are summed in.
 */
#include "trip/ConsumptionChartData.h"

#include "trip/TripFieldLimits.h"
#include "trip/TripLog.h"

#include <algorithm>
#include <map>

namespace {

using namespace TripFieldLimits;

// A value that within rejects is treated as absent, so one field out of range drops only the
// figures that need it, not the whole trip.
std::optional<double> valid(const std::optional<double>& value, double max)
{
    if (value && within(*value, max))
        return value;
    return std::nullopt;
}

QDateTime startOf(const TripRecord& r)
{
    // Callers check dated first, since startDate is dereferenced here. A missing or invalid start
    // time falls back to midnight, so the trip still sorts by its day.
    return QDateTime(*r.startDate,
                     r.startTime && r.startTime->isValid() ? *r.startTime : QTime(0, 0));
}

bool dated(const TripRecord& r)
{
    return r.startDate && r.startDate->isValid();
}

// The records oldest first (the log lists the newest first).
QList<TripRecord> oldestFirst(QList<TripRecord> records)
{
    // Undated trips go first because startOf dereferences the start date; stable_sort then keeps
    // the log's order among trips with equal starts.
    records.removeIf([](const TripRecord& r) { return !dated(r); });
    std::stable_sort(records.begin(), records.end(), [](const TripRecord& a, const TripRecord& b) {
        return startOf(a) < startOf(b);
    });
    return records;
}

QList<ConsumptionChartData::Bar> bars(const QList<TripRecord>& records, QDate (*periodOf)(QDate),
                                      QDate (*next)(QDate))
{
    // The map keeps periods sorted by date, so its first and last keys bound the range walked
    // below. A dated trip without valid fuel adds 0 but still makes its period exist.
    std::map<QDate, double> litres;
    for (const TripRecord& r : records)
        if (dated(r))
            litres[periodOf(*r.startDate)] += valid(r.rashod, kMaxFuelL).value_or(0);
    QList<ConsumptionChartData::Bar> out;
    if (litres.empty())
        return out;
    // Steps from the first period to the last with next, so gaps become bars of 0: trips only in
    // the weeks of Monday 3rd and Monday 17th give three bars, the middle one 0. This needs
    // periodOf to give dates on next's sequence, as mondayOf with nextWeek and firstOfMonth with
    // nextMonth do.
    for (QDate at = litres.begin()->first; at <= litres.rbegin()->first; at = next(at)) {
        const auto found = litres.find(at);
        out.append({at, found == litres.end() ? 0.0 : found->second});
    }
    return out;
}

QDate mondayOf(QDate day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday (3) moves back 2 days, and a
    // Sunday moves back 6.
    return day.addDays(1 - day.dayOfWeek());
}
QDate nextWeek(QDate monday)
{
    return monday.addDays(7);
}
QDate firstOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}
QDate nextMonth(QDate first)
{
    return first.addMonths(1);
}

} // namespace

TripLogFilter ConsumptionChartData::filter(Period period, QDate today)
{
    switch (period) {
    case Period::Day:
        return TripLogFilter(TripLogFilter::Period::Day, today);
    case Period::Week:
        return TripLogFilter(TripLogFilter::Period::Week, today);
    case Period::Month:
        return TripLogFilter(TripLogFilter::Period::Month, today);
    // All and Year both take the unfiltered log; Year is narrowed in records.
    case Period::All:
    case Period::Year:
        break;
    }
    return TripLogFilter();
}

QList<TripRecord> ConsumptionChartData::records(const TripLog& log, Period period, QDate today)
{
    QList<TripRecord> out;
    // -364 days together with today make a window of 365 days.
    const QDate yearStart = today.addDays(-364);
    for (const TripLogEntry& entry : log.records(filter(period, today))) {
        const TripRecord& r = entry.record;
        // Only the Year window is checked here, and it also drops undated trips and trips dated
        // after today.
        if (period == Period::Year &&
            (!dated(r) || *r.startDate < yearStart || *r.startDate > today))
            continue;
        out.append(r);
    }
    return out;
}

QList<ConsumptionChartData::Point> ConsumptionChartData::perTrip(const QList<TripRecord>& records)
{
    QList<Point> out;
    for (const TripRecord& r : oldestFirst(records)) {
        const auto distance = valid(r.distance, kMaxDistanceKm);
        const auto litres = valid(r.rashod, kMaxFuelL);
        // A zero distance would divide by zero. For 5 l over 50 km the consumption is 5 / 50 * 100
        // = 10 l/100 km.
        if (!distance || *distance <= 0 || !litres)
            continue;
        out.append({startOf(r), *litres / *distance * 100, *distance, *litres});
    }
    return out;
}

QList<ConsumptionChartData::Point> ConsumptionChartData::perDay(const QList<TripRecord>& records)
{
    std::map<QDate, std::pair<double, double>> days; // distance, litres
    for (const TripRecord& r : records) {
        const auto distance = valid(r.distance, kMaxDistanceKm);
        const auto litres = valid(r.rashod, kMaxFuelL);
        // Distances and litres are summed per day before dividing: 10 km with 1 l and 90 km with 6
        // l give 7 / 100 * 100 = 7 l/100 km, weighted by distance rather than a mean of the two
        // trips' rates.
        if (!dated(r) || !distance || !litres)
            continue;
        auto& day = days[*r.startDate];
        day.first += *distance;
        day.second += *litres;
    }
    QList<Point> out;
    // A day whose summed distance is not above 0 is skipped, since it would divide by zero.
    for (const auto& [date, sums] : days)
        if (sums.first > 0)
            out.append({QDateTime(date, QTime(0, 0)), sums.second / sums.first * 100, sums.first,
                        sums.second});
    return out;
}

QList<ConsumptionChartData::Bar> ConsumptionChartData::perWeek(const QList<TripRecord>& records)
{
    return bars(records, mondayOf, nextWeek);
}

QList<ConsumptionChartData::Bar> ConsumptionChartData::perMonth(const QList<TripRecord>& records)
{
    return bars(records, firstOfMonth, nextMonth);
}

QList<ConsumptionChartData::TankLevel>
ConsumptionChartData::tankLevels(const QList<TripRecord>& records)
{
    QList<TankLevel> out;
    for (const TripRecord& r : oldestFirst(records)) {
        const auto tank = valid(r.fuelTank, kMaxFuelL);
        if (!tank)
            continue;
        // The end is the start plus timeAll read as a duration: a timeAll of 01:30:00 adds 90
        // minutes. Without a valid timeAll, the level is placed at the trip's start.
        QDateTime end = startOf(r);
        if (r.timeAll && r.timeAll->isValid())
            end = end.addMSecs(r.timeAll->msecsSinceStartOfDay());
        out.append({end, *tank});
    }
    return out;
}
