#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// How serial ports are named here. A port is either COMn (a number) or a device path that
// starts with "/". On Linux COMn is /dev/ttyS(n-1); on Windows it is COMn itself.
namespace PortNames {

// The device to open for COMn; empty for n == 0 (no port chosen).
QString deviceForNumber(quint16 number);
// The system's serial devices by path, for the port box: the stable names under
// /dev/serial/by-id/ first (they survive re-plugging), then every serial device node
// (ttyS with a driver behind it, ttyUSB, ttyACM, rfcomm) in natural order. devRoot stands for
// /dev in tests.
QStringList availablePorts(const QString& devRoot = QStringLiteral("/dev"));
bool isPath(const QString& text);

} // namespace PortNames
