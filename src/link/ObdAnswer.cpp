#include "link/ObdAnswer.h"

#include "link/PidTable.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Without headers the first line of a long reply shows 6 bytes, each further line 7.
constexpr int kFirstLineBytes = 6;
constexpr int kNextLineBytes = 7;
constexpr quint8 kNegativeReply = 0x7F;
// The engine's replies: CAN 11-bit 7E8, CAN 29-bit 18 DA F1 10, K-line source 10.
constexpr int kEngineCan11 = 0x7E8;
constexpr quint8 kEngineAddress = 0x10;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isHex(QByteArrayView token)
{
    for (char c : token) {
        if (hexDigit(c) < 0)
            return false;
    }
    return !token.isEmpty();
}

int hexValue(QByteArrayView token)
{
    int value = 0;
    for (char c : token)
        value = value * 16 + hexDigit(c);
    return value;
}

bool isByte(const QByteArray& w)
{
    return w.size() == 2 && isHex(w);
}

bool isLineNumber(const QByteArray& w)
{
    return w.size() == 2 && w.endsWith(':') && isHex(w.left(1));
}

void appendPairs(QByteArrayList& out, QByteArrayView hex)
{
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        out << hex.sliced(i, 2).toByteArray();
    if (hex.size() % 2 != 0)
        out << hex.last(1).toByteArray(); // half a byte: breaks the reply there
}

// The words of a line, the blank-less forms cut into bytes: "410C0B6C" into its bytes,
// "7E804410C0B6C" into its 11-bit header and bytes, "0:410C1AF8" into its line number and
// bytes, and a byte count that ran into the line number after it ("0080:") split again.
QByteArrayList words(const QByteArray& line)
{
    QByteArrayList out;
    const QByteArrayList raw = line.simplified().split(' ');
    for (const QByteArray& w : raw) {
        if (w.isEmpty())
            continue;
        if (w.size() == 5 && w.endsWith(':') && isHex(w.left(4))) {
            out << w.left(3) << w.mid(3);
        } else if (w.size() > 3 && w.at(1) == ':' && isHex(w.left(1)) && isHex(w.mid(2))) {
            out << w.left(2);
            appendPairs(out, QByteArrayView(w).sliced(2));
        } else if (w.size() > 3 && raw.size() == 1 && isHex(w)) {
            // A line of data without blanks: an odd number of digits begins with a CAN
            // 11-bit header.
            if (w.size() % 2 != 0) {
                out << w.left(3);
                appendPairs(out, QByteArrayView(w).sliced(3));
            } else {
                appendPairs(out, w);
            }
        } else {
            out << w;
        }
    }
    return out;
}

// One reply of one control unit: its bytes from the service byte on, for a long reply its
// announced length, and whether the engine sent it.
struct Reply
{
    QByteArray bytes;
    int length = -1;
    bool engine = false;
};

// Cuts the replies out of the answer's words, line by line.
class ReplyReader
{
public:
    void line(const QByteArray& text)
    {
        const QByteArrayList ws = words(text);
        if (ws.isEmpty())
            return;
        if (headered(ws)) {
            close();
            m_state = State::None;
            return;
        }
        for (qsizetype i = 0; i < ws.size(); ++i) {
            const QByteArray& w = ws.at(i);
            // A byte count stands first on its line, or runs into the first line number.
            const bool count = w.size() == 3 && isHex(w) &&
                               (i == 0 || (i + 1 < ws.size() && ws.at(i + 1) == "0:"));
            word(w, count);
        }
        // A line ends a one-frame reply; a long reply goes on with its next numbered line.
        if (m_state == State::Single)
            close();
        else if (m_state == State::Frame)
            m_state = State::BetweenFrames;
        else if (m_state == State::Skip)
            m_state = State::None;
    }

    QList<Reply> replies()
    {
        close();
        // The engine's replies first, each group in the order received.
        std::stable_sort(m_replies.begin(), m_replies.end(),
                         [](const Reply& a, const Reply& b) { return a.engine && !b.engine; });
        return m_replies;
    }

private:
    enum class State
    {
        None,
        Single,        // bytes of a one-frame reply
        Frame,         // bytes of a numbered line of a long reply
        BetweenFrames, // a long reply awaits its next numbered line
        Skip           // the rest of a damaged line
    };

