/*
 * Builds the multi-PID requests and reads the protocol answer. protocolAnswered switches the mode
 * that begin set, using protocolNumber and isCan.
 */
#include "link/MultiPidCycle.h"

#include "link/PidTable.h"

namespace {

constexpr QByteArrayView kProtocolEcho = "AT DPN";

quint8 pidOf(PidTable::Reading reading)
{
    return PidTable::row(reading).pid;
}

} // namespace

std::optional<int> MultiPidCycle::protocolNumber(const QByteArray& answer)
{
    QByteArray text = answer.trimmed();
    // "AT DPN A6" is trimmed to "A6", then to "6", which gives 6.
    if (text.startsWith(kProtocolEcho))
        text = text.mid(kProtocolEcho.size()).trimmed();
    // "A" when the adapter found the protocol itself.
    if (text.size() == 2 && text.front() == 'A')
        text = text.mid(1);
    if (text.size() != 1)
        return std::nullopt;
    const char c = text.front();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

QList<quint8> MultiPidCycle::passPids(int pollCounter, bool map)
{
    using PidTable::Reading;
    QList<quint8> pids{pidOf(Reading::EngineSpeed), pidOf(Reading::VehicleSpeed),
                       pidOf(map ? Reading::ManifoldPressure : Reading::AirFlow)};
    // The pass decides by the counter value it moves to. When pollCounter is kPollPeriod - 1, next
    // is 0, so the intake air joins.
    const int next = (pollCounter + 1) % PidTable::kPollPeriod;
    if (next == 0)
        pids << pidOf(Reading::IntakeAir);
    else if (next == PidTable::coolantPass(map))
        pids << pidOf(Reading::Coolant);
    return pids;
}

QByteArray MultiPidCycle::request(const QList<quint8>& pids)
{
    QByteArray text = QByteArrayLiteral("01");
    for (quint8 pid : pids)
        text += QByteArray::number(pid, 16).rightJustified(2, '0').toUpper();
    return text + '\r';
}

void MultiPidCycle::protocolAnswered(const QByteArray& answer)
{
    const std::optional<int> protocol = protocolNumber(answer);
    // An unreadable answer falls back just as a non-CAN protocol does: "6" gives Multi, while "3"
    // or garbage gives FellBack.
    m_mode = protocol && isCan(*protocol) ? Mode::Multi : Mode::FellBack;
}
