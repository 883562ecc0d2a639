#pragma once

#include "trip/TripUnits.h"

#include <QtGlobal>

#include <cmath>

// What a trip's fields can sensibly hold. The grid refuses an edit outside these ranges, and the
// summary of a period skips a stored value outside them (a file edited by hand) as it skips an
// empty field, so that no sum, mean or maximum runs away.
namespace TripFieldLimits {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;
constexpr double kMaxDistanceKm = 100000;
constexpr double kMaxFuelL = 10000;
// l/100 km: a trip of a few metres may show a great deal, so this bound is loose.
constexpr double kMaxConsumption = 10000;
constexpr double kMaxSpeedKmh = 400;
// 999:59:59: a moving time is kept whole past 24 h, but not past some 41 days.
constexpr qint64 kMaxMovingTimeMs = 1000 * TripUnits::kMsPerHour - TripUnits::kMsPerSecond;

// A finite value from 0 to max.
inline bool within(double value, double max)
{
    return std::isfinite(value) && value >= 0 && value <= max;
}

} // namespace TripFieldLimits
