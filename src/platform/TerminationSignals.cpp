#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

// The signals that ask the program to end.
constexpr int kClosingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

void onSignal(int sig)
{
    const unsigned char b = static_cast<unsigned char>(sig);
    // Only async-signal-safe calls here; a full pipe just drops the repeat.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
}

void setAction(int sig, void (*handler)(int), int flags)
{
    struct sigaction sa
    {
    };
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // Whether or not the closing signals can be caught, a write to a closed socket or pipe
    // must not end the program.
    setAction(SIGPIPE, SIG_IGN, 0);
    if (g_pipe[0] < 0) {
        if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    for (const int sig : kClosingSignals)
        setAction(sig, onSignal, SA_RESTART);
}

TerminationSignals::~TerminationSignals()
{
    for (const int sig : kClosingSignals)
        setAction(sig, SIG_DFL, 0);
}

void TerminationSignals::readPipe()
{
    unsigned char b = 0;
    while (::read(g_pipe[0], &b, 1) == 1)
        Q_EMIT terminationRequested(b);
}
