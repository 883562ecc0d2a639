#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals that ask a program to end (SIGHUP from a closing terminal or session,
// SIGINT, SIGQUIT, SIGTERM, and every other whose default action ends the process: SIGUSR1,
// SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT, the real-time
// signals) into a Qt signal delivered on the event loop, so that the program can close its
// window as a user would and run its normal shutdown. SIGPIPE and SIGXFSZ are ignored for the
// life of the process: a peer that went away or a file size limit shows as a failed write.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // The closing signals get their default action back; SIGPIPE stays ignored.
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* m_notifier = nullptr;
};
