#include "host/LocalHostTransport.h"

#include "platform/RuntimeDir.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalBlocker>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

LocalHostTransport::LocalHostTransport(QObject* parent) : HostTransport(parent)
{
    m_clock.start();
    m_answerDeadline.setSingleShot(true);
    // A coarse timer may fire a little early; the deadline is checked against the clock anyway.
    m_answerDeadline.setTimerType(Qt::PreciseTimer);
    connect(&m_answerDeadline, &QTimer::timeout, this, &LocalHostTransport::onAnswerDeadline);
}

LocalHostTransport::~LocalHostTransport()
{
    // No signals from here on: the receivers may already be gone.
    const QSignalBlocker blocker(this);
    while (!m_connections.empty())
        dropConnection(m_connections.front().get(), DropReason::Left);
    // The server removes its socket file when it closes.
}

Result<void> LocalHostTransport::listen(const QString& runtimeDir, bool ownsRuntimeDir)
{
    if (Result<void> dir = RuntimeDir::ensure(runtimeDir); !dir)
        return dir;
    const QString path = QDir(runtimeDir).filePath(socketFileName());
    // Only the holder of the instance lock may take the name over; without the lock the file
    // may belong to a running instance.
    if (ownsRuntimeDir)
        QLocalServer::removeServer(path);

    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::NoOptions);
    server->setMaxPendingConnections(kMaxConnections);
    if (!server->listen(path))
        return Failure(tr("cannot listen for a host on %1: %2").arg(path, server->errorString()));
