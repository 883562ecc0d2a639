#pragma once

#include "display/readouts/Readouts.h"
#include "link/LiveReadings.h"
#include "link/MultiPidCycle.h"
#include "link/PidTable.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class DisplayState;
class SerialLink;
class SettingsState;
class TripHooks;

// The reading cycle: each answer is decoded into the live readings, shown, handed to the trip
// computer where it needs it, and followed by exactly one request. No timer paces it. A
// reading the answer lacks (NO DATA, bytes missing) keeps its last value and the cycle goes on;
// the PIDs the ECU does not report are not asked. An answer that is not understood is handed
// back to the connection, which starts again.
class PidPoller : public QObject
{
    Q_OBJECT

public:
    // What became of an answer while polling.
    enum class Outcome
    {
        // Decoded (or its reading is missing) and the next request is out.
        Handled,
        // Not an answer to the request out: the adapter is not understood.
        NotUnderstood,
        // NO DATA to kNoDataLimit requests in a row: the engine is off or the ECU gone.
        EcuGone
    };

    // An isolated NO DATA is a missing reading; this many in a row end polling.
    static constexpr int kNoDataLimit = 5;

    PidPoller(SerialLink& link, LiveReadings& readings, TripHooks& trip, SettingsState& settings,
              DisplayState& display, Clock& clock, QObject* parent = nullptr);

    // "01 " or "21 ", the PID, " 1" with fast polling, CR.
    QByteArray pidRequest(const QByteArray& pid) const;
    void sendPid(const QByteArray& pid);

    // The ECU's bitmap of its PIDs 01 to 20 (the probe's answer, bit 31 is PID 01); nothing
    // when the probe's answer held none, and every PID is asked then.
    void setSupportedPids(std::optional<quint32> bitmap) { m_supported = bitmap; }
    bool supports(quint8 pid) const;
    // The readings the car does not report show "--".
    void showUnsupported();
    // When the chosen fuel method's sensor is not reported by the car: what to tell the user.
    QString missingSensorText() const;

    // Polling begins: the first request, "0F"; with several PIDs a request allowed, the
    // adapter is asked for its protocol first, and "0F" follows its answer.
    void beginCycle(bool multiPidOnCan);

    // In Polling: the answer to the request out, read as ELM327 data (lines: the answer's
    // lines). NO DATA is a missing reading and the cycle goes on.
    Outcome handlePolling(QByteArray& lastAnswer, const QByteArrayList& lines);
    // Elsewhere: only the voltage.
    void handleOutsidePolling(QByteArray& lastAnswer);

    // The request out is the protocol question or asks for several PIDs: its answer, NO DATA
    // and error words included, is read by handleMultiPidAnswer.
    bool awaitsMultiPidAnswer() const { return m_awaiting != Awaiting::OnePid; }
    // lines: the answer's lines (AnswerFraming::lastAnswerLines), text: the answer as one text.
    void handleMultiPidAnswer(const QByteArrayList& lines, const QByteArray& text);
    const MultiPidCycle& multiPidCycle() const { return m_multi; }

    // A pause of the cycle (for the trouble codes): the next request the cycle would send is
    // kept instead, and cyclePaused() says that the exchange before it is finished.
    void holdNextRequest() { m_holdNext = true; }
    // Sends the kept request: the cycle goes on where it paused.
    void resumeCycle();
    // Forgets the pause and the kept request (the link left polling).
    void dropHeldRequest();

    int pollCounter() const { return m_pollCounter; }
    void setPollCounter(int value) { m_pollCounter = value; }
    LiveReadings& readings() { return m_readings; }
    const LiveReadings& readings() const { return m_readings; }
    quint64 requestsSent() const { return m_requests; }
    // Readings missing from answers (NO DATA, a refusal, bytes missing) since the start.
    quint64 missingReadings() const { return m_missing; }

Q_SIGNALS:
    // A new engine speed is stored; the needle moves from the previous one.
    void engineSpeedDecoded();
    // The cycle reached its next request and keeps it (see holdNextRequest).
    void cyclePaused();

private:
    enum class Awaiting
    {
        OnePid,
        Protocol,
        // "AT E0" or "AT S0", before the first request for several PIDs.
        Setting,
        MultiPid
    };

    // A reading of the table, its raw value or nothing when missing, and the next request.
    void handleReading(const PidTable::Row& row, std::optional<quint32> raw);
    void decodeVoltage(QByteArray& answer, bool polling);
    // What each reading does once its number is read, whichever way it was asked for.
    void applyEngineSpeed(qint32 raw);
    int applyVehicleSpeed(qint32 raw);
    void applyIntakeAir(qint32 raw);
    void applyCoolant(qint32 raw);
    void advancePollCounter();
    void protocolAnswered(const QByteArray& text);
    void settingAnswered(const QByteArray& text);
    // The voltage's answer: with the echo or, once "AT E0" is acknowledged, without.
    bool isVoltageAnswer(const QByteArray& answer) const;
    void decodeMultiPid(const QByteArrayList& lines);
    // The steps of one pass, each passing over a PID the car does not report: the first
    // request of a pass (engine speed, or the whole pass in one request), the voltage after
    // it, the speed, the fuel method's sensor, the temperature the period inserts.
    void startPass();
    void askVoltage();
    void requestVoltage();
    void askSpeed();
    void askFuelSensor();
    void askAfterFuelSensor(bool mapSensor);
    void askInserted(quint8 pid);
    void askPid(quint8 pid);
    bool mapMethod() const;
    bool multiPidUsable() const;
    void request(const QByteArray& text, Awaiting awaiting = Awaiting::OnePid);

    SerialLink& m_link;
    LiveReadings& m_readings;
    TripHooks& m_trip;
    SettingsState& m_settings;
    Readouts m_readouts;
    Clock& m_clock;
    int m_pollCounter = 0;
    quint64 m_requests = 0;
    quint64 m_missing = 0;
    bool m_holdNext = false;
    QByteArray m_heldRequest;
    MultiPidCycle m_multi;
    Awaiting m_awaiting = Awaiting::OnePid;
    // The request for one PID that is out: its PID (none for the voltage) and its text.
    std::optional<quint8> m_pendingPid;
    QByteArray m_pendingEcho;
    int m_noDataRun = 0;
    // The last speed was missing: the fuel model waits for the next speed sample, whose
    // interval covers both passes.
    bool m_speedMissing = false;
    std::optional<quint32> m_supported;
    // Asking for several PIDs, the adapter is told to drop its echo and blanks: how many of
    // those commands it acknowledged, whether its echo is off, and whether the intake air
    // still joins the first pass (the one-PID cycle asks for it before its first pass).
    int m_settingsDone = 0;
    bool m_echoOff = false;
    bool m_intakeAirFirst = false;
    // The request out is that first pass: its intake air counts before the rest, as it would
    // have been read before the pass.
    bool m_intakeAirLeads = false;
    // The request for several PIDs that is out: its text (the echo) and its PIDs.
    QByteArray m_multiEcho;
    QList<quint8> m_multiPids;
};
