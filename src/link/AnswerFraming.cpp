#include "link/AnswerFraming.h"

bool AnswerFraming::receive(const QByteArray& batch)
{
    if (batch.isEmpty())
        return false;

    for (char c : batch) {
        if (static_cast<unsigned char>(c) >= 0x20)
            m_rxBuffer.append(c);
    }
    if (m_rxBuffer.size() > kMaxBuffer)
        m_rxBuffer.remove(0, m_rxBuffer.size() - kMaxBuffer);

    if (batch.back() != '>')
        return false;

    ++m_answers;
    // The buffer is empty before the answer is handled, so a handler that fails never glues
    // its answer to the next one.
    m_received.swap(m_rxBuffer);
    m_rxBuffer.clear();
    // The last character of the batch is the prompt and was kept.
    m_lastAnswer = m_received.left(m_received.size() - 1);
    return true;
}
