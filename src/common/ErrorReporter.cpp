/*
 * Keeps two records: the set of messages now shown, which holds back repeats until they are
 * acknowledged, and a key-ordered map of lasting conditions. Each message, condition change and
 * notice is written to stderr before its signal is emitted.
 */
#include "common/ErrorReporter.h"

#include <cstdio>

namespace {

void toStderr(const QString& text)
{
    // The text is converted to the local 8-bit encoding, and the stream is flushed so the line
    // appears at once.
    std::fprintf(stderr, "tachora: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

ErrorReporter::ErrorReporter(QObject* parent) : QObject(parent) {}

void ErrorReporter::report(const QString& message)
{
    if (m_shown.contains(message))
        return;
    m_shown.insert(message);
    // Counts only messages that got through, not suppressed repeats.
    ++m_count;
    toStderr(message);
    Q_EMIT messageRaised(message);
}

void ErrorReporter::acknowledge(const QString& message)
{
    m_shown.remove(message);
}

QStringList ErrorReporter::shownMessages() const
{
    QStringList list(m_shown.cbegin(), m_shown.cend());
    list.sort();
    return list;
}

void ErrorReporter::raise(const QString& key, const QString& text)
{
    const auto it = m_conditions.constFind(key);
    // The same key with the same text gives no stderr line and no signal.
    if (it != m_conditions.cend() && *it == text)
        return;
    m_conditions.insert(key, text);
    toStderr(text);
    Q_EMIT conditionsChanged();
}

void ErrorReporter::clear(const QString& key, const QString& notice)
{
    // Clearing a key that was never raised does nothing at all: no line, no signal, and the notice
    // is dropped.
    if (m_conditions.remove(key) == 0)
        return;
    if (!notice.isEmpty())
        toStderr(notice);
    Q_EMIT conditionsChanged();
    if (!notice.isEmpty())
        Q_EMIT noticeGiven(notice);
}

void ErrorReporter::notify(const QString& notice)
{
    toStderr(notice);
    Q_EMIT noticeGiven(notice);
}
