#include "link/AdapterConnection.h"

#include "common/ErrorReporter.h"
#include "common/NumberFormat.h"
#include "common/PortSetting.h"
#include "common/Win1251.h"
#include "link/AnswerFraming.h"
#include "link/ObdAnswer.h"
#include "link/PidPoller.h"
#include "link/PidTable.h"
#include "link/SerialLink.h"
#include "link/TripHooks.h"
#include "platform/Clock.h"
#include "platform/TraceLog.h"
#include "settings/SettingsState.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>

AdapterConnection::AdapterConnection(SerialLink& link, AnswerFraming& framing, PidPoller& poller,
                                     TripHooks& trip, SettingsState& settings,
                                     DisplayState& display, TraceLog& trace, ErrorReporter& errors,
                                     Clock& clock, QObject* parent)
    : QObject(parent), m_link(link), m_framing(framing), m_poller(poller), m_trip(trip),
      m_settings(settings), m_qualityReadout(display), m_trace(trace), m_errors(errors),
      m_clock(clock)
{
    m_timerIni.setInterval(kTimerIniMs);
    connect(&m_timerIni, &QTimer::timeout, this,
            [this] { runHandler([this] { TimerIniTimer(); }); });

    // A slow periodic check against the time of the last request or answer: restarting a
    // timer at every exchange would cost more than handling the answer itself.
    m_answerWatchdog.setInterval(kWatchdogCheckMs);
    connect(&m_answerWatchdog, &QTimer::timeout, this,
            [this] { runHandler([this] { AnswerWatchdogTimer(); }); });

    // The reconnection pause runs on the event loop, so a long pause neither freezes the
    // window nor delays closing the program.
    m_pauseTimer.setSingleShot(true);
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pauseTimer, &QTimer::timeout, this,
            [this] { runHandler([this] { reopenAfterPause(); }); });

    // The link quality figures are shown and exported once a second, from the start.
    m_qualityTimer.setInterval(kQualityShownMs);
    connect(&m_qualityTimer, &QTimer::timeout, this,
            [this] { runHandler([this] { showQuality(); }); });
    m_qualityTimer.start();
    showQuality();

    // The link's events; each is delivered directly, so it is handled before the device's
    // event returns.
    connect(&m_link, &SerialLink::dataReceived, this, [this](const QByteArray& bytes) {
        runHandler([this, &bytes] { ApdComPort1TriggerAvail(bytes); });
    });
    connect(&m_link, &SerialLink::deviceFailed, this, [this](const QString& reason) {
        runHandler([this, &reason] { onDeviceFailed(reason); });
    });
    connect(&m_link, &SerialLink::textSent, this, &AdapterConnection::onTextSent);
}

void AdapterConnection::runHandler(const std::function<void()>& body)
{
    // A handler stops at its failure and the user is told; nothing escapes into the event
    // loop.
    try {
        body();
    } catch (const std::exception& e) {
        m_errors.report(QString::fromUtf8(e.what()));
    }
}

void AdapterConnection::showQuality()
{
    const LinkQuality::Figures f = m_quality.figures(m_clock.tickMs());
    m_qualityReadout.show(f.exchangesPerSecond, f.meanAnswerMs, f.worstAnswerMs, f.errorAnswers,
                          f.reconnections);
}

void AdapterConnection::onTextSent()
{
    // The watchdog's tick serves the link quality too: no second clock read per exchange.
    armAnswerWatchdog();
    m_requestOut = true;
    m_quality.requestSent(m_lastActivity.ms());
}

void AdapterConnection::openAtStartup()
{
    m_state = LinkState::Reconnect;
    if (const Result<void> opened = openPort(); !opened) {
        m_state = LinkState::Reconnect;
        portUnavailable(opened.error());
    }
}

Result<void> AdapterConnection::openPort()
{
    // The port-opened handler's first request may fail to go out: the port is as good as not
    // open then.
    if (Result<void> opened = m_link.open(); !opened)
        return opened;
    try {
        ApdComPort1PortOpen();
        return {};
    } catch (const std::exception& e) {
        return Failure(QString::fromUtf8(e.what()));
    }
}

void AdapterConnection::portUnavailable(const QString& reason)
{
    // A lasting condition, not a box per attempt: the text changes only with its cause, and
    // the open that works at last clears it.
    m_errors.raise(kPortCondition, reason);
}

