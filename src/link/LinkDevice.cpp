/*
 * Routes each port operation to one of two devices, a system serial port or a TCP one, chosen at
 * each open by whether the device text reads as a network address. Both devices stay connected
 * from construction, but their data and failure signals are passed on only from the current one.
 */
#include "link/LinkDevice.h"

#include "common/PortSetting.h"
#include "link/SystemSerialPortDevice.h"
#include "link/TcpSerialPortDevice.h"

LinkDevice::LinkDevice(QObject* parent)
    : LinkDevice(std::make_unique<SystemSerialPortDevice>(),
                 std::make_unique<TcpSerialPortDevice>(), parent)
{
}

// Until the first open, the serial device is current, so calls made before it go there.
LinkDevice::LinkDevice(std::unique_ptr<SerialPortDevice> serial,
                       std::unique_ptr<SerialPortDevice> network, QObject* parent)
    : SerialPortDevice(parent), m_serial(std::move(serial)), m_network(std::move(network)),
      m_current(m_serial.get())
{
    listenTo(*m_serial);
    listenTo(*m_network);
}

LinkDevice::~LinkDevice() = default;

void LinkDevice::listenTo(SerialPortDevice& device)
{
    connect(&device, &SerialPortDevice::readyRead, this, [this, &device] {
        if (&device == m_current)
            Q_EMIT readyRead();
    });
    connect(&device, &SerialPortDevice::failed, this, [this, &device](const QString& reason) {
        if (&device == m_current)
            Q_EMIT failed(reason);
    });
}

Result<void> LinkDevice::open(const QString& device, qint32 baud)
{
    // The previous device is closed before switching, so the one left behind never stays open.
    m_current->close();
    m_current = PortSetting::isNetworkAddress(device) ? m_network.get() : m_serial.get();
    return m_current->open(device, baud);
}

void LinkDevice::close()
{
    m_current->close();
}

bool LinkDevice::isOpen() const
{
    return m_current->isOpen();
}

Result<void> LinkDevice::write(const QByteArray& bytes)
{
    return m_current->write(bytes);
}

QByteArray LinkDevice::readAll()
{
    return m_current->readAll();
}

void LinkDevice::pollForData()
{
    m_current->pollForData();
}

bool LinkDevice::waitForData(int ms)
{
    return m_current->waitForData(ms);
}
