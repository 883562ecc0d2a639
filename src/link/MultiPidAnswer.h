#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

#include <optional>
#include <utility>

// The answer to one mode-01 request for several PIDs on CAN ("01 0C 0D 0B 0F"), read as the
// adapter shows it without headers:
//  - a reply that fits one frame on a line of its own ("41 0C 1A F8 0D 32 "),
//  - a longer one as its byte count ("008") and numbered lines ("0: 41 0C 1A F8 0D 32 ",
//    "1: 0B 21 55 55 55 55 55 "), the padding after the announced length cut off,
//  - each control unit that answers with a reply of its own, in any order.
// Inside a reply each PID is followed by its data bytes, whose number the PID fixes. A PID is
// taken from the first reply that carries it whole. Whatever does not read cleanly ends its
// reply (a PID not asked for, bytes missing, a line number out of turn, a word that is not a
// hex byte), so one PID's bytes are never read as another's; what came before it counts.
//
// The lines may also run together, as in a trace, where the line ends are dropped: the echo
// is known and cut off, a byte count runs into the first line number ("0080:") and a reply
// into the next ("... 0B 21 41 0D ..."), where 41 cannot be a PID asked for.
class MultiPidAnswer
{
public:
    // The data bytes a PID of the cycle carries: 0C and 10 two, 0D, 0B, 0F and 05 one;
    // 0 for any other.
    static int dataBytes(quint8 pid);

    // lines: the answer's lines without their ends; echo: the request as sent, without its
    // CR; pids: the PIDs asked for.
    static MultiPidAnswer read(const QByteArrayList& lines, const QByteArray& echo,
                               const QList<quint8>& pids);

    // A PID's data bytes as one big-endian number, or nothing when no reply carried it.
    std::optional<quint32> value(quint8 pid) const;
    bool isEmpty() const { return m_values.isEmpty(); }
    qsizetype size() const { return m_values.size(); }

private:
    void take(quint8 pid, quint32 value);

    QList<std::pair<quint8, quint32>> m_values;
};
