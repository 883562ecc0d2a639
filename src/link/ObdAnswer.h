#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

#include <optional>

// The ECU's answer to one OBD request (mode 01 or 21, one PID or several), read as ELM327
// adapters of every make show it:
//  - data bytes with or without blanks ("41 0C 0B 6C", "410C0B6C"), in capitals or not;
//  - with or without headers: CAN 11-bit ("7E8 04 41 0C 0B 6C 00 00 00", "7E804410C0B6C"),
//    CAN 29-bit ("18 DA F1 10 04 41 0C ..."), whose frame byte gives the length so that the
//    padding after it is never read, and the K-line buses ("48 6B 10 41 0C 0B 6C 2E", KWP
//    "83 F1 10 ..."), whose checksum byte after the data is not read either;
//  - a reply that fits one frame on a line of its own; a longer one as its byte count ("008")
//    and numbered lines ("0: 41 0C 1A F8 0D 32 ", "1: 0B 21 55 55 55 55 55 "), the padding
//    after the announced length cut off, or with headers as its first and consecutive frames;
//  - each control unit that answers with a reply of its own, in any order: the engine's reply
//    (7E8, 18DAF110, source 10 on the K-line) counts first, then the others in their order;
//  - negative responses ("7F 01 12"), the adapter's own words ("SEARCHING...",
//    "BUS INIT: ...OK") and empty lines, which carry no data and are passed over.
// Inside a reply each PID is followed by its data bytes, whose number the PID fixes. A PID is
// taken from the first reply that carries it whole. Whatever does not read cleanly ends its
// reply (a PID not asked for, bytes missing, an incomplete byte such as "000", a line number
// out of turn, a word that is not a hex byte), so one PID's bytes are never read as another's;
// what came before it counts. A PID named by a reply whose bytes are not all there is carried
// but has no value: that reading is missing.
//
// The lines may also run together, as in a trace, where the line ends are dropped: the echo
// is cut off, a byte count runs into the first line number ("0080:") and a reply into the
// next ("... 0B 21 41 0D ..."), where 41 cannot be a PID asked for.
class ObdAnswer
{
public:
    static constexpr quint8 kMode01Reply = 0x41;
    static constexpr quint8 kMode21Reply = 0x61;

    // The data bytes a PID carries (PidTable), 4 for the supported-PID bitmap 00; 0 for any
    // other.
    static int dataBytes(quint8 pid);

    // lines: the answer's lines without their ends; echo: the request as sent, without its
    // CR (an echo that differs, of a request for one PID, is recognised and cut off too);
    // pids: the PIDs that may be read; reply: the reply's service byte (41 or 61).
    static ObdAnswer read(const QByteArrayList& lines, const QByteArray& echo,
                          const QList<quint8>& pids, quint8 reply = kMode01Reply);

    // A PID's data bytes as one big-endian number, or nothing when no reply carried it whole.
    std::optional<quint32> value(quint8 pid) const;
    // Every control unit's whole value of a PID, in the order of value().
    QList<quint32> values(quint8 pid) const;
    // The PIDs named by a reply, whole or not, in the order found (the engine's first).
    const QList<quint8>& carried() const { return m_carried; }
    bool carries(quint8 pid) const { return m_carried.contains(pid); }
    // A control unit refused the request ("7F 01 12").
    bool negative() const { return m_negative; }
    bool isEmpty() const { return m_values.isEmpty(); }
    qsizetype size() const;

private:
    struct Value
    {
        quint8 pid;
        quint32 value;
    };

    QList<Value> m_values;
    QList<quint8> m_carried;
    bool m_negative = false;
};
