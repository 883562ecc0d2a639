#pragma once

#include "host/CopyDataRecord.h"

#include <QObject>
#include <QTimer>

// hostmon on Windows: a host as a front-end program is one. It has a message-only window,
// finds the program's window by its class ("TFormMain"), registers with WM_COPYDATA (dwData 64,
// its window's handle in the first 4 bytes), prints every record it then receives and answers
// it by returning from its window procedure. It registers again with each new program window
// (a restarted program). The program does not tell a host it dropped; a dropped hostmon gets
// values again once it is started again.
class WinHostMonitor : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        bool json = false;
        bool hang = false; // print the first record, then never return from the window procedure
        int delayMs = 0;   // return from the window procedure this long after a record arrived
        bool once = false; // look for the program once; end when its window is gone
    };

    explicit WinHostMonitor(Options options, QObject* parent = nullptr);
    ~WinHostMonitor() override;
    void start();

    // A record that reached the window; returns once it is answered.
    void receive(const CopyDataRecord& record);

Q_SIGNALS:
    void finished(int exitCode);

private:
    void look();
    bool registerWith(quintptr program);

    Options m_options;
    quintptr m_window = 0;  // HWND, message-only
    quintptr m_program = 0; // the program's window we registered with
    bool m_waitingNoted = false;
    QTimer m_lookTimer;
};
