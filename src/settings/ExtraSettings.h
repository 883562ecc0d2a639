#pragma once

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

    bool operator==(const ExtraSettings&) const = default;

private:
    double m_mafFuelFactor = kDefaultMafFuelFactor;
    bool m_multiPidOnCan = false;
};
