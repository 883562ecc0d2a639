/*
 * Checks and stores the MAF fuel factor and the fuel price, refusing bad values and leaving the
 * stored ones as they were.
 */
#include "settings/ExtraSettings.h"

#include "common/NumberFormat.h"

#include <cmath>

bool ExtraSettings::mafFuelFactorInRange(double factor)
{
    return std::isfinite(factor) && factor >= kMinMafFuelFactor && factor <= kMaxMafFuelFactor;
}

bool ExtraSettings::setMafFuelFactor(double factor)
{
    if (!mafFuelFactorInRange(factor))
        return false;
    // With 3 decimals the scale is 1000, so 1.23456 becomes round(1234.56)/1000 = 1.235.
    const double scale = std::pow(10.0, kMafFuelFactorDecimals);
    m_mafFuelFactor = std::round(factor * scale) / scale;
    return true;
}

bool ExtraSettings::setFuelPrice(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A blank text is a valid choice: it means no price.
    if (trimmed.isEmpty()) {
        m_fuelPrice.reset();
        m_fuelPriceText.clear();
        return true;
    }
    const std::optional<double> price = NumberFormat::tryParseDecimal(trimmed);
    if (!price || !std::isfinite(*price) || *price <= 0 || *price > kMaxFuelPrice)
        return false;
    m_fuelPrice = *price;
    // The trimmed text is kept beside the number so the price is shown back as it was typed.
    m_fuelPriceText = trimmed;
    return true;
}
