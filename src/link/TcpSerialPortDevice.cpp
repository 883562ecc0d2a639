#include "link/TcpSerialPortDevice.h"

#include "common/PortSetting.h"

#include <utility>

TcpSerialPortDevice::TcpSerialPortDevice(QObject* parent) : SerialPortDevice(parent)
{
    // Requests are a few bytes each and wait for their answers: no coalescing delay.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &TcpSerialPortDevice::onConnectTimeout);
    connect(&m_socket, &QTcpSocket::connected, this, &TcpSerialPortDevice::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &SerialPortDevice::readyRead);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &TcpSerialPortDevice::onError);
}

Result<void> TcpSerialPortDevice::open(const QString& device, qint32 baud)
{
    Q_UNUSED(baud);
    close();
    const Result<PortSetting::NetworkAddress> address = PortSetting::readNetworkAddress(device);
    if (!address)
        return Failure(address.error());
    m_address = device;
    m_open = true;
    // A refusal may come before connectToHost() returns: it is this open's failure then.
    m_opening = true;
    m_socket.connectToHost(address->host, address->port);
    m_opening = false;
    if (m_failed) {
        const QString reason = m_failure;
        close();
        return Failure(reason);
    }
    m_connectTimer.start(kConnectTimeoutMs);
    return {};
}

void TcpSerialPortDevice::close()
{
    m_open = false;
    m_connectTimer.stop();
    m_socket.abort();
    m_pending.clear();
    m_failed = false;
    m_failure.clear();
}

bool TcpSerialPortDevice::isOpen() const
{
    return m_open;
}

Result<void> TcpSerialPortDevice::write(const QByteArray& bytes)
{
    if (!m_open || m_failed)
        return Failure(tr("The adapter at %1 is not connected").arg(m_address));
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        m_pending += bytes;
        return {};
    }
    if (m_socket.write(bytes) != bytes.size())
        return Failure(
            tr("Cannot send to the adapter at %1: %2").arg(m_address, m_socket.errorString()));
    return {};
}

QByteArray TcpSerialPortDevice::readAll()
{
    return m_socket.readAll();
}

void TcpSerialPortDevice::pollForData()
{
    // Emits readyRead when something came; a wait that finds nothing is no error.
    if (m_open && !m_failed && m_socket.state() == QAbstractSocket::ConnectedState)
        m_socket.waitForReadyRead(0);
}

bool TcpSerialPortDevice::waitForData(int ms)
{
    // A Wi-Fi adapter's answer often comes in several segments: the rest of a line is waited
    // for here, as on a serial port.
    return m_open && !m_failed && m_socket.state() == QAbstractSocket::ConnectedState &&
           m_socket.waitForReadyRead(ms);
}

void TcpSerialPortDevice::onConnected()
{
    m_connectTimer.stop();
    if (!m_pending.isEmpty())
        m_socket.write(std::exchange(m_pending, {}));
}

void TcpSerialPortDevice::onError(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::SocketTimeoutError)
        return;
    if (!m_open || m_failed)
        return;
    // Before the connection stood, the address is the question; after it, the Wi-Fi.
    if (m_connectTimer.isActive() || m_opening) {
        fail(notConnectedText(m_socket.errorString()));
        return;
    }
    fail(tr("The connection to the adapter at %1 was lost (%2); it is made again as soon as "
            "the adapter answers. Is this computer still on the adapter's Wi-Fi network?")
             .arg(m_address, m_socket.errorString()));
}

void TcpSerialPortDevice::onConnectTimeout()
{
    if (!m_open || m_failed)
        return;
    m_socket.abort();
    fail(notConnectedText(tr("no answer in %1 s").arg(kConnectTimeoutMs / 1000)));
}

QString TcpSerialPortDevice::notConnectedText(const QString& why) const
{
    return tr("No connection to the adapter at %1 (%2). Is this computer joined to the "
              "adapter's Wi-Fi network, and are the address and the port right? It is tried "
              "again.")
        .arg(m_address, why);
}

void TcpSerialPortDevice::fail(const QString& reason)
{
    m_failed = true;
    m_failure = reason;
    m_connectTimer.stop();
    if (!m_opening)
        Q_EMIT failed(reason);
}
