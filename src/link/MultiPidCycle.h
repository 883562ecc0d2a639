#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// Whether the polling cycle asks for several PIDs a request, and which. Opt-in: when allowed,
// the adapter is asked for its protocol ("AT DPN") as polling begins, and only on CAN
// (ISO 15765-4, protocols 6 to 9) does the cycle ask for a whole pass at once: engine speed,
// speed, and manifold pressure or air flow, with the intake air and coolant temperatures in
// the passes where the one-PID cycle asks for them (the intake air joins the first pass too).
// Before the first such request the adapter is told to drop its echo and its blanks ("AT E0",
// "AT S0"), which the one-PID cycle never does. A refusal of such a request (NO DATA, an
// error, nothing readable) sends the cycle back to one PID a request until polling begins
// again.
class MultiPidCycle
{
public:
    enum class Mode
    {
        Off,            // one PID a request, as ever
        AskingProtocol, // "AT DPN" is out
        Multi,          // several PIDs a request
        FellBack        // not CAN, or a request refused: one PID a request
    };

    // The most PIDs one mode-01 request may carry.
    static constexpr int kMaxPids = 6;
    // The voltage, an adapter command that cannot join a request, is asked once per period of
    // the poll counter, after the pass that takes the counter to this value (so also right
    // after polling begins).
    static constexpr int kVoltagePass = 1;
    static constexpr const char* kProtocolRequest = "AT DPN\r";

    // The protocol number in the answer to "AT DPN" ("A6": automatic, found 6), echo and
    // all; nothing when the answer holds none.
    static std::optional<int> protocolNumber(const QByteArray& answer);
    static bool isCan(int protocol) { return protocol >= 6 && protocol <= 9; }

    // The PIDs of the pass that moves the poll counter on from pollCounter (period 31): 0C,
    // 0D, 0B (MAP) or 10 (MAF), and 0F when the counter comes back to 0, 05 when it comes to
    // 15 (MAP) or 30 (MAF).
    static QList<quint8> passPids(int pollCounter, bool map);
    // "010C0D0B" and CR, without blanks: the cycle has turned them off. No count of replies is
    // added with fast polling: an adapter that counts frames would cut a reply of several frames
    // short.
    static QByteArray request(const QList<quint8>& pids);

    // Polling begins; allowed: the option is on.
    void begin(bool allowed) { m_mode = allowed ? Mode::AskingProtocol : Mode::Off; }
    // The answer to "AT DPN" came.
    void protocolAnswered(const QByteArray& answer);
    // A request for several PIDs was refused.
    void refused() { m_mode = Mode::FellBack; }

    Mode mode() const { return m_mode; }
    bool multi() const { return m_mode == Mode::Multi; }

private:
    Mode m_mode = Mode::Off;
};