void AdapterConnection::closePort()
{
    m_link.close();
}

Result<void> AdapterConnection::ComPortBaudChange()
{
    // Each text is taken once it reads: a port that reads beside a rate that does not is the
    // port of the next reconnection, at the rate it had.
    const Result<PortSetting> port =
        PortSetting::readPort(m_settings.comPortNumText(), PortSetting::Syntax::Box);
    if (!port)
        return Failure(port.error());
    m_settings.setPort(m_settings.port().withPortOf(*port));
    const Result<qint32> baud = PortSetting::readBaud(m_settings.comPortBaudText());
    if (!baud)
        return Failure(baud.error());
    m_settings.setPort(m_settings.port().withBaud(*baud));

    runHandler([this] {
        // The trip so far belongs to the old port: it is written before the port changes.
        leavePolling();
        endRunningTrip();
        m_pausing = false;
        m_pauseTimer.stop();
        m_link.close();
        // The lamps show the new port's real state: lit again only by what answers on it.
        m_link.resetLamps();
        m_link.configure(m_settings.port());
        if (const Result<void> opened = openPort(); !opened) {
            // The chosen port is tried again at every tick, so an adapter plugged in later is
            // found without another visit to the settings page.
            m_state = LinkState::Reconnect;
            enableTimerIni();
            portUnavailable(opened.error());
            return;
        }
        m_trace.writeLine(
            TraceLog::portChangedText(m_link.portText(), m_settings.linkPort().baud()));
    });
    return {};
}

void AdapterConnection::ApdComPort1PortOpen()
{
    m_trace.writeLine(TraceLog::portOpenedText());
    m_framing.dropPartialAnswer();
    // Every open after the first is a reconnection (after an error answer, a stall, a lost
    // device, a wake-up or a port change).
    if (m_openedBefore)
        m_quality.reconnected();
    m_openedBefore = true;
    // An address being connected to is no adapter yet: its condition lasts until polling.
    if (m_errors.isRaised(kPortCondition) && !m_settings.linkPort().isNetwork())
        m_errors.clear(kPortCondition, tr("Serial port %1 is open.").arg(m_link.deviceName()));
    m_state = LinkState::WaitAdapter;
    m_link.lightLamp(SerialLink::Lamp::Port);
    m_link.sendText(QByteArrayLiteral("atz\r"));
    m_trip.portOpened();
    m_poller.readings().instantConsumption = 0.0;
}

void AdapterConnection::ApdComPort1TriggerAvail(const QByteArray& bytes)
{
    // Every batch, an empty one too, lights the port and adapter lamps.
    m_link.lightLamp(SerialLink::Lamp::Port);
    m_link.lightLamp(SerialLink::Lamp::Adapter);
    if (!m_framing.receive(bytes))
        return;
    m_requestOut = false;
    // Counted afresh from every answer too: an answer that no request follows (one the cycle
    // does not recognise) must not leave the link waiting for ever.
    armAnswerWatchdog();
    m_quality.answerReceived(m_lastActivity.ms());
    if (m_trace.isEnabled())
        m_trace.writeLine(TraceLog::answerText(static_cast<int>(m_state), m_framing.received()));
    AnswerDispatcher();
}

void AdapterConnection::TimerIniTimer()
{
    // The four blocks are tested one after the other, so a state reached within the tick is
    // served in the same tick.
    if (m_state == LinkState::Reconnect)
        reconnectBlock();
    if (m_state == LinkState::WaitAdapter) {
        m_link.lightLamp(SerialLink::Lamp::Port);
        m_link.dimLamp(SerialLink::Lamp::Adapter);
        m_link.dimLamp(SerialLink::Lamp::Ecu);
    }
    if (m_state == LinkState::SetProtocol)
        setProtocolBlock();
    if (m_state == LinkState::WaitEcu)
        waitEcuBlock();
}

void AdapterConnection::reconnectBlock()
{
    if (!m_pausing) {
        m_link.resetLamps();
        m_link.configure(m_settings.port());
        m_link.close();
        // The adapter gets the pause to settle before the port opens again. The pause timer
        // ends it on time; a tick that finds it over (or a pause of 0) opens at once.
        m_pausing = true;
        m_pauseStart = m_clock.tick();
        const int pause = std::max(0, int(m_settings.pauseMs()));
        if (pause > 0) {
            m_pauseTimer.start(pause);
            return;
        }
    }
    reopenAfterPause();
}

