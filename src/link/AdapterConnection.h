#pragma once

#include "common/Result.h"
#include "display/readouts/LinkQualityReadout.h"
#include "link/LinkQuality.h"
#include "link/LinkState.h"
#include "link/TroubleCodeReader.h"
#include "platform/Tick.h"

#include <QObject>
#include <QTimer>

#include <functional>

class AnswerFraming;
class Clock;
class DisplayState;
class ErrorReporter;
class PidPoller;
class SerialLink;
class SettingsState;
class TraceLog;
class TripHooks;

// Brings the link from a closed port to polling and back whenever something goes wrong.
// The initialisation timer does what needs no answer (reopen the port, send the protocol
// commands, probe the ECU); the answers move the state on through the dispatcher. Error
// answers, and a device that fails while open, send it back to Reconnect. It handles the
// link's data and failure events and tells the trip computer where the link's flow needs it.
class AdapterConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimerIniMs = 400;
    static constexpr int kWatchdogCheckMs = 250;
    static constexpr int kQualityShownMs = 1000;
    // The lasting condition that says why the port is not open.
    static constexpr const char* kPortCondition = "serial-port";
    // The lasting condition that says what the adapter answered to which request, when that
    // answer sent the link back to the start; cleared when polling begins.
    static constexpr const char* kAnswerCondition = "adapter-answer";
    // The lasting condition that says the car lacks the chosen fuel method's sensor.
    static constexpr const char* kSensorCondition = "fuel-sensor";

    AdapterConnection(SerialLink& link, AnswerFraming& framing, PidPoller& poller, TripHooks& trip,
                      SettingsState& settings, DisplayState& display, TraceLog& trace,
                      ErrorReporter& errors, Clock& clock, QObject* parent = nullptr);

    // How long an answer may take before the adapter counts as gone: an adapter that falls
    // silent, or an answer the cycle does not recognise, would otherwise stop the link for
    // good. Generous where the adapter searches for the protocol.
    struct AnswerTimeouts
    {
        int waitAdapterMs = 10000;
        int setProtocolMs = 10000;
        int waitEcuMs = 30000;
        int pollingMs = 5000;
    };
    void setAnswerTimeouts(const AnswerTimeouts& timeouts) { m_timeouts = timeouts; }
    QTimer& answerWatchdog() { return m_answerWatchdog; }

    // A trip interrupted by a stall goes on when polling is back within this time; after a
    // longer break the car has most likely been parked, so the trip is written and a new one
    // starts.
    static constexpr quint32 kStallContinuesTripMs = 10 * 60 * 1000;
    // The running trip continues when polling is back (a stall is being recovered).
    bool tripContinues() const { return m_continueTrip; }

    // Exchanges, answer times, error answers and reconnections, fed at every request and
    // answer.
    const LinkQuality& quality() const { return m_quality; }

    // Several PIDs a request on CAN (off by default): as polling begins the adapter is asked
    // for its protocol, and on CAN the cycle asks for a whole pass at once. Read when polling
    // begins.
    void setMultiPidOnCan(bool on) { m_multiPidOnCan = on; }
    bool multiPidOnCan() const { return m_multiPidOnCan; }

    // The trouble codes, read on demand while polling.
    TroubleCodeReader& troubleCodes() { return m_codes; }

    LinkState linkState() const { return m_state; }
    void setLinkState(LinkState state) { m_state = state; }
    int initLineIndex() const { return m_initLineIndex; }
    QTimer& timerIni() { return m_timerIni; }

    // The start-up's own open: a failure is swallowed and the link stays in Reconnect with
    // the timer off, waiting for the user or a resume.
    void openAtStartup();
    // The user committed the port or the rate text of the settings page: the port is
    // reopened with them. Fails at a text that does not read, and then leaves the port as it
    // is (a port text that reads is still taken for the next reconnection).
    Result<void> ComPortBaudChange();
    // The window closes: the port is closed (its close handler runs).
    void closePort();

    // The program is closing: no tick reopens the port or sends any more.
    void stopTimers();

    // The machine is about to sleep: polling stops and the running trip is written as for an
    // error answer, since the car may be far away when the machine wakes.
    void suspend();

    // Whether the reconnection pause is running: the port is closed and opens when it is over.
    bool reopenPending() const { return m_pausing; }

    // Enabling a running timer does not restart its period.
    void enableTimerIni();

    // Handlers.
    void TimerIniTimer();
    // The watchdog's periodic check: the answer to the last request is overdue when nothing
    // (no answer, no byte waiting at the port) came back within the state's limit.
    void AnswerWatchdogTimer();
    void ApdComPort1PortOpen();
    // A batch of bytes from the port: lamps, framing, trace, and the dispatcher for an answer.
    void ApdComPort1TriggerAvail(const QByteArray& bytes);
    void AnswerDispatcher();

Q_SIGNALS:
    // Polling begins: the export timer starts and the imitation stops.
    void pollingStarted();

private:
    void reconnectBlock();
    void setProtocolBlock();
    void waitEcuBlock();
    void handleErrorAnswer(bool timerFirst);
    void leavePolling();
    void endRunningTrip();
    void reopenAfterPause();
    void startPolling();
    void reconnectContinuingTrip();
    void onDeviceFailed(const QString& reason);
    void onTextSent();
    // Opens the port and runs the port-opened handler; fails when either fails.
    Result<void> openPort();
    void portUnavailable(const QString& reason);
    void armAnswerWatchdog();
    int answerTimeoutMs() const;
    static bool adapterFailed(const QByteArray& answer);
    // An error word of the adapter's: RESET, UNABLE TO CONNECT, STOP(PED), any ERROR,
    // BUFFER FULL, ERRnn, and NO DATA when noData.
    static bool errorWord(const QByteArray& answer, bool noData);
    // The answer moved nothing on and holds the echo of the request that waits for it (or is
    // a bare "?"): the adapter did not understand, or is not understood.
    bool notUnderstood(const QByteArray& answer) const;
    // The ECU probe's answer, in any of the forms an adapter gives it.
    bool probeAnswered(const QByteArray& answer) const;
    // Tells the user and the trace what the adapter answered to which request, then sends
    // the link back to the start.
    void answerEndsConnection(const QByteArray& answer);
    void readSupportedPids();
    void pollingReady();
    void runHandler(const std::function<void()>& body);
    void showQuality();

    SerialLink& m_link;
    AnswerFraming& m_framing;
    PidPoller& m_poller;
    TripHooks& m_trip;
    SettingsState& m_settings;
    LinkQualityReadout m_qualityReadout;
    TraceLog& m_trace;
    ErrorReporter& m_errors;
    Clock& m_clock;

    LinkState m_state = LinkState::Reconnect;
    QTimer m_timerIni;
    QTimer m_answerWatchdog;
    QTimer m_pauseTimer;
    Tick m_pauseStart;
    bool m_pausing = false;
    bool m_continueTrip = false;
    Tick m_stallTick;
    Tick m_lastActivity;
    bool m_watching = false;
    // A request is out and its answer has not come: no tick sends over it.
    bool m_requestOut = false;
    AnswerTimeouts m_timeouts;
    int m_initLineIndex = 0;
    LinkQuality m_quality;
    bool m_openedBefore = false;
    bool m_multiPidOnCan = false;
    QTimer m_qualityTimer;
    TroubleCodeReader m_codes{m_link, m_poller, m_state};
};
