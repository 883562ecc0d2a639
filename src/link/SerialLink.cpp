#include "link/SerialLink.h"

#include "common/PortSetting.h"
#include "display/DisplayState.h"
#include "link/LinkError.h"
#include "link/SerialPortDevice.h"
#include "platform/TraceLog.h"
#include "settings/SettingsState.h"

#include <QElapsedTimer>

#include <utility>

SerialLink::SerialLink(SerialPortDevice& device, SettingsState& settings, DisplayState& display,
                       TraceLog& trace, QObject* parent)
    : QObject(parent), m_device(device), m_settings(settings), m_display(display), m_trace(trace)
{
    connect(&m_device, &SerialPortDevice::readyRead, this, &SerialLink::onReadyRead);
    connect(&m_device, &SerialPortDevice::failed, this, &SerialLink::onFailed);
}

void SerialLink::configure(const PortSetting& port)
{
    m_settings.setLinkPort(port);
}

QString SerialLink::deviceName() const
{
    return m_settings.linkPort().deviceName();
}

QString SerialLink::portText() const
{
    return m_settings.linkPort().portText();
}

Result<void> SerialLink::open()
{
    if (m_open)
        close();
    const QString device = deviceName();
    if (device.isEmpty())
        return Failure(tr("No serial port is chosen: choose one on the settings page"));
    if (Result<void> opened = m_device.open(device, m_settings.linkPort().baud()); !opened)
        return opened;
    m_open = true;
    return {};
}

void SerialLink::close()
{
    if (!m_open)
        return;
    m_device.close();
    m_open = false;
    m_trace.writeLine(TraceLog::portClosedText());
}

bool SerialLink::isOpen() const
{
    return m_open;
}

void SerialLink::pollDevice()
{
    if (m_open)
        m_device.pollForData();
}

void SerialLink::sendText(const QByteArray& text)
{
    if (!m_open) {
        throw LinkError(tr("Serial port %1 is not open").arg(portText()));
    }
    if (const Result<void> written = m_device.write(text); !written)
        throw LinkError(written.error());
    m_bytesWritten += quint64(text.size());
    m_lastText = text;
    Q_EMIT textSent();
}

DisplayId SerialLink::lampId(Lamp lamp)
{
    switch (lamp) {
    case Lamp::Port:
        return DisplayId::ImagePort;
    case Lamp::Adapter:
        return DisplayId::ImageAdapter;
    case Lamp::Ecu:
        break;
    }
    return DisplayId::ImageECU;
}

void SerialLink::lightLamp(Lamp lamp)
{
    m_display.setLit(lampId(lamp), true);
}

void SerialLink::dimLamp(Lamp lamp)
{
    m_display.setLit(lampId(lamp), false);
}

void SerialLink::resetLamps()
{
    for (Lamp lamp : {Lamp::Port, Lamp::Adapter, Lamp::Ecu})
        m_display.setLit(lampId(lamp), false);
}

bool SerialLink::isLit(Lamp lamp) const
{
    return m_display.isLit(lampId(lamp));
}

void SerialLink::onReadyRead()
{
    if (!m_open)
        return;
    const QByteArray bytes = m_device.readAll();
    m_bytesRead += quint64(bytes.size());
    if (m_collecting) {
        m_collected += bytes;
        return;
    }
    // An answer cut off in the middle of a line (a Bluetooth or Wi-Fi adapter, a slow one):
    // its rest follows within a few bytes' time. Taken here, the pieces make one batch and the
    // event loop does not turn, nor repaint the window, between them. A line end or the prompt
    // may be followed by a pause (the ECU at work): no wait then.
    const auto midLine = [](const QByteArray& b) {
        return !b.isEmpty() && b.back() != '>' && b.back() != '\r' && b.back() != '\n';
    };
    m_collected = bytes;
    if (midLine(m_collected)) {
        QElapsedTimer waited;
        waited.start();
        m_collecting = true;
        while (m_open && midLine(m_collected) && waited.elapsed() < kPieceWaitMs) {
            if (!m_device.waitForData(kPieceWaitMs - int(waited.elapsed())))
                break;
            // A device does not announce bytes from within its own announcement: they wait.
            if (m_open) {
                const QByteArray more = m_device.readAll();
                m_bytesRead += quint64(more.size());
                m_collected += more;
            }
        }
        m_collecting = false;
        // The device failed meanwhile: the port is closed and the failure told.
        if (!m_open)
            return;
    }
    ++m_batches;
    Q_EMIT dataReceived(std::exchange(m_collected, QByteArray()));
}

void SerialLink::onFailed(const QString& reason)
{
    if (!m_open)
        return;
    // Bytes still buffered from a failed device are dropped: answering them would write to
    // a port that is gone. The connection starts again from the reset anyway.
    close();
    Q_EMIT deviceFailed(reason);
}
