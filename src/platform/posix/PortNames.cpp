#include "platform/PortNames.h"

#include <QDir>
#include <QSerialPortInfo>

namespace PortNames {

QStringList availablePorts(const QString& devRoot)
{
    QStringList stable;
    QStringList nodes;
    const QDir byId(devRoot + QStringLiteral("/serial/by-id"));
    for (const QFileInfo& link :
         byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        stable << link.absoluteFilePath();
    // Adapters on USB, on a modem-class USB chip and over Bluetooth; the system's list below
    // adds the built-in ports that have a driver behind them.
    const QDir dev(devRoot);
    const QStringList patterns{QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*"),
                               QStringLiteral("rfcomm*")};
    for (const QFileInfo& node : dev.entryInfoList(patterns, QDir::System | QDir::Files))
        nodes << node.absoluteFilePath();
    if (devRoot == QLatin1String("/dev")) {
        const auto ports = QSerialPortInfo::availablePorts();
        for (const QSerialPortInfo& info : ports) {
            if (!nodes.contains(info.systemLocation()))
                nodes << info.systemLocation();
        }
    }
    return naturalOrder(stable) + naturalOrder(nodes);
}

} // namespace PortNames
