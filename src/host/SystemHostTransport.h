#pragma once

#include <QtGlobal>

// The host transport the program uses on this system: window messages on Windows, the local
// socket elsewhere.
#ifdef Q_OS_WIN
#include "host/WinHostTransport.h"
using SystemHostTransport = WinHostTransport;
#else
#include "host/LocalHostTransport.h"
using SystemHostTransport = LocalHostTransport;
#endif
