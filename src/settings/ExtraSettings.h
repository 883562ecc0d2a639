#pragma once

#include "settings/WarningLimits.h"

#include <QString>

#include <optional>

// The preferences beyond the thirteen of the settings file, kept in a file of their own
// (ExtraSettingsFile). Each has a default that leaves the program as it is without them.
class ExtraSettings
{
public:
    // Multiplies the fuel flow of the MAF method; set by a fill-up calibration.
    static constexpr double kDefaultMafFuelFactor = 1.0;
    static constexpr double kMinMafFuelFactor = 0.5;
    static constexpr double kMaxMafFuelFactor = 1.5;
    // The factor is kept to this many decimals, as the file writes it.
    static constexpr int kMafFuelFactorDecimals = 3;

    double mafFuelFactor() const { return m_mafFuelFactor; }
    // A factor outside kMin..kMaxMafFuelFactor (or not finite) is refused: false, unchanged.
    // Otherwise it is taken to kMafFuelFactorDecimals decimals.
    bool setMafFuelFactor(double factor);
    static bool mafFuelFactorInRange(double factor);

    // Several PIDs per request on a CAN bus.
    bool multiPidOnCan() const { return m_multiPidOnCan; }
    void setMultiPidOnCan(bool on) { m_multiPidOnCan = on; }

    // The host export's link-quality channels (200 and up) besides the designed ones; off, a
    // host gets only the designed channels.
    bool hostLinkQuality() const { return m_hostLinkQuality; }
    void setHostLinkQuality(bool on) { m_hostLinkQuality = on; }

    // The price of a litre of fuel in the user's currency; none: no costs are shown. The text
    // is the price as the user wrote it, kept for showing it back.
    static constexpr double kMaxFuelPrice = 1e6;
    std::optional<double> fuelPrice() const { return m_fuelPrice; }
    QString fuelPriceText() const { return m_fuelPriceText; }
    // A price that is not finite, not above 0 or above kMaxFuelPrice is refused: false,
    // unchanged. An empty text clears the price.
    bool setFuelPrice(const QString& text);

    // The warnings' limits and switches.
    const WarningLimits& warnings() const { return m_warnings; }
    WarningLimits& warnings() { return m_warnings; }

    bool operator==(const ExtraSettings&) const = default;

private:
    double m_mafFuelFactor = kDefaultMafFuelFactor;
    bool m_multiPidOnCan = false;
    bool m_hostLinkQuality = false;
    std::optional<double> m_fuelPrice;
    QString m_fuelPriceText;
    WarningLimits m_warnings;
};