void AdapterConnection::reopenAfterPause()
{
    if (!m_pausing || m_state != LinkState::Reconnect)
        return;
    const quint32 pause = quint32(std::max(0, int(m_settings.pauseMs())));
    const quint32 paused = m_clock.tick().msSince(m_pauseStart);
    if (paused < pause) {
        // A timer may run a little early by the clock: finish the rest of the pause.
        if (!m_pauseTimer.isActive())
            m_pauseTimer.start(int(pause - paused));
        return;
    }
    m_pausing = false;
    m_pauseTimer.stop();
    if (const Result<void> opened = openPort(); !opened) {
        // Tried again at the next tick, after another pause, for as long as it fails.
        m_state = LinkState::Reconnect;
        portUnavailable(opened.error());
    }
}

void AdapterConnection::setProtocolBlock()
{
    // An adapter that takes longer than a tick to answer gets no second command over the
    // first: their answers would run together. The answer watchdog limits the wait.
    if (m_requestOut)
        return;
    const int index = m_settings.comboBoxProtokol();
    if (index == 0) {
        m_link.sendText(QByteArrayLiteral("AT DP\r"));
    } else if (index >= 1 && index <= 9) {
        m_link.sendText("AT SP" + QByteArray::number(index) + '\r');
    } else {
        const QStringList lines = m_settings.listBox1();
        if (m_initLineIndex < lines.size()) {
            const QByteArray line = Win1251::encode(lines.at(m_initLineIndex));
            ++m_initLineIndex;
            m_link.sendText(line + '\r');
        } else {
            m_timerIni.stop();
        }
    }
}

void AdapterConnection::waitEcuBlock()
{
    m_link.sendText(QByteArrayLiteral("01 00 1\r"));
    m_timerIni.stop();
    m_poller.setPollCounter(0);
    m_link.lightLamp(SerialLink::Lamp::Port);
    m_link.lightLamp(SerialLink::Lamp::Adapter);
    m_link.dimLamp(SerialLink::Lamp::Ecu);
}

void AdapterConnection::AnswerDispatcher()
{
    // The answer to a trouble-code request is the reader's: NO DATA there means no codes,
    // and no answer of it ends the trip.
    if (m_codes.expectsAnswer()) {
        m_codes.answerReceived(m_framing.lastAnswerLines());
        return;
    }
    QByteArray& answer = m_framing.lastAnswer();
    // A lone prompt (after noise, or a NUL the framing dropped) answers nothing.
    if (answer.trimmed().isEmpty())
        return;
    const bool polling = m_state == LinkState::Polling;
    // NO DATA or an error word to the protocol question or to a request for several PIDs says
    // the car or the adapter does not take them: the cycle goes on with one PID a request and
    // the trip runs on. Only the adapter's own failures stay error answers.
    if (polling && m_poller.awaitsMultiPidAnswer() && !adapterFailed(answer)) {
        m_poller.handleMultiPidAnswer(m_framing.lastAnswerLines(), answer);
        answer.clear();
        return;
    }
    // While polling, NO DATA is the ECU's "nothing for this request": the cycle decides.
    if (errorWord(answer, !polling)) {
        answerEndsConnection(answer);
    } else if (m_state == LinkState::WaitAdapter && answer.contains("ELM")) {
        m_state = LinkState::SetProtocol;
        m_initLineIndex = 0;
        answer.clear();
        enableTimerIni();
    } else if (m_state == LinkState::SetProtocol &&
               (answer.contains("AT DP") || answer.contains("AT SP"))) {
        m_state = LinkState::WaitEcu;
        answer.clear();
    } else if ((m_state == LinkState::SetProtocol || m_state == LinkState::WaitEcu) &&
               probeAnswered(answer)) {
        startPolling();
    } else if (polling) {
        switch (m_poller.handlePolling(answer, m_framing.lastAnswerLines())) {
        case PidPoller::Outcome::Handled:
            break;
        case PidPoller::Outcome::NotUnderstood:
        case PidPoller::Outcome::EcuGone:
            answerEndsConnection(answer);
            break;
        }
    } else if (notUnderstood(answer)) {
        answerEndsConnection(answer);
    } else {
        m_poller.handleOutsidePolling(answer);
    }
}

