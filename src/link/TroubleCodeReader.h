#pragma once

#include "link/LinkState.h"
#include "link/TroubleCodeAnswer.h"

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QString>

#include <array>

class PidPoller;
class SerialLink;

// Reads the trouble codes on demand while the link polls: the exchange under way is finished,
// the cycle's next request is kept back, the stored (03), pending (07) and permanent (0A)
// codes are asked for, and the kept request goes out, so the cycle goes on where it paused.
// The link stays in polling all the while and the trip runs on: the answers here are never
// error answers of the link (NO DATA only means that no unit has such codes).
//
// Clearing (04) is a request of its own that sends nothing until it is confirmed, since it
// resets the readiness monitors; the codes are read again after it.
class TroubleCodeReader : public QObject
{
    Q_OBJECT

public:
    enum class Kind
    {
        Stored,
        Pending,
        Permanent
    };
    static constexpr int kKinds = 3;
    // The service that asks for each kind, in the order they are asked for.
    static constexpr std::array<quint8, kKinds> kServices = {0x03, 0x07, 0x0A};
    static constexpr quint8 kClearService = 0x04;

    enum class Phase
    {
        Idle,
        Confirming, // clearing was asked for; nothing is sent before it is confirmed
        Pausing,    // waiting for the exchange under way to finish
        Clearing,
        Reading
    };

    struct Found
    {
        TroubleCode code;
        Kind kind;
        QString unit;
    };

    // state: the link's state as the connection keeps it.
    TroubleCodeReader(SerialLink& link, PidPoller& poller, const LinkState& state,
                      QObject* parent = nullptr);

    // Reads the codes. Only in polling; otherwise nothing is sent and the status says why.
    // Returns whether the read has begun.
    bool read();
    // Asks to clear the codes: returns whether a confirmation is now awaited (see
    // clearWarning in TroubleCodeText). Nothing is sent yet.
    bool requestClear();
    // The user confirmed: the codes are cleared and read again. Only after requestClear().
    bool confirmClear();
    void cancelClear();

    // For the connection: the answer that has come belongs to this reader's request.
    bool expectsAnswer() const
    {
        return (m_phase == Phase::Reading || m_phase == Phase::Clearing) &&
               m_state == LinkState::Polling;
    }
    void answerReceived(const QByteArrayList& lines);
    // For the connection: the link left polling; a read under way stops.
    void pollingLeft();

    Phase phase() const { return m_phase; }
    bool busy() const;
    // The codes of the latest read, kind by kind, unit by unit.
    QList<Found> codes() const;
    // The latest read's answer for one kind; readOf tells whether it came at all.
    const TroubleCodeAnswer& answer(Kind kind) const { return m_answers[int(kind)]; }
    bool readOf(Kind kind) const { return m_read[int(kind)]; }
    // What the latest read, clear or refusal came to, for the user.
    const QString& status() const { return m_status; }

Q_SIGNALS:
    // The phase, the codes or the status changed.
    void changed();

private:
    void begin(bool clearing);
    void onCyclePaused();
    void send(quint8 service);
    void refuse();
    void finish();

    SerialLink& m_link;
    PidPoller& m_poller;
    const LinkState& m_state;
    Phase m_phase = Phase::Idle;
    bool m_clearing = false;
    int m_step = 0;
    std::array<TroubleCodeAnswer, kKinds> m_answers;
    std::array<bool, kKinds> m_read{};
    TroubleCodeAnswer m_clearAnswer;
    QString m_status;
};
