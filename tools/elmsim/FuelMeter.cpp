/*
 * Turns the model's fuel flow into litres in two separate ways: a continuous count stepped along
 * scenario time, and one sample for each air-flow answer, which adds the flow of that answer over
 * the real time since the previous one.
 */
#include "FuelMeter.h"

#include <algorithm>

double FuelMeter::modelFuelFlowMlPerHour(const Readings& readings)
{
    // At 20 °C the temperature factor is exactly 1, so 5 g/s of air gives about 1473 ml/h; at 30
    // °C the same air gives 1 % more.
    return (1 + (readings.intakeC - 20) * 0.001) * 10 * 3600 * readings.mafGs / 122.22;
}

void FuelMeter::advanceTo(const DriveScenario& scenario, double seconds, double timeScale)
{
    while (m_seconds < seconds) {
        const double step = std::min(kStepSeconds, seconds - m_seconds);
        // The flow in the middle of the step.
        const double flow = modelFuelFlowMlPerHour(scenario.at(m_seconds + step / 2)) * m_factor;
        // ml/h divided by 1000 and by 3600 gives litres per second; dividing the scenario step by
        // timeScale gives the real seconds the engine burns for.
        m_litres += flow / 1000 / 3600 * step / timeScale;
        m_seconds += step;
    }
}

void FuelMeter::airFlowAnswered(const Readings& readings, double seconds, double timeScale)
{
    double litres = m_sampled.empty() ? 0 : m_sampled.back();
    // The first answer, or one not later than the previous, adds no fuel but still records a
    // sample equal to the last total.
    if (m_lastAnswerSeconds && seconds > *m_lastAnswerSeconds) {
        const double flow = modelFuelFlowMlPerHour(readings) * m_factor;
        litres += flow / 1000 / 3600 * (seconds - *m_lastAnswerSeconds) / timeScale;
    }
    m_lastAnswerSeconds = seconds;
    m_sampled.push_back(litres);
}

std::optional<double> FuelMeter::sampledLitres(std::size_t answers) const
{
    // Zero answers is always valid and means no fuel yet.
    if (answers == 0)
        return 0.0;
    if (answers > m_sampled.size())
        return std::nullopt;
    return m_sampled[answers - 1];
}
