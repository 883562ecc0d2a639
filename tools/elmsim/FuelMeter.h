#pragma once

#include "DriveScenario.h"

#include <cstddef>
#include <optional>
#include <vector>

// The fuel the simulated engine really burns, for checking a trip computer's fuel figures
// against the truth. The engine burns what the trip computer's model takes its air flow to
// burn (about 294.6 ml/h per g/s of air at 20 degrees, 0.1 % more per degree above), times
// (1 + errorPercent / 100): an engine that runs richer or leaner than the model assumes, or a
// MAF sensor that reads low or high.
//
// The fuel is integrated over the scenario in small steps, in real time: at a time scale of X
// a scenario second lasts 1/X s, and the engine burns for that long.
class FuelMeter
{
public:
    static constexpr double kStepSeconds = 0.01;

    explicit FuelMeter(double errorPercent = 0) : m_factor(1 + errorPercent / 100) {}

    // Burns the fuel from the last time advanced to (scenario time) up to seconds.
    void advanceTo(const DriveScenario& scenario, double seconds, double timeScale);
    double litres() const { return m_litres; }

    // The fuel flow the trip computer's model gives for these readings, ml/h.
    static double modelFuelFlowMlPerHour(const Readings& readings);

    // An air-flow answer given at `seconds` (scenario time) with these readings. Sampled
    // fuel: what the engine burns at the flow of each answer, for as long as since the
    // previous answer (nothing for the first), in real time. A trip computer counts its fuel
    // on the same samples, so the two agree however late the answers come, where the
    // continuous count above differs by what burnt between samples (a busy machine's late
    // wake-ups).
    void airFlowAnswered(const Readings& readings, double seconds, double timeScale);
    std::size_t airFlowAnswers() const { return m_sampled.size(); }
    // The sampled fuel after the first `answers` answers; none beyond those given.
    std::optional<double> sampledLitres(std::size_t answers) const;

private:
    double m_factor;
    double m_seconds = 0;
    double m_litres = 0;
    std::optional<double> m_lastAnswerSeconds;
    std::vector<double> m_sampled; // the sampled fuel after each answer
};
