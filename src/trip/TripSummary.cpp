/*
 * Turns a list of trip records into the five summary texts and a fuel total, leaving out missing
 * and out-of-range fields so that a file edited by hand can neither skew nor overflow the sums.
 */
#include "trip/TripSummary.h"

#include "common/NumberFormat.h"
#include "trip/TripFieldLimits.h"

TripSummary SummariseTripLog(const QList<TripRecord>& records)
{
    const QString zero = QStringLiteral("0.0");
    if (records.isEmpty())
        return {zero, zero, zero, zero, zero};

    using namespace TripFieldLimits;
    // A value outside its field's range (a file edited by hand) counts as empty.
    const auto valid = [](const std::optional<double>& v, double max) {
        return v && within(*v, max);
    };
    double fuel = 0.0;
    double distance = 0.0;
    double speedSum = 0.0;
    // The highest speed is held as a whole number, and each larger reading is rounded when taken:
    // 80.4 then 80.6 give 80 and then 81, while 80.3 after 80 still gives 80.
    qint64 highest = 0;
    for (const TripRecord& r : records) {
        if (valid(r.rashod, kMaxFuelL))
            fuel += *r.rashod;
        if (valid(r.distance, kMaxDistanceKm))
            distance += *r.distance;
        if (valid(r.maxSpeed, kMaxSpeedKmh) && double(highest) < *r.maxSpeed)
            highest = NumberFormat::roundHalfEven(*r.maxSpeed);
        if (valid(r.averageSpeed, kMaxSpeedKmh))
            speedSum += *r.averageSpeed;
    }
    const qsizetype count = records.size();

    TripSummary s;
    s.fuel = NumberFormat::fixed(fuel, 1);
    s.distance = NumberFormat::fixed(distance, 1);
    // With no distance the text is "0.0", and no division by zero happens.
    s.consumption = distance != 0 ? NumberFormat::fixed(fuel / distance * 100, 1) : zero;
    s.maxSpeed = QString::number(highest);
    // count is at least 1 here because an empty list returned earlier; records with empty speeds
    // still count in it.
    s.averageSpeed = NumberFormat::fixed(speedSum / double(count), 1);
    return s;
}

double SumTripFuel(const QList<TripRecord>& records)
{
    double fuel = 0.0;
    for (const TripRecord& r : records)
        if (r.rashod && TripFieldLimits::within(*r.rashod, TripFieldLimits::kMaxFuelL))
            fuel += *r.rashod;
    return fuel;
}
