#include "platform/TerminationSignals.h"

// Windows asks a program with a window to end by closing that window (WM_CLOSE, and
// WM_QUERYENDSESSION at log-off), which Qt already turns into the window's close; there are
// no signals to watch.
TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() = default;
