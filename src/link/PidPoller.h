#pragma once

#include "display/readouts/Readouts.h"
#include "link/LiveReadings.h"
#include "link/MultiPidCycle.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QObject>

class Clock;
class DisplayState;
class SerialLink;
class SettingsState;
class TripHooks;

// The reading cycle: each recognised answer is decoded into the live readings, shown, handed
// to the trip computer where it needs it, and followed by exactly one request. No timer paces
// it; an answer that is not recognised stops it until the connection enters polling again.
class PidPoller : public QObject
{
    Q_OBJECT

public:
    enum class Reading
    {
        None,
        EngineSpeed,
        VehicleSpeed,
        ManifoldPressure,
        AirFlow,
        IntakeAir,
        Coolant,
        Voltage
    };

    PidPoller(SerialLink& link, LiveReadings& readings, TripHooks& trip, SettingsState& settings,
              DisplayState& display, Clock& clock, QObject* parent = nullptr);

    // Which reading an answer holds, by the first marker found in the fixed order.
    static Reading recognise(const QByteArray& answer);
    // The data bytes of a reading after the echo and header (8 characters, 9 with fast
    // polling, once the blanks are gone), limited to the reading's own size so that a second
    // control unit's reply is not read into the number.
    static QByteArray dataDigits(const QByteArray& answer, bool fastPolling, int dataBytes);

    // "01 " or "21 ", the PID, " 1" with fast polling, CR.
    QByteArray pidRequest(const QByteArray& pid) const;
    void sendPid(const QByteArray& pid);

    // Polling begins: the first request, "0F"; with several PIDs a request allowed, the
    // adapter is asked for its protocol first, and "0F" follows its answer.
    void beginCycle(bool multiPidOnCan);

    // In Polling: all seven recognitions. Elsewhere: only the voltage.
    void handlePolling(QByteArray& lastAnswer);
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
        MultiPid
    };

    void decodeEngineSpeed(QByteArray& answer);
    void decodeVehicleSpeed(QByteArray& answer);
    void decodeManifoldPressure(QByteArray& answer);
    void decodeAirFlow(QByteArray& answer);
    void decodeIntakeAir(QByteArray& answer);
    void decodeCoolant(QByteArray& answer);
    void decodeVoltage(QByteArray& answer, bool polling);
    // What each reading does once its number is read, whichever way it was asked for.
    void applyEngineSpeed(qint32 raw);
    int applyVehicleSpeed(qint32 raw);
    void applyIntakeAir(qint32 raw);
    void applyCoolant(qint32 raw);
    void advancePollCounter();
    void protocolAnswered(const QByteArray& text);
    void decodeMultiPid(const QByteArrayList& lines);
    // The first request of a pass: engine speed, or the whole pass in one request.
    void startPass();
    bool multiPidUsable() const;
    qint32 dataValue(const QByteArray& answer, int dataBytes) const;
    void request(const QByteArray& text, Awaiting awaiting = Awaiting::OnePid);

    SerialLink& m_link;
    LiveReadings& m_readings;
    TripHooks& m_trip;
    SettingsState& m_settings;
    Readouts m_readouts;
    Clock& m_clock;
    int m_pollCounter = 0;
    quint64 m_requests = 0;
    bool m_holdNext = false;
    QByteArray m_heldRequest;
    MultiPidCycle m_multi;
    Awaiting m_awaiting = Awaiting::OnePid;
    // The request for several PIDs that is out: its text (the echo) and its PIDs.
    QByteArray m_multiEcho;
    QList<quint8> m_multiPids;
};
