/*
 * Connects to the program's local socket and registers with its id as 4 little-endian bytes. It
 * then reads records through HostRecordReader, printing each one and answering it with a record of
 * the same dwData holding a little-endian 1. An answer goes out at once, later through a queue and
 * a single-shot timer when delayMs is set, or never with hang. A failed connect or a closed
 * connection reaches onClosed, which ends the run in once mode and otherwise retries after 200 ms.
 * Each new attempt starts with a fresh reader and no pending answers.
 */
#include "HostMonitor.h"

#include "HostRecordText.h"

#include <QtEndian>

#include <cstdio>

namespace {

constexpr int kRetryMs = 200;
constexpr quint32 kAnswer = 1;

void printLine(FILE* to, const QString& line)
{
    HostRecordText::print(to, line);
}

} // namespace

HostMonitor::HostMonitor(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &HostMonitor::connectNow);
    m_clock.start();
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_answerTimer, &QTimer::timeout, this, &HostMonitor::answerDue);
    connect(&m_socket, &QLocalSocket::connected, this, &HostMonitor::onConnected);
    connect(&m_socket, &QLocalSocket::readyRead, this, &HostMonitor::onReadyRead);
    connect(&m_socket, &QLocalSocket::disconnected, this, &HostMonitor::onClosed);
    // Only a failed connect is handled here; once connected, a close reaches onClosed through
    // disconnected.
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        if (!m_connected)
            onClosed(); // the connect failed: nobody listens yet
    });
}

void HostMonitor::start()
{
    connectNow();
}

void HostMonitor::connectNow()
{
    // A fresh reader and an empty queue keep a partial record or a due answer of the last
    // connection out of the new one; abort drops the old socket at once, unsent data included.
    m_reader = HostRecordReader();
    m_pendingAnswers.clear();
    m_answerTimer.stop();
    m_socket.abort();
    m_socket.connectToServer(m_options.socketPath);
}

void HostMonitor::onConnected()
{
    m_connected = true;
    m_waitingNoted = false;
    QByteArray id(4, '\0');
    qToLittleEndian<quint32>(m_options.id, id.data());
    m_socket.write(CopyDataRecord::encode(CopyDataRecord::kRegistration, id));
    m_socket.flush();
    printLine(stderr, QStringLiteral("hostmon: registered as %1 on %2")
                          .arg(m_options.id)
                          .arg(m_options.socketPath));
}

void HostMonitor::onReadyRead()
{
    for (;;) {
        if (m_reader.hasRecord()) {
            const CopyDataRecord record = m_reader.takeRecord();
            printLine(stdout, HostRecordText::describe(record, m_options.json));
            // With hang the record is printed but never answered, and reading goes on.
            if (m_options.hang)
                continue;
            if (m_options.delayMs <= 0) {
                answer(record.dwData);
                continue;
            }
            // Each answer is due delayMs after its record arrived, by m_clock. With one delay for
            // all records, due times never decrease, so the queue stays in order and the timer
            // only needs to track its front.
            m_pendingAnswers.emplace_back(m_clock.elapsed() + m_options.delayMs, record.dwData);
            // A running timer already targets an earlier answer, so it is left as it is.
            if (!m_answerTimer.isActive())
                m_answerTimer.start(m_options.delayMs);
            continue;
        }
        if (m_reader.isBroken()) {
            printLine(stderr, QStringLiteral("hostmon: a record announced %1 bytes; closing")
                                  .arg(m_reader.announcedSize()));
            // A record that announced a size the reader refuses ends this connection, and nothing
            // more of it is read.
            m_socket.abort();
            return;
        }
        // Reads only as many bytes as the reader wants next; an empty read means the socket has
        // nothing more until the next readyRead.
        const QByteArray chunk = m_socket.read(m_reader.wanted());
        if (chunk.isEmpty())
            return;
        m_reader.feed(chunk);
    }
}

void HostMonitor::answer(quint32 dwData)
{
    QByteArray result(4, '\0');
    qToLittleEndian<quint32>(kAnswer, result.data());
    m_socket.write(CopyDataRecord::encode(dwData, result));
    m_socket.flush();
}

void HostMonitor::answerDue()
{
    // Sends every answer whose time has come, then rearms the timer for the next one; if the timer
    // fires a little early, the front answer waits for the rearmed timer.
    while (!m_pendingAnswers.empty() && m_pendingAnswers.front().first <= m_clock.elapsed()) {
        answer(m_pendingAnswers.front().second);
        m_pendingAnswers.pop_front();
    }
    if (!m_pendingAnswers.empty())
        m_answerTimer.start(int(m_pendingAnswers.front().first - m_clock.elapsed()));
}

void HostMonitor::onClosed()
{
    const bool wasConnected = std::exchange(m_connected, false);
    if (m_options.once) {
        if (!wasConnected)
            printLine(stderr, QStringLiteral("hostmon: cannot connect to %1: %2")
                                  .arg(m_options.socketPath, m_socket.errorString()));
        Q_EMIT finished(wasConnected ? 0 : 1);
        return;
    }
    // The waiting line is printed once per lost connection or failed first connect, not at each
    // 200 ms retry.
    if (wasConnected || !m_waitingNoted) {
        printLine(
            stderr,
            QStringLiteral("hostmon: waiting for the program on %1").arg(m_options.socketPath));
        m_waitingNoted = true;
    }
    if (!m_retry.isActive())
        m_retry.start();
}
