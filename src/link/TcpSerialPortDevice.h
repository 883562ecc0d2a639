#pragma once

#include "link/SerialPortDevice.h"

#include <QTcpSocket>
#include <QTimer>

// An adapter on Wi-Fi: a TCP connection to its network address in the place of a serial
// port; the rate means nothing to it. open() starts connecting and returns at once (it fails
// only when the address is refused on the spot): what is written meanwhile goes out once the
// connection stands. A connection refused, not made in time or lost later is a failure of the
// open device, said with the address and what to check.
class TcpSerialPortDevice : public SerialPortDevice
{
    Q_OBJECT

public:
    // How long a connection may take before the address counts as silent. Shorter than the
    // link's wait for the adapter's first answer, so that a silent address is told as such.
    static constexpr int kConnectTimeoutMs = 5000;

    explicit TcpSerialPortDevice(QObject* parent = nullptr);

    Result<void> open(const QString& device, qint32 baud) override;
    void close() override;
    bool isOpen() const override;
    Result<void> write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void pollForData() override;
    bool waitForData(int ms) override;

private:
    void onConnected();
    void onError(QAbstractSocket::SocketError error);
    void onConnectTimeout();
    void fail(const QString& reason);
    QString notConnectedText(const QString& why) const;

    QTcpSocket m_socket;
    QTimer m_connectTimer;
    QString m_address;
    // Written before the connection stood; sent once it does.
    QByteArray m_pending;
    bool m_open = false;
    bool m_opening = false;
    bool m_failed = false;
    QString m_failure;
};
