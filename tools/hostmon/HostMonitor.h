#pragma once

#include "host/HostRecordReader.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

// A host for the program's telemetry export: connects to its socket, registers, prints every
// record it receives and answers each one, as a front-end would.
class HostMonitor : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString socketPath;
        quint32 id = 0;
        bool json = false;
        bool hang = false; // read and print, but never answer
        int delayMs = 0;   // answer each record this long after it arrived
        bool once = false; // one connection attempt; end when it closes
    };

    explicit HostMonitor(Options options, QObject* parent = nullptr);
    void start();

Q_SIGNALS:
    void finished(int exitCode);

private:
    void connectNow();
    void onConnected();
    void onReadyRead();
    void onClosed();
    void answer(quint32 dwData);
    void answerDue();

    Options m_options;
    QLocalSocket m_socket;
    HostRecordReader m_reader;
    QTimer m_retry;
    // Answers held back by the delay, oldest first: when each is due and its dwData.
    std::deque<std::pair<qint64, quint32>> m_pendingAnswers;
    QElapsedTimer m_clock;
    QTimer m_answerTimer;
    bool m_waitingNoted = false;
    bool m_connected = false;
};
