/*
 * Turns one received record into hostmon's printed line and writes such lines to a stream.
 * describe cuts the data block into a value field of the first 30 bytes, ended at its first zero,
 * and a caption after it, ended at its first zero. It decodes both as Win1251 and checks the block
 * against the export's layout, giving tab-separated text or compact JSON.
 */
#include "HostRecordText.h"

#include "common/Win1251.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {
constexpr int kValueField = 30;
}

namespace HostRecordText {

QString describe(const CopyDataRecord& record, bool json)
{
    const QByteArray& block = record.data;
    const qsizetype size = block.size();
    const QByteArray field = block.left(kValueField);
    const qsizetype valueEnd = field.indexOf('\0');
    const QByteArray value = valueEnd < 0 ? field : field.left(valueEnd);
    const QByteArray tail = block.mid(kValueField);
    const qsizetype captionEnd = tail.indexOf('\0');
    const QByteArray caption = captionEnd < 0 ? tail : tail.left(captionEnd);
    // The export's layout: a terminated value in its 30 bytes, the caption, one final zero.
    const bool wellFormed = size > kValueField && valueEnd >= 0 && captionEnd == tail.size() - 1;

    if (json) {
        const QJsonObject line{
            {QStringLiteral("dwData"), qint64(record.dwData)},
            {QStringLiteral("cbData"), qint64(size)},
            {QStringLiteral("value"), Win1251::decode(value)},
            {QStringLiteral("caption"), Win1251::decode(caption)},
            {QStringLiteral("wellFormed"), wellFormed},
        };
        // Compact JSON keeps each record on a single line.
        return QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
    }
    QString line = QStringLiteral("%1\t%2\t%3\t%4")
                       .arg(record.dwData)
                       .arg(size)
                       .arg(Win1251::decode(value), Win1251::decode(caption));
    if (!wellFormed)
        line += QStringLiteral("\tmalformed");
    return line;
}

void print(FILE* to, const QString& line)
{
    const QByteArray utf8 = line.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), to);
    std::fflush(to);
}

} // namespace HostRecordText
