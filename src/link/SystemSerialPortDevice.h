#pragma once

#include <QtGlobal>

// The serial device the program uses on this system: the Win32 one on Windows (QSerialPort's
// Windows backend waits for completions Wine never posts), QSerialPort elsewhere.
#ifdef Q_OS_WIN
#include "link/WinSerialPortDevice.h"
using SystemSerialPortDevice = WinSerialPortDevice;
#else
#include "link/QtSerialPortDevice.h"
using SystemSerialPortDevice = QtSerialPortDevice;
#endif
