#include "trip/FuelModel.h"

#include <QCoreApplication>

#include "common/ErrorReporter.h"
#include "common/NumberFormat.h"
#include "link/LiveReadings.h"
#include "settings/ExtraSettings.h"
#include "settings/SettingsState.h"
#include "trip/TripTotals.h"
#include "trip/TripUnits.h"

#include <optional>

namespace {

constexpr double kChargeDivisor = 2000;       // cm3 per two revolutions -> charge per revolution
constexpr double kAirMolarMass = 28.98;       // g/mol
constexpr double kZeroCelsius = 273.15;       // K
constexpr double kGasConstant = 8.31441;      // J/(mol K)
constexpr double kTempCorrection = 0.001;     // per degree from kReferenceTemp
constexpr int kReferenceTemp = 20;            // °C
constexpr double kFuelFlowDivisor = 122.22;   // g/s of air -> ml/h of fuel, with 10 x 3600
constexpr double kConsumptionDivisor = 11172; // instantaneous l/100 km
constexpr quint32 kLongestInterval = 2400;    // ms; a longer gap between samples counts no fuel

} // namespace

FuelModel::FuelModel(LiveReadings& readings, TripTotals& totals, SettingsState& settings,
                     const ExtraSettings& extra, DisplayState& display, ErrorReporter& errors)
    : m_readings(readings), m_totals(totals), m_settings(settings), m_extra(extra),
      m_readouts(display), m_errors(errors)
{
}

double FuelModel::ConsumptionToBar(double consumption)
{
    return InstantConsumptionReadout::toBar(consumption);
}

std::optional<qint32> FuelModel::wholeSetting(const QString& what, const QString& text)
{
    const Result<qint32> number = NumberFormat::parseWholeNumber(text);
    if (number)
        return *number;
    // The message names the text, so a fault that recurs with every answer is reported once
    // until the text changes.
    m_errors.report(what + QStringLiteral(": ") + number.error());
    return std::nullopt;
}

void FuelModel::UpdateFuelModel()
{
    const int airTemp = m_readings.intakeAirTemperature;

    // Speed density: half the displacement per revolution, filled to kor percent at the
    // manifold pressure and the intake temperature. With MAF the measured flow stands, and the
    // fuel it gives is corrected by the calibrated factor (kor is MAP's calibration).
    double fuelFactor = 1;
    if (m_settings.mapMaf() != SettingsState::kMap) {
        fuelFactor = m_extra.mafFuelFactor();
    } else {
        const auto kor =
            wholeSetting(QCoreApplication::translate("FuelModel", "Volumetric correction"),
                         m_settings.kor().text());
        if (!kor)
            return;
        const auto vd = wholeSetting(
            QCoreApplication::translate("FuelModel", "Engine displacement"), m_settings.vd());
        if (!vd)
            return;
        const double a =
            (*kor / 100.0) * (m_readings.engineSpeed / 60) * m_readings.manifoldPressure;
        m_readings.airFlow =
            (*vd / kChargeDivisor) * a * kAirMolarMass / ((airTemp + kZeroCelsius) * kGasConstant);
    }
    const double airFlow = m_readings.airFlow;

    m_readouts.airFlow.show(airFlow);

    // The temperature difference is whole degrees.
    const double tempFactor = 1 + (airTemp - kReferenceTemp) * kTempCorrection;
    m_readings.fuelFlow = tempFactor * 10 * 3600 * airFlow / kFuelFlowDivisor * fuelFactor;
    const double fuelFlow = m_readings.fuelFlow;

    m_readouts.fuelFlow.show(fuelFlow / 1000);

    const int speed = m_readings.vehicleSpeed;

    // The first sample after the port opened has the whole tick count as its interval, so
    // it counts nothing.
    if (m_totals.sampleInterval < kLongestInterval) {
        const double burnt =
            (fuelFlow / 1000) * m_totals.sampleInterval / double(TripUnits::kMsPerHour);
        m_totals.fuelUsed += burnt;
        m_totals.fuelInTank -= burnt;
        if (speed > TripUnits::kMovingAboveKmh)
            m_totals.fuelUsedMoving += burnt;
        m_readouts.fuelUsed.show(m_totals.fuelUsed);
    }

    // A running mean; while standing the last value is kept and the bar shows full.
    if (speed >= 1) {
        const double fresh =
            tempFactor * 3600 * airFlow * 100 / kConsumptionDivisor / speed * fuelFactor;
        double& mean = m_readings.instantConsumption;
        mean = mean != 0 ? (fresh + mean) / 2 : fresh;
        m_readouts.instantConsumption.show(mean);
    } else {
        m_readouts.instantConsumption.showStanding();
    }

    if (m_totals.distance != 0)
        m_readouts.averageConsumption.show(m_totals.fuelUsed / m_totals.distance * 100);

    // Every pass, counted or not; the edit clamps to 0..100 and the level follows it.
    m_readouts.tank.showRoundedContent(m_totals.fuelInTank);
}
