#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The trace that "tachora test" writes: one line per event, CR LF ended, the milliseconds
// since the trace began in digits and then the event's text (Windows-1251), e.g.
// "500 St:1 :atzELM327 v1.5>" or "0:Старт".
class TraceFile
{
public:
    explicit TraceFile(const QString& path) : m_path(path) {}

    // The one trace in a directory; a trace of no lines when there is none or more than one.
    static TraceFile onlyOneIn(const QString& dir)
    {
        const QStringList files = QDir(dir).entryList({QStringLiteral("*.tst")}, QDir::Files);
        return TraceFile(files.size() == 1 ? QDir(dir).filePath(files.first()) : QString());
    }

    QString path() const { return m_path; }

    // The lines as written, without their line ends.
    QByteArrayList lines() const
    {
        QFile file(m_path);
        if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return {};
        QByteArrayList lines = file.readAll().split('\n');
        if (lines.last().isEmpty())
            lines.removeLast(); // after the last line end
        for (QByteArray& line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        return lines;
    }

    // The events' texts: the lines without their milliseconds.
    QByteArrayList texts() const
    {
        QByteArrayList texts = lines();
        for (QByteArray& line : texts)
            line = text(line);
        return texts;
    }

    static QByteArray text(const QByteArray& line)
    {
        qsizetype digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        return line.mid(digits);
    }

private:
    QString m_path;
};
