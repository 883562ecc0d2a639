#include "link/MultiPidCycle.h"

namespace {

constexpr int kPollPeriod = 31;
constexpr QByteArrayView kProtocolEcho = "AT DPN";

} // namespace

std::optional<int> MultiPidCycle::protocolNumber(const QByteArray& answer)
{
    QByteArray text = answer.trimmed();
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
    QList<quint8> pids{0x0C, 0x0D, quint8(map ? 0x0B : 0x10)};
    const int next = (pollCounter + 1) % kPollPeriod;
    if (next == 0)
        pids << 0x0F;
    else if (next == (map ? 15 : 30))
        pids << 0x05;
    return pids;
}

QByteArray MultiPidCycle::request(const QList<quint8>& pids)
{
    QByteArray text = QByteArrayLiteral("01");
    for (quint8 pid : pids)
        text += ' ' + QByteArray::number(pid, 16).rightJustified(2, '0').toUpper();
    return text + '\r';
}

void MultiPidCycle::protocolAnswered(const QByteArray& answer)
{
    const std::optional<int> protocol = protocolNumber(answer);
    m_mode = protocol && isCan(*protocol) ? Mode::Multi : Mode::FellBack;
}
