#include "link/AnswerFraming.h"

#include <algorithm>

bool AnswerFraming::receive(const QByteArray& batch)
{
    if (batch.isEmpty())
        return false;

    for (char c : batch) {
        if (static_cast<unsigned char>(c) >= 0x20)
            m_rxBuffer.append(c);
        else if ((c == '\r' || c == '\n') &&
                 (m_lineEnds.isEmpty() || m_lineEnds.last() != m_rxBuffer.size()))
            m_lineEnds.append(m_rxBuffer.size());
    }
    if (m_rxBuffer.size() > kMaxBuffer) {
        const qsizetype cut = m_rxBuffer.size() - kMaxBuffer;
        m_rxBuffer.remove(0, cut);
        m_lineEnds.removeIf([cut](qsizetype end) { return end <= cut; });
        for (qsizetype& end : m_lineEnds)
            end -= cut;
    }

    if (batch.back() != '>')
        return false;

    ++m_answers;
    // The buffer is empty before the answer is handled, so a handler that fails never glues
    // its answer to the next one.
    m_received.swap(m_rxBuffer);
    m_rxBuffer.clear();
    m_lastLineEnds.swap(m_lineEnds);
    m_lineEnds.clear();
    // The last character of the batch is the prompt and was kept.
    m_lastAnswer = m_received.left(m_received.size() - 1);
    return true;
}

QByteArrayList AnswerFraming::lastAnswerLines() const
{
    QByteArrayList lines;
    qsizetype start = 0;
    for (qsizetype end : m_lastLineEnds) {
        end = std::min(end, m_lastAnswer.size());
        if (end > start)
            lines << m_lastAnswer.mid(start, end - start);
        start = std::max(start, end);
    }
    if (start < m_lastAnswer.size())
        lines << m_lastAnswer.mid(start);
    return lines;
}
