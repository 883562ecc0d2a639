#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

// Collects the adapter's characters into answers, one per prompt ">". Control characters
// are dropped, everything from 0x20 up (0x80..0xFF included) is kept. An answer is complete
// only when the last character of a batch is the prompt; a ">" inside a batch is an ordinary
// character. The buffer keeps at most kMaxBuffer characters, the newest.
class AnswerFraming
{
public:
    static constexpr qsizetype kMaxBuffer = 4096;

    // Takes one batch; true when it completed an answer. Then received() holds the answer as
    // it came, prompt included, lastAnswer() the same without the prompt, and the buffer is
    // empty for the next one.
    bool receive(const QByteArray& batch);
    // The port was opened anew: what an earlier session left unfinished is not part of the
    // first answer of this one.
    void dropPartialAnswer()
    {
        m_rxBuffer.clear();
        m_lineEnds.clear();
    }

    const QByteArray& rxBuffer() const { return m_rxBuffer; }
    const QByteArray& received() const { return m_received; }
    // The dispatcher reads it and may clear it.
    QByteArray& lastAnswer() { return m_lastAnswer; }
    const QByteArray& lastAnswer() const { return m_lastAnswer; }
    // The last answer as the adapter broke it into lines (at CR or LF), empty lines left out.
    QByteArrayList lastAnswerLines() const;
    quint64 answerCount() const { return m_answers; }

private:
    QByteArray m_rxBuffer;
    QByteArray m_received;
    QByteArray m_lastAnswer;
    // Where in the buffer (and then in the last answer) a line ended; the line-end characters
    // themselves are dropped with the other control characters.
    QList<qsizetype> m_lineEnds;
    QList<qsizetype> m_lastLineEnds;
    quint64 m_answers = 0;
};
