#pragma once

#include "common/Result.h"
#include "platform/Tick.h"

#include <QByteArray>
#include <QString>

class Clock;

// The diagnostic trace of a run started with "test": one file "ddmmyy_hhmmss.tst" in the
// working directory, one line per event, each line opened, appended and closed at once so it
// is on disk before the caller goes on. A line is the milliseconds since the trace was
// created (across a wrap of the tick counter), the event text, CR LF; texts are
// Windows-1251. A failing append is ignored: the trace never disturbs the link.
class TraceLog
{
public:
    TraceLog(Clock& clock, QString directory);

    // Event texts.
    static QByteArray startText();
    static QByteArray portOpenedText();
    static QByteArray portClosedText();
    static QByteArray portChangedText(const QString& port, qint32 baud);
    static QByteArray answerText(int linkState, const QByteArray& received);
    static QByteArray sleepText();
    static QByteArray closedText();

    // Creates the file (exclusively when new; a trace of the same second is emptied) and
    // writes the start line. Fails when the file cannot be created or its name is a symbolic
    // link of another user (never followed); the trace then stays off.
    Result<void> create();
    bool isEnabled() const { return m_enabled; }
    QString fileName() const { return m_path; }

    // Does nothing unless create() succeeded.
    void writeLine(const QByteArray& text);

private:
    Clock& m_clock;
    QString m_directory;
    QString m_path;
    Tick m_startTick;
    bool m_enabled = false;
};
