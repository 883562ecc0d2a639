/*
 * Declares the serial device backed by QSerialPort, which overrides the SerialPortDevice
 * operations over one port it holds by value, next to a failure flag.
 */
#pragma once

#include "link/SerialPortDevice.h"

#include <QSerialPort>

class QtSerialPortDevice : public SerialPortDevice
{
    Q_OBJECT

public:
    explicit QtSerialPortDevice(QObject* parent = nullptr);

    Result<void> open(const QString& device, qint32 baud) override;
    void close() override;
    bool isOpen() const override;
    Result<void> write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void pollForData() override;
    bool waitForData(int ms) override;

private:
    void onError(QSerialPort::SerialPortError error);

    /* Held by value, so the port is destroyed together with this device. */
    QSerialPort m_port;
    bool m_failed = false;
};
