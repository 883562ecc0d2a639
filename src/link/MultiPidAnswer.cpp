#include "link/MultiPidAnswer.h"

namespace {

constexpr quint8 kReplyService = 0x41;
// Without headers the first line of a long reply shows 6 bytes, each further line 7.
constexpr int kFirstLineBytes = 6;
constexpr int kNextLineBytes = 7;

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

bool isHex(const QByteArray& token)
{
    for (char c : token) {
        if (hexDigit(c) < 0)
            return false;
    }
    return !token.isEmpty();
}

int hexValue(const QByteArray& token)
{
    int value = 0;
    for (char c : token)
        value = value * 16 + hexDigit(c);
    return value;
}

// The words of a line; a byte count that ran into the line number after it is split again.
QByteArrayList words(const QByteArray& line)
{
    QByteArrayList out;
    for (const QByteArray& w : line.simplified().split(' ')) {
        if (w.size() == 5 && w.endsWith(':') && isHex(w.left(4))) {
            out << w.left(3) << w.mid(3);
        } else if (!w.isEmpty()) {
            out << w;
        }
    }
    return out;
}

// One reply of one control unit: its bytes, and for a long reply its announced length.
struct Reply
{
    QByteArray bytes;
    int length = -1;
};

// Cuts the replies out of the answer's words, line by line.
class ReplyReader
{
public:
    void line(const QByteArray& text)
    {
        for (const QByteArray& w : words(text))
            word(w);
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

    void word(const QByteArray& w)
    {
        if (w.size() == 2 && w.endsWith(':') && isHex(w.left(1))) {
            numberedLine(hexValue(w.left(1)));
        } else if (w.size() == 3 && isHex(w)) {
            close();
            m_replies.append(Reply{{}, hexValue(w)});
            m_state = State::BetweenFrames;
            m_nextLine = 0;
        } else if (w.size() == 2 && isHex(w)) {
            byte(char(hexValue(w)));
        } else {
            // Not a hex byte: the adapter's words, noise. The reply so far stands.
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
    State m_state = State::None;
    int m_nextLine = 0;
    int m_lineLeft = 0;
};

} // namespace

int MultiPidAnswer::dataBytes(quint8 pid)
{
    switch (pid) {
    case 0x0C:
    case 0x10:
        return 2;
    case 0x0D:
    case 0x0B:
    case 0x0F:
    case 0x05:
        return 1;
    default:
        return 0;
    }
}

MultiPidAnswer MultiPidAnswer::read(const QByteArrayList& lines, const QByteArray& echo,
                                    const QList<quint8>& pids)
{
    ReplyReader reader;
    bool first = true;
    for (const QByteArray& line : lines) {
        // The echo is the request's; it may have run into the reply.
        const QByteArray text =
            first && !echo.isEmpty() && line.startsWith(echo) ? line.mid(echo.size()) : line;
        first = false;
        reader.line(text);
    }

    MultiPidAnswer answer;
    for (const Reply& reply : reader.replies()) {
        const QByteArray bytes = reply.length >= 0 ? reply.bytes.left(reply.length) : reply.bytes;
        qsizetype at = 0;
        bool inReply = false;
        while (at < bytes.size()) {
            const quint8 b = quint8(bytes[at]);
            if (b == kReplyService) {
                // A reply begins (one that ran into the one before, when inReply).
                inReply = true;
                ++at;
                continue;
            }
            const int size = dataBytes(b);
            if (!inReply || !pids.contains(b) || size == 0 || at + 1 + size > bytes.size())
                break; // damaged, or not a reply to this request: the rest is not read
            quint32 value = 0;
            for (int i = 1; i <= size; ++i)
                value = value << 8 | quint8(bytes[at + i]);
            answer.take(b, value);
            at += 1 + size;
        }
    }
    return answer;
}

void MultiPidAnswer::take(quint8 pid, quint32 value)
{
    for (const auto& [taken, v] : m_values) {
        if (taken == pid)
            return;
    }
    m_values.append({pid, value});
}

std::optional<quint32> MultiPidAnswer::value(quint8 pid) const
{
    for (const auto& [taken, v] : m_values) {
        if (taken == pid)
            return v;
    }
    return std::nullopt;
}
