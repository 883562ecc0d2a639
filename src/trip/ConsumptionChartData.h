#pragma once

#include "trip/TripLogFilter.h"
#include "trip/TripRecord.h"

#include <QDate>
#include <QDateTime>
#include <QList>

class TripLog;

// What the consumption charts draw, taken from the trip log: the consumption of each trip or
// each day with its distance, the fuel of each week or month, and the fuel left in the tank
// after each trip. Every list runs from the oldest to the newest. A trip counts where its
// fields are there and within their ranges (TripFieldLimits); a trip without a start date is
// left out of them all.
class ConsumptionChartData
{
public:
    // The periods a chart covers: the statistics page's four and a year.
    enum class Period
    {
        All,
        Day,
        Week,
        Month,
        Year, // today and the 364 days before
    };

    struct Point
    {
        QDateTime at;       // a trip's start; a day's midnight
        double consumption; // l/100 km
        double distance;    // km
        double litres;
    };
    struct Bar
    {
        QDate from; // a week's Monday, a month's first day
        double litres;
    };
    struct TankLevel
    {
        QDateTime at; // the trip's end: its start and its duration
        double litres;
    };

    // The trips of a period as the log holds them today.
    static QList<TripRecord> records(const TripLog& log, Period period, QDate today);
    static TripLogFilter filter(Period period, QDate today);

    // Trips with a distance above 0 and their fuel.
    static QList<Point> perTrip(const QList<TripRecord>& records);
    // Days with a distance above 0: their fuel over their distance.
    static QList<Point> perDay(const QList<TripRecord>& records);
    // Weeks from Monday, and months, with their fuel; a week or month without a trip is a bar
    // of 0 between the first and the last.
    static QList<Bar> perWeek(const QList<TripRecord>& records);
    static QList<Bar> perMonth(const QList<TripRecord>& records);
    // Trips with a start time and a fuel level.
    static QList<TankLevel> tankLevels(const QList<TripRecord>& records);
};
