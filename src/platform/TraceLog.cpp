/*
 * Records a run's events in a trace file with elapsed-time stamps. create() names the file from
 * the clock's current time, takes the start tick and writes the first line. Each later writeLine()
 * reopens the file by its stored path, appends one stamped line and closes it. The static text
 * builders return the bytes that callers hand to writeLine().
 */
#include "platform/TraceLog.h"

#include "common/Win1251.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TraceLog::TraceLog(Clock& clock, QString directory)
    : m_clock(clock), m_directory(std::move(directory))
{
}

QByteArray TraceLog::startText()
{
    return Win1251::encode(QStringLiteral(":Старт"));
}

QByteArray TraceLog::portOpenedText()
{
    return Win1251::encode(QStringLiteral(":Порт открыт"));
}

QByteArray TraceLog::portClosedText()
{
    return Win1251::encode(QStringLiteral(":Порт закрыт"));
}

QByteArray TraceLog::portChangedText(const QString& port, qint32 baud)
{
    return Win1251::encode(QStringLiteral(": Порт: %1,%2").arg(port).arg(baud));
}

QByteArray TraceLog::answerText(int linkState, const QByteArray& received)
{
    // Not passed through Win1251: the state is written in decimal and the received bytes are
    // appended raw, so state 3 with "OK" gives " St:3 :OK".
    return " St:" + QByteArray::number(linkState) + " :" + received;
}

QByteArray TraceLog::sleepText()
{
    return Win1251::encode(QStringLiteral(":Уходим в сон"));
}

QByteArray TraceLog::closedText()
{
    return Win1251::encode(QStringLiteral(":Программа закрыта"));
}

Result<void> TraceLog::create()
{
    // The name has a resolution of one second, so two runs started within the same second share
    // one file.
    const QString name =
        m_clock.now().toString(QStringLiteral("ddMMyy_HHmmss")) + QStringLiteral(".tst");
    // Taken before the file is opened; every line's elapsed time, the start line's included, is
    // measured from this tick.
    m_startTick = m_clock.tick();
    const QString path = QDir(m_directory).filePath(name);
    QFile file(path);
    // The name is predictable from the time. A new file is created exclusively, so a link
    // planted meanwhile is not followed; a link of another user already there is refused. A
    // trace of the same second (a file of this user's) is emptied, as it always was.
    const QFileInfo there(path);
    // Refused before any open: foreignLinkOwner() answers only for a symbolic link whose owner is
    // not the effective user.
    if (const std::optional<QString> owner = FileAccess::foreignLinkOwner(path))
        return Failure(QCoreApplication::translate("TraceLog", "Cannot create the trace file "
                                                               "%1: it is a symbolic link of "
                                                               "another user (%2), not followed")
                           .arg(path, *owner));
    // NewOnly fails if anything has appeared under the name since the check; Truncate is chosen
    // only for a name already present.
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly |
        (there.exists() || there.isSymLink() ? QIODevice::Truncate : QIODevice::NewOnly);
    // On failure m_path and m_enabled stay unset, so every later writeLine() returns at once.
    if (!file.open(mode))
        return Failure(
            QCoreApplication::translate("TraceLog", "Cannot create the trace file %1: %2")
                .arg(path, file.errorString()));
    m_path = path;
    m_enabled = true;
    const QByteArray line =
        QByteArray::number(m_clock.tick().msSince(m_startTick)) + startText() + "\r\n";
    file.write(line);
    file.close();
    return {};
}

void TraceLog::writeLine(const QByteArray& text)
{
    if (!m_enabled)
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Unsigned wrap keeps this right: a start tick of 4294967000 and a current tick of 200 give
    // 296 + 200 = 496 ms.
    const quint32 elapsed = m_clock.tick().msSince(m_startTick);
    file.write(QByteArray::number(elapsed) + text + "\r\n");
    file.close();
}
