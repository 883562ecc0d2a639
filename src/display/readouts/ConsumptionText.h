#pragma once

#include <QString>

// How both consumptions are written: l/100 km with one decimal, and ">>>" from 100 on, where
// the figure is off every scale (standing, or no distance yet).
class ConsumptionText
{
public:
    static QString of(double litresPer100Km);
    static QString offScale();
};