bool AdapterConnection::errorWord(const QByteArray& answer, bool noData)
{
    static const QRegularExpression kErrorCode(QStringLiteral("ERR[0-9A-F]{2}"));
    return answer.contains("RESET") || answer.contains("UNABLE TO CONNECT") ||
           (noData && answer.contains("NO DATA")) || answer.contains("STOP") ||
           answer.contains("ERROR") || answer.contains("BUFFER FULL") ||
           kErrorCode.match(QLatin1StringView(answer)).hasMatch();
}

bool AdapterConnection::probeAnswered(const QByteArray& answer) const
{
    if (answer.contains("41 00") || answer.contains("7F ") ||
        (answer.contains("BUS INIT:") && answer.contains("OK")))
        return true;
    // Without blanks, with headers, in small letters.
    return ObdAnswer::read(m_framing.lastAnswerLines(), m_link.lastText().trimmed(),
                           {PidTable::kSupportedPids})
        .carries(PidTable::kSupportedPids);
}

bool AdapterConnection::notUnderstood(const QByteArray& answer) const
{
    // Only the answer to the request the state waits for: an answer left over from an
    // earlier request (another echo, none at all) is passed over and the wait goes on.
    const QByteArray request = m_link.lastText().trimmed().toLower();
    const bool probe = m_state == LinkState::WaitEcu && request == "01 00 1";
    const bool reset = m_state == LinkState::WaitAdapter && request == "atz";
    if (!probe && !reset)
        return false;
    return answer.toLower().contains(request) || answer.trimmed() == "?";
}

void AdapterConnection::answerEndsConnection(const QByteArray& answer)
{
    const QByteArray request = m_link.lastText().trimmed();
    QByteArray shown = answer.startsWith(request) ? answer.mid(request.size()) : answer;
    shown = shown.simplified();
    if (shown.size() > 60)
        shown = shown.left(57) + "...";
    m_errors.raise(kAnswerCondition,
                   tr("The adapter answered \"%1\" to \"%2\"; the connection starts again.")
                       .arg(Win1251::decode(shown), Win1251::decode(request)));
    if (m_trace.isEnabled())
        m_trace.writeLine(
            Win1251::encode(QStringLiteral(":Ответ \"%1\" на \"%2\": связь заново")
                                .arg(Win1251::decode(shown), Win1251::decode(request))));
    m_quality.errorAnswer();
    handleErrorAnswer(answer.contains("UNABLE TO CONNECT"));
}

bool AdapterConnection::adapterFailed(const QByteArray& answer)
{
    return answer.contains("RESET") || answer.contains("UNABLE TO CONNECT") ||
           answer.contains("STOP");
}

void AdapterConnection::handleErrorAnswer(bool timerFirst)
{
    leavePolling();
    m_state = LinkState::Reconnect;
    if (timerFirst)
        enableTimerIni();
    endRunningTrip();
    enableTimerIni();
}

void AdapterConnection::leavePolling()
{
    m_codes.pollingLeft();
    m_trip.pollingStopped();
}

void AdapterConnection::endRunningTrip()
{
    m_continueTrip = false;
    if (m_trip.tripActive() && m_trip.fuelUsed() > 0.0) {
        m_trip.endTrip();
        m_trip.setTripActive(false);
    }
}

void AdapterConnection::suspend()
{
    // The port stays open; answers that still come are no longer read.
    leavePolling();
    m_state = LinkState::Reconnect;
    endRunningTrip();
}

void AdapterConnection::enableTimerIni()
{
    // Enabling a running timer does not restart its period.
    if (!m_timerIni.isActive())
        m_timerIni.start();
}

void AdapterConnection::stopTimers()
{
    m_timerIni.stop();
    m_answerWatchdog.stop();
    m_pauseTimer.stop();
    m_pausing = false;
}

int AdapterConnection::answerTimeoutMs() const
{
    switch (m_state) {
    case LinkState::Reconnect:
        break;
    case LinkState::WaitAdapter:
        return m_timeouts.waitAdapterMs;
    case LinkState::SetProtocol:
        return m_timeouts.setProtocolMs;
    case LinkState::WaitEcu:
        return m_timeouts.waitEcuMs;
    case LinkState::Polling:
        return m_timeouts.pollingMs;
    }
    return 0;
}

