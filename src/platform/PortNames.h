#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The serial ports this system has, as the port box offers them: texts that PortSetting
// reads as a port (a device path here, COMn on Windows).
namespace PortNames {

// The system's serial devices by path, for the port box: the stable names under
// /dev/serial/by-id/ first (they survive re-plugging), then every serial device node
// (ttyS with a driver behind it, ttyUSB, ttyACM, rfcomm) in natural order. devRoot stands for
// /dev in tests.
QStringList availablePorts(const QString& devRoot = QStringLiteral("/dev"));

// The names sorted with their trailing numbers compared as numbers: ttyUSB2 before ttyUSB10.
QStringList naturalOrder(QStringList names);

} // namespace PortNames
