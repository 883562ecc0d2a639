#pragma once

#include "DriveScenario.h"
#include "ElmInterpreter.h"
#include "FuelMeter.h"
#include "OutputQueue.h"
#include "PseudoTerminal.h"
#include "ReportChannel.h"
#include "TraceReplay.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The running adapter: one poll loop over the pty master, the control commands on stdin and
// the termination signals. It times the answers (latency, baud pacing, split writes) and
// prints on stdout what a test needs to follow along.
class Simulator
{
public:
    struct Options
    {
        std::string linkPath;
        DriveScenario::Kind scenario = DriveScenario::Kind::Drive;
        double timeScale = 1;
        std::uint32_t seed = 1;
        std::vector<std::pair<std::string, std::string>> pinned;
        bool secondEcu = false;
        // The car's protocol, found by the automatic search (6: CAN 11/500).
        int carProtocol = 6;
        int latencyMs = 0;
        int baud = 0;
        bool logRequests = false;
        // A trace file of "tachora test": its answers replace the interpreter's.
        std::string replayPath;
        // Answer a replay at once instead of at the recorded pace.
        bool replayFast = false;
        // A session recorded from a real adapter (AdapterSession).
        std::string sessionPath;
        // How much more fuel the engine burns than the trip computer's model assumes.
        double fuelErrorPercent = 0;
        // What real adapters and cars do (ElmInterpreter::Quirks).
        ElmInterpreter::Quirks quirks;
    };

    explicit Simulator(Options options);

    // Checks the pinned values; returns an error text, empty when all are fine.
    std::string applyPins();
    // Reads the replay's trace, if one is set; returns an error text, empty when fine.
    std::string loadReplay();
    // Reads the recorded adapter session, if one is set; returns an error text, empty when
    // fine.
    std::string loadSession();

    // Runs until SIGTERM, SIGINT or "quit". Returns the process exit code.
    int run();

private:
    using Clock = std::chrono::steady_clock;

    void readClient(Clock::time_point now);
    void lineReceived(Clock::time_point complete);
    void replayLine(Clock::time_point complete);
    void writeClient(Clock::time_point now);
    void readControl();
    void control(const std::string& line);
    void say(const std::string& line);
    void discardStaleOutput();
    // The scenario's time now; the fuel meter burns up to it.
    double scenarioSeconds();
    void hangUp(int ms);
    void reopen();
    std::optional<Clock::time_point> nextWake() const;

    Options m_options;
    DriveScenario m_scenario;
    FuelMeter m_fuel;
    ElmInterpreter m_interpreter;
    OutputQueue m_output;
    PseudoTerminal m_pty;
    ReportChannel m_report;
    std::optional<TraceReplay> m_replay;
    // The moment the trace began, as the replay runs: a recorded answer is due this long
    // after it. Moved later when a request comes much later than its answer was recorded.
    std::optional<Clock::time_point> m_replayOrigin;
    bool m_replayEndSaid = false;
    Clock::time_point m_started;
    Clock::duration m_byteTime{0};
    Clock::duration m_latency{0};
    // When the last received byte has fully arrived on the simulated wire.
    Clock::time_point m_receiveFreeAt{};
    std::string m_line;
    std::string m_controlLine;
    bool m_controlOpen = true;
    bool m_writeBlocked = false;
    std::optional<Clock::time_point> m_reopenAt;
    bool m_quit = false;
};
