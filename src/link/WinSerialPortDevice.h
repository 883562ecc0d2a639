#pragma once

#include "link/SerialPortDevice.h"

#include <windows.h>

class QWinEventNotifier;

// The serial device on Windows, on the Win32 calls themselves: an overlapped handle with all
// COMMTIMEOUTS zero (a read completes when its bytes are there, never earlier), one pending
// ReadFile of one byte whose event the event loop watches, then whatever else the driver has
// queued (ClearCommError) read at once. Writes are overlapped WriteFile calls waited for, a
// request being a few bytes. Ports are "COMn" (opened as \\.\COMn, which COM10 and above
// need) or a full device name.
class WinSerialPortDevice : public SerialPortDevice
{
    Q_OBJECT

public:
    explicit WinSerialPortDevice(QObject* parent = nullptr);
    ~WinSerialPortDevice() override;

    Result<void> open(const QString& device, qint32 baud) override;
    void close() override;
    bool isOpen() const override;
    Result<void> write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void pollForData() override;

private:
    bool armRead();
    void onReadSignalled();
    void fail(const QString& what, DWORD code);

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    OVERLAPPED m_read{};
    OVERLAPPED m_rest{};
    OVERLAPPED m_write{};
    char m_first = 0;
    bool m_readPending = false;
    bool m_failed = false;
    QString m_name;
    QByteArray m_received;
    QWinEventNotifier* m_notifier = nullptr;
};