void AdapterConnection::armAnswerWatchdog()
{
    m_lastActivity = m_clock.tick();
    m_watching = m_state != LinkState::Reconnect;
    if (m_watching && !m_answerWatchdog.isActive())
        m_answerWatchdog.start();
}

void AdapterConnection::AnswerWatchdogTimer()
{
    if (!m_watching || m_state == LinkState::Reconnect || !m_link.isOpen()) {
        m_answerWatchdog.stop();
        return;
    }
    if (m_clock.tick().msSince(m_lastActivity) < quint32(answerTimeoutMs()))
        return;
    // The event loop may have been held (a slow host, a blocking pause): read what waits at
    // the port before deciding the adapter is gone.
    const Tick lastActivity = m_lastActivity;
    const quint64 before = m_link.bytesRead();
    m_link.pollDevice();
    if (m_lastActivity != lastActivity)
        return; // an answer came
    if (m_link.bytesRead() != before) {
        armAnswerWatchdog(); // the adapter is talking; its answer is not complete yet
        return;
    }
    // Nothing came back for the last request: the connection starts again from the reset.
    reconnectContinuingTrip();
}

void AdapterConnection::reconnectContinuingTrip()
{
    // Unlike an error answer, a stall or a lost Wi-Fi connection says nothing about the car:
    // the trip goes on once polling is back, as one record with one warm-up allowance.
    m_watching = false;
    const bool wasPolling = m_state == LinkState::Polling;
    leavePolling();
    m_state = LinkState::Reconnect;
    if (wasPolling && m_trip.tripActive() && !m_continueTrip) {
        m_continueTrip = true;
        m_stallTick = m_clock.tick();
    }
    enableTimerIni();
}

void AdapterConnection::onDeviceFailed(const QString& reason)
{
    if (m_settings.linkPort().isNetwork()) {
        // The device's words name the address and what to check. The port is closed; the
        // pause and the reopening follow as after a stall.
        m_errors.raise(kPortCondition, reason);
        reconnectContinuingTrip();
        return;
    }
    m_errors.raise(kPortCondition, tr("Serial port %1 stopped working (%2); it is opened again as "
                                      "soon as it is back.")
                                       .arg(m_link.deviceName(), reason));
    // The port was closed by the link. Handled like an error answer, so the link comes back
    // by itself once the device returns.
    handleErrorAnswer(false);
}

void AdapterConnection::readSupportedPids()
{
    // The probe's answer (or a custom line's "41 00"): every control unit's bitmap counts, so
    // a PID is asked when any unit that answers reports it. No bitmap: every PID is asked.
    const ObdAnswer probe = ObdAnswer::read(
        m_framing.lastAnswerLines(), m_link.lastText().trimmed(), {PidTable::kSupportedPids});
    const QList<quint32> maps = probe.values(PidTable::kSupportedPids);
    std::optional<quint32> bitmap;
    for (quint32 map : maps)
        bitmap = bitmap.value_or(0) | map;
    m_poller.setSupportedPids(bitmap);
}

void AdapterConnection::pollingReady()
{
    if (m_errors.isRaised(kPortCondition) && m_settings.linkPort().isNetwork())
        m_errors.clear(kPortCondition,
                       tr("Connected to the adapter at %1.").arg(m_link.portText()));
    m_poller.showUnsupported();
    if (m_errors.isRaised(kAnswerCondition))
        m_errors.clear(kAnswerCondition);
    if (const QString missing = m_poller.missingSensorText(); !missing.isEmpty())
        m_errors.raise(kSensorCondition, missing);
    else if (m_errors.isRaised(kSensorCondition))
        m_errors.clear(kSensorCondition);
}

void AdapterConnection::startPolling()
{
    Q_EMIT pollingStarted();
    m_state = LinkState::Polling;
    readSupportedPids();
    m_poller.beginCycle(m_multiPidOnCan);
    m_framing.lastAnswer().clear();
    const bool continues = m_continueTrip && m_trip.tripActive() &&
                           m_clock.tick().msSince(m_stallTick) < kStallContinuesTripMs;
    if (continues) {
        m_continueTrip = false;
        m_trip.continueTrip();
        pollingReady();
        return;
    }
    // A stall that lasted too long: the trip so far is written before the new one starts.
    if (m_continueTrip)
        endRunningTrip();
    m_trip.startTrip();
    pollingReady();
}
