#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The serial device under the link: 8 data bits, no parity, 1 stop bit, no flow control,
// DTR and RTS raised. The real one is QtSerialPortDevice; unit tests may use a fake.
class SerialPortDevice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A failure says why, fit to show the user.
    virtual Result<void> open(const QString& device, qint32 baud) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Queues all bytes in order. Fails when the port is closed or broken.
    virtual Result<void> write(const QByteArray& bytes) = 0;
    virtual QByteArray readAll() = 0;
    // Takes what the driver holds without waiting and announces it with readyRead.
    virtual void pollForData() {}
    // Waits up to ms for more bytes; true when some came (readAll takes them, unless they were
    // announced with readyRead from within the call). A device that cannot wait says false at
    // once.
    virtual bool waitForData(int ms)
    {
        Q_UNUSED(ms);
        return false;
    }

Q_SIGNALS:
    // Received bytes wait to be read.
    void readyRead();
    // The open device failed (unplugged, I/O error); it is still nominally open.
    void failed(const QString& reason);
};
