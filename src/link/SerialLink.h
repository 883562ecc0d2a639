#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class DisplayState;
class PortSetting;
class SerialPortDevice;
class SettingsState;
class TraceLog;
enum class DisplayId : int;

// The one serial port to the adapter and its three lamps. The port and its rate are its own
// configuration (the settings' link port), taken at the next open.
// Its signals are delivered directly: textSent before sendText() returns, dataReceived and
// deviceFailed from the device's events. Opening runs nothing: the connection that opens the
// port runs its port-opened handler itself.
class SerialLink : public QObject
{
    Q_OBJECT

public:
    enum class Lamp
    {
        Port,
        Adapter,
        Ecu
    };

    SerialLink(SerialPortDevice& device, SettingsState& settings, DisplayState& display,
               TraceLog& trace, QObject* parent = nullptr);

    // Sets the port and rate the next open takes.
    void configure(const PortSetting& port);
    // Fails when the port cannot be opened; then the port stays closed.
    Result<void> open();
    // Closing a closed port does nothing.
    void close();
    bool isOpen() const;
    // The device the current configuration names; empty when no port is chosen.
    QString deviceName() const;
    // The configured port as its user sees it: the number or the path.
    QString portText() const;

    // Reads at once whatever waits at the device, as a data event would.
    void pollDevice();

    // Writes the text unchanged. Throws LinkError when the port is closed or broken: the
    // handler that sends stops there (AdapterConnection::runHandler catches it).
    void sendText(const QByteArray& text);
    // The last text written, as written.
    const QByteArray& lastText() const { return m_lastText; }

    void lightLamp(Lamp lamp);
    void dimLamp(Lamp lamp);
    void resetLamps();
    bool isLit(Lamp lamp) const;

    quint64 bytesWritten() const { return m_bytesWritten; }
    quint64 bytesRead() const { return m_bytesRead; }
    // The batches handed on with dataReceived.
    quint64 batchesRead() const { return m_batches; }

    // How long the link waits, at most, for the rest of a line the adapter is in the middle
    // of writing before it hands on what came.
    static constexpr int kPieceWaitMs = 20;

Q_SIGNALS:
    // A batch of bytes came from the adapter (an empty batch too).
    void dataReceived(const QByteArray& bytes);
    // The open device failed (unplugged, I/O error); the port is closed already.
    void deviceFailed(const QString& reason);
    // A text went out to the adapter.
    void textSent();

private:
    void onReadyRead();
    void onFailed(const QString& reason);
    static DisplayId lampId(Lamp lamp);

    SerialPortDevice& m_device;
    SettingsState& m_settings;
    DisplayState& m_display;
    TraceLog& m_trace;
    bool m_open = false;
    QByteArray m_lastText;
    quint64 m_bytesWritten = 0;
    quint64 m_bytesRead = 0;
    quint64 m_batches = 0;
    // While waiting for the rest of a line: what came so far.
    bool m_collecting = false;
    QByteArray m_collected;
};
