/*
 * Builds a settings file error's message from the file name, the line where one is known, and the
 * problem, and keeps the file name and line beside it.
 */
#include "SettingsFileError.h"

#include <QCoreApplication>

namespace {

QString composeMessage(const QString& fileName, int line, const QString& problem)
{
    // A line of 0 or less gives "name: problem", and only the form with a line is translated.
    if (line > 0)
        return QCoreApplication::translate("SettingsFileError", "%1, line %2: %3")
            .arg(fileName, QString::number(line), problem);
    return QStringLiteral("%1: %2").arg(fileName, problem);
}

} // namespace

SettingsFileError::SettingsFileError(const QString& fileName, int line, const QString& problem)
    : std::runtime_error(composeMessage(fileName, line, problem).toStdString()),
      m_fileName(fileName), m_line(line)
{
}
