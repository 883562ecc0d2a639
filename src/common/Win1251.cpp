#include "Win1251.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace Win1251 {

namespace {
constexpr const char* kCodec = "windows-1251";

// Bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};

char16_t unicodeOf(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return kHighHalf[byte - 0x80];
    return char16_t(0x0410 + (byte - 0xC0));
}

char byteOf(char16_t c)
{
    if (c < 0x80)
        return char(c);
    if (c >= 0x0410 && c <= 0x044F)
        return char(0xC0 + (c - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (kHighHalf[i] == c)
            return char(0x80 + i);
    return '?';
}
} // namespace

QByteArray encodeByTable(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(byteOf(c.unicode()));
    return out;
}

QString decodeByTable(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out.append(QChar(unicodeOf(static_cast<unsigned char>(c))));
    return out;
}

// One codec a thread for the program's life: looking the code page up costs more than most
// texts it converts. The code page has one byte a character, so no call leaves state for the
// next; the state is reset all the same.
QByteArray encode(const QString& text)
{
    thread_local QStringEncoder encoder(kCodec);
    if (!encoder.isValid())
        return encodeByTable(text);
    encoder.resetState();
    return encoder.encode(text);
}

QString decode(const QByteArray& bytes)
{
    thread_local QStringDecoder decoder(kCodec);
    if (!decoder.isValid())
        return decodeByTable(bytes);
    decoder.resetState();
    return decoder.decode(bytes);
}

QByteArray encodeLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += encode(line);
        out += "\r\n";
    }
    return out;
}

} // namespace Win1251