    // A line with headers: CAN frames (11-bit or 29-bit, a frame byte after the header) or a
    // K-line message (three header bytes). False when the line has no header.
    bool headered(const QByteArrayList& ws)
    {
        const bool can11 = ws.size() >= 2 && ws.at(0).size() == 3 && isHex(ws.at(0)) &&
                           !isLineNumber(ws.at(1)) && ws.at(1) != "0:";
        const bool can29 = ws.size() >= 5 && isByte(ws.at(0)) && hexValue(ws.at(0)) == 0x18 &&
                           ws.at(1) == "DA" && ws.at(2) == "F1" && isByte(ws.at(3));
        if (can11 || can29) {
            canFrames(ws);
            return true;
        }
        if (ws.size() >= 4 && isByte(ws.at(0)) && isByte(ws.at(1)) && isByte(ws.at(2))) {
            const int format = hexValue(ws.at(0));
            const int target = hexValue(ws.at(1));
            // J1850 and ISO 9141: priority, 6B, source. KWP: format with the length, F1,
            // source.
            if (target == 0x6B || ((format & 0xC0) == 0x80 && target == 0xF1)) {
                Reply reply;
                reply.engine = hexValue(ws.at(2)) == kEngineAddress;
                for (qsizetype i = 3; i < ws.size() && isByte(ws.at(i)); ++i)
                    reply.bytes.append(char(hexValue(ws.at(i))));
                m_replies.append(reply);
                return true;
            }
        }
        return false;
    }

    // The frames of a CAN line with headers; frames that ran together (a trace) are found by
    // their headers, and what follows a frame's length is padding.
    void canFrames(const QByteArrayList& ws)
    {
        qsizetype i = 0;
        while (i < ws.size()) {
            int source = -1;
            bool engine = false;
            if (ws.at(i).size() == 3 && isHex(ws.at(i))) {
                source = hexValue(ws.at(i));
                engine = source == kEngineCan11;
                i += 1;
            } else if (i + 4 < ws.size() && ws.at(i) == "18" && ws.at(i + 1) == "DA" &&
                       ws.at(i + 2) == "F1" && isByte(ws.at(i + 3))) {
                source = 0x18DAF100 | hexValue(ws.at(i + 3));
                engine = hexValue(ws.at(i + 3)) == kEngineAddress;
                i += 4;
            } else {
                ++i; // padding, or a word of the adapter's
                continue;
            }
            if (i >= ws.size() || !isByte(ws.at(i)))
                continue;
            const int pci = hexValue(ws.at(i++));
            int take = 0;
            Reply* reply = nullptr;
            switch (pci >> 4) {
            case 0: // a single frame: its length
                m_replies.append(Reply{{}, -1, engine});
                reply = &m_replies.last();
                take = pci & 0xF;
                break;
            case 1: // a first frame: the whole reply's length, then 6 bytes
                if (i >= ws.size() || !isByte(ws.at(i)))
                    continue;
                m_replies.append(Reply{{}, (pci & 0xF) << 8 | hexValue(ws.at(i++)), engine});
                m_longBySource.insert(source, m_replies.size() - 1);
                reply = &m_replies.last();
                take = kFirstLineBytes;
                break;
            case 2: // a consecutive frame of the source's long reply
                if (const auto it = m_longBySource.constFind(source); it != m_longBySource.cend()) {
                    reply = &m_replies[*it];
                    take = kNextLineBytes;
                }
                break;
            default:
                break;
            }
            for (; reply && take > 0 && i < ws.size() && isByte(ws.at(i)); --take, ++i)
                reply->bytes.append(char(hexValue(ws.at(i))));
        }
    }

    void word(const QByteArray& w, bool count)
    {
        if (isLineNumber(w)) {
            numberedLine(hexValue(w.left(1)));
        } else if (count) {
            close();
            m_replies.append(Reply{{}, hexValue(w), false});
            m_state = State::BetweenFrames;
            m_nextLine = 0;
        } else if (isByte(w)) {
            byte(char(hexValue(w)));
        } else {
            // Not a hex byte: the adapter's words, an incomplete byte, noise. The reply so
            // far stands.
            close();
            m_state = State::Skip;
        }
    }

