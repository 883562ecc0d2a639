#pragma once

#include "common/Result.h"

#include <QString>
#include <QtGlobal>

// A serial port and its rate as the settings name them: COMn by its number n, or a device
// path (a text that starts with "/"), which then names the port instead of the number; and
// the rate in baud. Number 0 with no path is no port at all. An adapter on Wi-Fi is named by
// its network address instead of a path: HOST:PORT or tcp://HOST:PORT, an IPv6 host in
// brackets ([fe80::1]:35000); the rate means nothing to it.
class PortSetting
{
public:
    // Where a port text comes from. Line 1 of the settings file always carries three letters
    // before the number ("COM", whatever they are), and its messages quote a long value
    // shortened; the port box may leave "COM" out.
    enum class Syntax
    {
        File,
        Box
    };

    // A network address as the socket takes it.
    struct NetworkAddress
    {
        QString host;
        quint16 port = 0;
    };

    // Where most Wi-Fi adapters listen, on the network they open themselves.
    static constexpr const char* kUsualNetworkAddress = "192.168.0.10:35000";

    PortSetting() = default;
    static PortSetting fromNumber(quint16 number, qint32 baud = 0);
    static PortSetting fromPath(const QString& path, qint32 baud = 0);

    quint16 number() const { return m_number; }
    QString path() const { return m_path; }
    qint32 baud() const { return m_baud; }
    // The port is an adapter's network address.
    bool isNetwork() const { return isNetworkAddress(m_path); }

    // This rate with the other's port; this port at another rate.
    PortSetting withPortOf(const PortSetting& other) const;
    PortSetting withBaud(qint32 baud) const;

    // The device to open: COMn is /dev/ttyS(n-1) here and COMn itself on Windows; a path or a
    // network address is itself. Empty for COM0: no port is chosen.
    QString deviceName() const;
    // The port as its box and the trace show it: the number or the path.
    QString portText() const;
    QString baudText() const;
    // The value of line 1 of the settings file: "COMn" or the path.
    QString fileText() const;

    static bool isPath(const QString& text);
    // The text is meant as a network address: it starts with tcp:// or holds a colon (no
    // serial port's name does), and is no path.
    static bool isNetworkAddress(const QString& text);
    // The host and port of a network address; a failure says how to write one.
    static Result<NetworkAddress> readNetworkAddress(const QString& text);
    // A port text: a path as it is, a network address as it is written (without the blanks
    // around it), else the number of COMn, 0 to 65535. The rate is 0.
    static Result<PortSetting> readPort(const QString& text, Syntax syntax);
    // A rate as the user gives it: a whole number above 0.
    static Result<qint32> readBaud(const QString& text);

    friend bool operator==(const PortSetting&, const PortSetting&) = default;

private:
    quint16 m_number = 0;
    QString m_path;
    qint32 m_baud = 0;
};
