#include "platform/PortNames.h"

#include <QDir>
#include <QSerialPortInfo>

#include <algorithm>

namespace PortNames {

QStringList availablePorts(const QString& devRoot)
{
    QStringList stable;
    QStringList nodes;
#ifdef Q_OS_WIN
    Q_UNUSED(devRoot);
#else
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
#endif
    if (devRoot == QLatin1String("/dev")) {
        const auto ports = QSerialPortInfo::availablePorts();
        for (const QSerialPortInfo& info : ports) {
#ifdef Q_OS_WIN
            const QString name = info.portName(); // COMn, as the settings name it
#else
            const QString name = info.systemLocation();
#endif
            if (!nodes.contains(name))
                nodes << name;
        }
    }
    // Natural order: ttyUSB2 before ttyUSB10.
    const auto natural = [](const QString& a, const QString& b) {
        const auto split = [](const QString& s) {
            qsizetype digits = s.size();
            while (digits > 0 && s.at(digits - 1).isDigit())
                --digits;
            return std::pair{s.left(digits), s.mid(digits).toULongLong()};
        };
        return split(a) < split(b);
    };
    std::sort(stable.begin(), stable.end(), natural);
    std::sort(nodes.begin(), nodes.end(), natural);
    return stable + nodes;
}

} // namespace PortNames
