#include "link/TroubleCodeAnswer.h"

#include <optional>

namespace {

constexpr quint8 kNegativeResponse = 0x7F;

// One reply of one unit, gathered from one line or from the frames of a long reply.
struct Message
{
    QString unit;
    QByteArray bytes;
    // A long reply's announced length (the rest of its last frame is padding); -1 otherwise.
    int length = -1;
    // The line number or frame sequence the next part must carry.
    int nextPart = 0;
    // CAN replies carry a count of codes; the older buses do not.
    bool counted = false;
};

std::optional<int> hexValue(const QByteArray& token)
{
    bool ok = false;
    const int value = token.toInt(&ok, 16);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool isHex(const QByteArray& token, qsizetype digits)
{
    if (token.size() != digits)
        return false;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// "0:" .. "F:", the line number of a long reply shown without headers.
std::optional<int> lineNumber(const QByteArray& token)
{
    if (token.size() == 2 && token.back() == ':' && isHex(token.left(1), 1))
        return hexValue(token.left(1));
    return std::nullopt;
}

QByteArray bytesOf(const QByteArrayList& tokens, qsizetype from)
{
    QByteArray out;
    for (qsizetype i = from; i < tokens.size(); ++i)
        out.append(char(*hexValue(tokens[i])));
    return out;
}

// A line the adapter wrote without blanks ("AT S0") as it would have written it with them:
// "0:4302..." as "0: 43 02 ...", "7E8064302..." as "7E8 06 43 02 ...", "43020133..." as
// "43 02 01 33 ...". Any other line is returned as it is.
QByteArray withBlanks(const QByteArray& text)
{
    if (text.contains(' ') || text.size() < 4)
        return text;
    QByteArray out;
    QByteArray rest = text;
    if (rest.size() > 2 && rest[1] == ':') {
        out = rest.left(2) + ' ';
        rest = rest.mid(2);
    }
    if (!isHex(rest, rest.size()))
        return text;
    qsizetype at = 0;
    if (out.isEmpty() && rest.size() % 2 == 1) {
        out = rest.left(3) + ' ';
        at = 3;
    }
    for (; at + 1 < rest.size(); at += 2)
        out += rest.mid(at, 2) + ' ';
    return out.trimmed();
}

class Reader
{
public:
    explicit Reader(quint8 service) : m_service(service) {}

    void line(const QByteArray& raw)
    {
        const QByteArray text = withBlanks(raw.trimmed().toUpper());
        if (text.isEmpty())
            return;
        const QByteArrayList tokens = text.split(' ');
        QByteArrayList words;
        for (const QByteArray& t : tokens) {
            if (!t.isEmpty())
                words << t;
        }
        if (!isDataLine(words)) {
            note(text);
            return;
        }
        if (const auto part = lineNumber(words.first())) {
            continueUnheaded(*part, bytesOf(words, 1));
        } else if (words.size() == 1 && words.first().size() == 3) {
            // The byte count of a long reply without headers; its numbered lines follow.
            m_open = int(m_messages.size());
            m_messages.append({nextUnitName(), {}, *hexValue(words.first()), 0, true});
        } else if (words.first().size() == 3 && words.size() >= 2) {
            canFrame(QString::fromLatin1(words.first()), bytesOf(words, 1));
        } else if (words.size() >= 5 && words[0] == "18" && words[1] == "DA") {
            canFrame(QString::fromLatin1(words.mid(0, 4).join(' ')), bytesOf(words, 4));
        } else {
            plainLine(bytesOf(words, 0));
        }
    }

    TroubleCodeAnswer result() const
    {
        TroubleCodeAnswer answer;
        const quint8 sid = m_service + 0x40;
        for (const Message& m : m_messages) {
            const QByteArray bytes = m.length >= 0 ? m.bytes.left(m.length) : m.bytes;
            if (bytes.isEmpty())
                continue;
            if (quint8(bytes[0]) == kNegativeResponse) {
                if (answer.failure.isEmpty())
                    answer.failure = QString::fromLatin1(bytes.toHex(' ').toUpper());
                continue;
            }
            if (quint8(bytes[0]) != sid)
                continue;
            TroubleCodeAnswer::Unit* unit = nullptr;
            for (TroubleCodeAnswer::Unit& u : answer.units) {
                if (u.name == m.unit)
                    unit = &u;
            }
            if (!unit) {
                answer.units.append({m.unit, {}});
                unit = &answer.units.last();
            }
            qsizetype at = 1;
            qsizetype count = (bytes.size() - 1) / 2;
            if (m.counted && bytes.size() >= 2) {
                count = std::min<qsizetype>(quint8(bytes[1]), (bytes.size() - 2) / 2);
                at = 2;
            }
            for (qsizetype i = 0; i < count; ++i, at += 2) {
                const quint16 raw = quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1]));
                // Zeros fill the unused places of a line on the older buses.
                if (raw != 0)
                    unit->codes.append(TroubleCode(raw));
            }
        }
        if (!answer.units.isEmpty())
            answer.outcome = TroubleCodeAnswer::Outcome::Answered;
        else if (m_noData && answer.failure.isEmpty())
            answer.outcome = TroubleCodeAnswer::Outcome::NoData;
        else if (answer.failure.isEmpty())
            answer.failure = m_adapterText;
        return answer;
    }

private:
    static bool isDataLine(const QByteArrayList& words)
    {
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QByteArray& w = words[i];
            const bool ok = (i == 0 && lineNumber(w)) || isHex(w, 2) || (i == 0 && isHex(w, 3));
            if (!ok)
                return false;
        }
        return true;
    }

    void note(const QByteArray& text)
    {
        if (text.contains("NO DATA")) {
            m_noData = true;
            return;
        }
        if (text.startsWith("SEARCHING") || (text.startsWith("BUS INIT") && text.endsWith("OK")))
            return;
        if (m_adapterText.isEmpty())
            m_adapterText = QString::fromLatin1(text);
    }

    QString nextUnitName() { return QString::number(++m_unheadedUnits); }

    void continueUnheaded(int part, const QByteArray& bytes)
    {
        if (m_open < 0)
            return;
        Message& m = m_messages[m_open];
        // A missing line leaves the reply short; what came before it still counts.
        if (part != m.nextPart) {
            m_open = -1;
            return;
        }
        m.bytes += bytes;
        m.nextPart = (m.nextPart + 1) & 0xF;
    }

    void canFrame(const QString& header, const QByteArray& frame)
    {
        if (frame.isEmpty())
            return;
        const int pci = quint8(frame[0]);
        switch (pci >> 4) {
        case 0: // a single frame: its length, then the data
            m_messages.append({header, frame.mid(1, pci & 0xF), -1, 0, true});
            break;
        case 1: // the first frame of a long reply: a 12-bit length, then the data
            if (frame.size() < 2)
                return;
            m_messages.append(
                {header, frame.mid(2), ((pci & 0xF) << 8) | quint8(frame[1]), 1, true});
            break;
        case 2: // a consecutive frame: its sequence number, then the data
            for (qsizetype i = m_messages.size() - 1; i >= 0; --i) {
                Message& m = m_messages[i];
                if (m.unit != header || m.length < 0)
                    continue;
                if ((pci & 0xF) == m.nextPart && m.bytes.size() < m.length) {
                    m.bytes += frame.mid(1);
                    m.nextPart = (m.nextPart + 1) & 0xF;
                }
                break;
            }
            break;
        default:
            break;
        }
    }

    void plainLine(const QByteArray& bytes)
    {
        const quint8 sid = m_service + 0x40;
        const quint8 first = quint8(bytes[0]);
        if (first == kNegativeResponse) {
            m_messages.append({QString(), bytes, -1, 0, false});
        } else if (first == sid) {
            // Without headers: a CAN reply has an odd number of bytes after the service byte
            // (the count, then two a code); an older bus always six.
            const bool counted = bytes.size() % 2 == 0;
            if (!counted) {
                // One unit's lines on an older bus cannot be told from another's: one unit.
                if (m_legacyUnit.isEmpty())
                    m_legacyUnit = nextUnitName();
                m_messages.append({m_legacyUnit, bytes, -1, 0, false});
            } else {
                m_messages.append({nextUnitName(), bytes, -1, 0, counted});
            }
        } else if (bytes.size() >= 5 &&
                   (quint8(bytes[3]) == sid || quint8(bytes[3]) == kNegativeResponse)) {
            // An older bus with headers: priority, receiver, sender, the data, a checksum.
            const QString sender = QString::fromLatin1(bytes.mid(2, 1).toHex().toUpper());
            m_messages.append({sender, bytes.mid(3, bytes.size() - 4), -1, 0, false});
        }
        // Anything else (the echo of the request) says nothing about codes.
    }

    quint8 m_service;
    QList<Message> m_messages;
    int m_open = -1;
    int m_unheadedUnits = 0;
    QString m_legacyUnit;
    bool m_noData = false;
    QString m_adapterText;
};

} // namespace

TroubleCodeAnswer TroubleCodeAnswer::decode(quint8 service, const QByteArrayList& lines)
{
    Reader reader(service);
    for (const QByteArray& line : lines)
        reader.line(line);
    return reader.result();
}

int TroubleCodeAnswer::codeCount() const
{
    int n = 0;
    for (const Unit& u : units)
        n += int(u.codes.size());
    return n;
}
