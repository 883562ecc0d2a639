#include "platform/PortNames.h"

#include <QSerialPortInfo>

namespace PortNames {

// The registry's ports, by the COMn name the settings give them.
QStringList availablePorts(const QString& devRoot)
{
    QStringList names;
    if (devRoot == QLatin1String("/dev")) {
        const auto ports = QSerialPortInfo::availablePorts();
        for (const QSerialPortInfo& info : ports) {
            if (!names.contains(info.portName()))
                names << info.portName();
        }
    }
    return naturalOrder(names);
}

} // namespace PortNames
