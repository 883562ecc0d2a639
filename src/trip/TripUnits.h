#pragma once

#include <QtGlobal>

// The units the trip figures are counted in, and the speed above which the car is moving.
namespace TripUnits {

constexpr qint64 kMsPerSecond = 1000;
constexpr qint64 kMsPerMinute = 60 * kMsPerSecond;
constexpr qint64 kMsPerHour = 60 * kMsPerMinute;
constexpr qint64 kMsPerDay = 24 * kMsPerHour;
// The moving time and the fuel used while moving count only above this speed (km/h).
constexpr int kMovingAboveKmh = 2;

} // namespace TripUnits
