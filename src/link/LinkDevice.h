#pragma once

#include "link/SerialPortDevice.h"

#include <memory>

// The device a port names: the system's serial device for a serial port, a TCP connection
// for an adapter's network address. Each open picks one; the other stays closed, and only the
// one in use is heard.
class LinkDevice : public SerialPortDevice
{
    Q_OBJECT

public:
    explicit LinkDevice(QObject* parent = nullptr);
    // serial: the device serial ports open on (a fake or a real one); network: the one
    // network addresses open on.
    LinkDevice(std::unique_ptr<SerialPortDevice> serial, std::unique_ptr<SerialPortDevice> network,
               QObject* parent = nullptr);
    ~LinkDevice() override;

    Result<void> open(const QString& device, qint32 baud) override;
    void close() override;
    bool isOpen() const override;
    Result<void> write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void pollForData() override;
    bool waitForData(int ms) override;

private:
    void listenTo(SerialPortDevice& device);

    std::unique_ptr<SerialPortDevice> m_serial;
    std::unique_ptr<SerialPortDevice> m_network;
    SerialPortDevice* m_current;
};
