#include "settings/ExtraSettings.h"

#include <cmath>

bool ExtraSettings::mafFuelFactorInRange(double factor)
{
    return std::isfinite(factor) && factor >= kMinMafFuelFactor && factor <= kMaxMafFuelFactor;
}

bool ExtraSettings::setMafFuelFactor(double factor)
{
    if (!mafFuelFactorInRange(factor))
        return false;
    const double scale = std::pow(10.0, kMafFuelFactorDecimals);
    m_mafFuelFactor = std::round(factor * scale) / scale;
    return true;
}
