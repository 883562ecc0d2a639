#pragma once

#include <optional>

// When the warnings banner speaks up. A limit that is empty is off.
struct WarningLimits
{
    std::optional<double> coolantAbove = 105.0; // °C
    std::optional<double> batteryBelow = 12.8;  // V, with the engine running: not charging
    std::optional<double> batteryAbove = 15.0;  // V: overcharging
    double batteryBelowAboveRpm = 500.0;        // the engine counts as running above this
    std::optional<double> rangeBelow = 50.0;    // km left in the tank
    std::optional<double> speedAbove;           // km/h, off unless set
    bool sound = true;                          // a sound once per warning, where there is one

    bool operator==(const WarningLimits&) const = default;
};