    void numberedLine(int number)
    {
        const bool inLongReply = m_state == State::Frame || m_state == State::BetweenFrames;
        if (!inLongReply || number != m_nextLine) {
            // A line missing or out of turn: the reply ends with what came in turn.
            close();
            m_state = State::Skip;
            return;
        }
        m_state = State::Frame;
        m_lineLeft = number == 0 ? kFirstLineBytes : kNextLineBytes;
        m_nextLine = (m_nextLine + 1) & 0xF;
    }

    void byte(char b)
    {
        switch (m_state) {
        case State::Skip:
            return;
        case State::Frame:
            if (m_lineLeft > 0) {
                m_replies.last().bytes.append(b);
                --m_lineLeft;
                return;
            }
            // More bytes than a numbered line holds: lines that ran together, the long reply
            // is over and another begins.
            close();
            break;
        case State::BetweenFrames:
            close();
            break;
        case State::None:
        case State::Single:
            break;
        }
        if (m_state != State::Single) {
            m_replies.append(Reply{});
            m_state = State::Single;
        }
        m_replies.last().bytes.append(b);
    }

    void close()
    {
        if (m_state != State::Skip)
            m_state = State::None;
    }

    QList<Reply> m_replies;
    QHash<int, qsizetype> m_longBySource;
    State m_state = State::None;
    int m_nextLine = 0;
    int m_lineLeft = 0;
};

// The first line without the echo: the request as sent, or the echo of a request for one
// PID in mode 01 or 21 ("01 0C", "01 0C 1" with fast polling) that ran into the reply.
QByteArray withoutEcho(const QByteArray& line, const QByteArray& echo)
{
    if (!echo.isEmpty() && line.startsWith(echo.toUpper()))
        return line.mid(echo.size());
    static const QRegularExpression kOnePidEcho(QStringLiteral("^[02]1 [0-9A-F]{2}( 1(?! ))?"));
    const QRegularExpressionMatch m = kOnePidEcho.match(QLatin1StringView(line));
    return m.hasMatch() ? line.mid(m.capturedLength()) : line;
}

} // namespace

int ObdAnswer::dataBytes(quint8 pid)
{
    if (pid == PidTable::kSupportedPids)
        return PidTable::kSupportedPidsBytes;
    const PidTable::Row* row = PidTable::find(pid);
    return row ? row->dataBytes : 0;
}

ObdAnswer ObdAnswer::read(const QByteArrayList& lines, const QByteArray& echo,
                          const QList<quint8>& pids, quint8 reply)
{
    ReplyReader reader;
    bool first = true;
    for (const QByteArray& line : lines) {
        const QByteArray upper = line.toUpper();
        reader.line(first ? withoutEcho(upper, echo) : upper);
        first = false;
    }

    ObdAnswer answer;
    for (const Reply& r : reader.replies()) {
        const QByteArray bytes = r.length >= 0 ? r.bytes.left(r.length) : r.bytes;
        if (!bytes.isEmpty() && quint8(bytes.front()) == kNegativeReply)
            answer.m_negative = true;
        qsizetype at = 0;
        bool inReply = false;
        while (at < bytes.size()) {
            const quint8 b = quint8(bytes[at]);
            if (b == reply) {
                // A reply begins (one that ran into the one before, when inReply).
                inReply = true;
                ++at;
                continue;
            }
            if (!inReply || !pids.contains(b))
                break; // damaged, or not a reply to this request: the rest is not read
            if (!answer.m_carried.contains(b))
                answer.m_carried.append(b);
            const int size = dataBytes(b);
            if (size == 0 || at + 1 + size > bytes.size())
                break;
            quint32 value = 0;
            for (int i = 1; i <= size; ++i)
                value = value << 8 | quint8(bytes[at + i]);
            answer.m_values.append({b, value});
            at += 1 + size;
        }
    }
    return answer;
}

std::optional<quint32> ObdAnswer::value(quint8 pid) const
{
    for (const Value& v : m_values) {
        if (v.pid == pid)
            return v.value;
    }
    return std::nullopt;
}

QList<quint32> ObdAnswer::values(quint8 pid) const
{
    QList<quint32> out;
    for (const Value& v : m_values) {
        if (v.pid == pid)
            out << v.value;
    }
    return out;
}

qsizetype ObdAnswer::size() const
{
    QList<quint8> distinct;
    for (const Value& v : m_values) {
        if (!distinct.contains(v.pid))
            distinct << v.pid;
    }
    return distinct.size();
}
