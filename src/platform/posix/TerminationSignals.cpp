#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

// The signals whose default action ends the process and that ask the program to end (or are
// sent by a front-end, a timer or a limit for want of a better one): each closes the window as
// SIGTERM does, so the running trip is saved. SIGXCPU is the soft CPU limit, sent while there
// is still time to save. Real-time signals end the process by default too; they are added at
// run time (SIGRTMIN is not a constant). SIGXFSZ is ignored by convention: a write past the
// file size limit then fails (EFBIG) and is handled as any failed write. Faults (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) keep their default action.
constexpr int kClosingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,  SIGALRM,
                                   SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

template <typename F> void forEachClosingSignal(F f)
{
    for (const int sig : kClosingSignals)
        f(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        f(sig);
}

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
    // Whether or not the closing signals can be caught, a write to a closed socket or pipe, or
    // past the file size limit, must not end the program.
    for (const int sig : kIgnoredSignals)
        setAction(sig, SIG_IGN, 0);
    if (g_pipe[0] < 0) {
        if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    forEachClosingSignal([](int sig) { setAction(sig, onSignal, SA_RESTART); });
}

TerminationSignals::~TerminationSignals()
{
    forEachClosingSignal([](int sig) { setAction(sig, SIG_DFL, 0); });
}

void TerminationSignals::readPipe()
{
    unsigned char b = 0;
    while (::read(g_pipe[0], &b, 1) == 1)
        Q_EMIT terminationRequested(b);
}