#ifdef Q_OS_UNIX
    // The directory is 0700, so nobody else could reach the socket between bind and chmod.
    if (::chmod(QFile::encodeName(path).constData(), 0600) != 0)
        return Failure(tr("cannot make the host socket %1 private: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
#endif

    m_server = std::move(server);
    m_socketPath = path;
    connect(m_server.get(), &QLocalServer::newConnection, this,
            &LocalHostTransport::onNewConnection);
    return {};
}

bool LocalHostTransport::isListening() const
{
    return m_server && m_server->isListening();
}

void LocalHostTransport::onNewConnection()
{
    while (m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (int(m_connections.size()) >= kMaxConnections) {
            // A host that restarts without closing its old connection must still get in.
            const auto oldest = std::find_if(m_connections.begin(), m_connections.end(),
                                             [this](const auto& c) { return c.get() != m_host; });
            if (oldest != m_connections.end())
                dropConnection(oldest->get(), DropReason::Left);
        }
        auto connection = std::make_unique<Connection>();
        connection->serial = m_nextSerial++;
        connection->socket = socket;
        // Qt reads no more from the kernel than this ahead of us.
        socket->setReadBufferSize(kSocketReadBuffer);
        const quint64 serial = connection->serial;
        connect(socket, &QLocalSocket::readyRead, this, [this, serial] {
            if (!drain(serial))
                return;
            // An answer lets the next record go.
            if (Connection* c = find(serial))
                sendNext(*c);
        });
        // Queued: the socket may report its end from inside a read, while drain() still uses
        // the connection.
        connect(
            socket, &QLocalSocket::disconnected, this,
            [this, serial] {
                if (Connection* c = find(serial))
                    dropConnection(c, DropReason::Left);
            },
            Qt::QueuedConnection);
        connect(
            socket, &QLocalSocket::errorOccurred, this,
            [this, serial](QLocalSocket::LocalSocketError error) {
                if (error == QLocalSocket::SocketTimeoutError)
                    return;
                if (Connection* c = find(serial))
                    dropConnection(c, DropReason::Left);
            },
            Qt::QueuedConnection);
        m_connections.push_back(std::move(connection));
    }
}

bool LocalHostTransport::drain(quint64 serial)
{
    for (;;) {
        // Looked up afresh each time: a handler of a record's signal may drop the connection.
        Connection* connection = find(serial);
        if (!connection)
            return false;
        if (connection->reader.hasRecord()) {
            handleRecord(*connection, connection->reader.takeRecord());
            continue;
        }
        if (connection->reader.isBroken()) {
            dropConnection(connection, DropReason::Left);
            return false;
        }
        // Never more than the record being read needs: the rest stays in the socket.
        const QByteArray chunk = connection->socket->read(connection->reader.wanted());
        if (chunk.isEmpty())
            return true;
        connection->reader.feed(chunk);
    }
}

void LocalHostTransport::handleRecord(Connection& connection, const CopyDataRecord& record)
{
    if (record.dwData == CopyDataRecord::kRegistration) {
        if (const std::optional<quint32> id = record.registrationId()) {
            if (m_host && m_host != &connection)
                m_host->waiting.clear(); // those were for the previous host
            m_host = &connection;
            Q_EMIT registered(*id);
        }
        return;
    }
    if (!connection.awaitingAnswer)
        return;
    connection.awaitingAnswer = false;
    Q_EMIT delivered(connection.inFlight);
}

bool LocalHostTransport::post(quint32 dwData, const QByteArray& block)
{
    if (!m_host)
        return false;
    m_host->waiting.push(dwData, block);
    sendNext(*m_host);
    return true;
}

qsizetype LocalHostTransport::waitingRecords() const
{
    return m_host ? m_host->waiting.size() : 0;
}

void LocalHostTransport::sendNext(Connection& connection)
{
    // A connection that is no longer the host keeps only its record in flight.
    if (&connection != m_host || connection.awaitingAnswer || connection.waiting.isEmpty())
        return;
    if (connection.socket->state() != QLocalSocket::ConnectedState) {
        // Its end is reported on the event loop; it takes nothing more meanwhile.
        dropConnection(&connection, DropReason::Left);
        return;
    }
    const CopyDataRecord record = connection.waiting.take();
    connection.awaitingAnswer = true;
    connection.inFlight = record.dwData;
    connection.answerDue = m_clock.elapsed() + kAnswerTimeoutMs;
    connection.socket->write(record.encoded());
    connection.socket->flush();
    // What the kernel would not take stays in the socket's own buffer; a peer that does not
    // read must not make it grow without end.
    if (connection.socket->bytesToWrite() > kWriteLimit) {
        dropConnection(&connection, DropReason::NotReading);
        return;
    }
    if (!m_answerDeadline.isActive())
        armAnswerDeadline();
}

void LocalHostTransport::armAnswerDeadline()
{
    qint64 soonest = -1;
    for (const auto& c : m_connections) {
        if (c->awaitingAnswer && (soonest < 0 || c->answerDue < soonest))
            soonest = c->answerDue;
    }
    if (soonest < 0) {
        m_answerDeadline.stop();
        return;
    }
    m_answerDeadline.start(int(std::max<qint64>(0, soonest - m_clock.elapsed())));
}

void LocalHostTransport::onAnswerDeadline()
{
    std::vector<quint64> overdue;
    for (const auto& c : m_connections) {
        if (c->awaitingAnswer && c->answerDue <= m_clock.elapsed())
            overdue.push_back(c->serial);
    }
    for (const quint64 serial : overdue) {
        Connection* c = find(serial);
        if (!c)
            continue;
        // An answer already at the socket is in time, even if the event loop has not read it
        // yet; its readyRead would run nested here, so it is read by hand.
        {
            const QSignalBlocker blocker(c->socket);
            c->socket->waitForReadyRead(0);
        }
        if (!drain(serial))
            continue;
        c = find(serial);
        if (!c)
            continue;
        if (c->awaitingAnswer)
            dropConnection(c, DropReason::AnswerLate);
        else if (c->socket->state() != QLocalSocket::ConnectedState)
            dropConnection(c, DropReason::Left); // its end was read with the answer
        else
            sendNext(*c);
    }
    armAnswerDeadline();
}

void LocalHostTransport::dropConnection(Connection* connection, DropReason reason)
{
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
                                 [connection](const auto& c) { return c.get() == connection; });
    if (it == m_connections.end())
        return;
    const bool wasHost = m_host == connection;
    if (wasHost)
        m_host = nullptr;
    // The records that waited for it go with it.
    const std::unique_ptr<Connection> owned = std::move(*it);
    m_connections.erase(it);
    QLocalSocket* socket = owned->socket;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (wasHost)
        Q_EMIT dropped(reason);
}

LocalHostTransport::Connection* LocalHostTransport::find(quint64 serial) const
{
    for (const auto& c : m_connections) {
        if (c->serial == serial)
            return c.get();
    }
    return nullptr;
}
