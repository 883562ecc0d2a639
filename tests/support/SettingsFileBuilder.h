#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QString>

// The settings files of a working directory: "Tachora.ini", its 13 lines in their order,
// "key=value", CR LF ended; and "ELM.ini", the user's init commands. A test names only what it
// changes. The values are an ordinary car's (2.3 l, MAP, 65 l tank) on a port that is not
// there; programDefaults() holds those of the file the program writes when there is none.
class SettingsFileBuilder
{
public:
    SettingsFileBuilder() = default;

    static SettingsFileBuilder programDefaults()
    {
        return SettingsFileBuilder()
            .port(QStringLiteral("COM1"))
            .with("skins", "Nautilus")
            .with("MapMaf", "MAF")
            .with("FuelTank", "30");
    }

    // Line 1: the port, a device path or COMn.
    SettingsFileBuilder& port(const QString& port) { return with("port", QFile::encodeName(port)); }

    // The value of the line with this key, which stays at its place.
    SettingsFileBuilder& with(const QByteArray& key, const QByteArray& value)
    {
        for (QByteArray& line : m_lines) {
            if (line.startsWith(key + '=')) {
                line = key + '=' + value;
                return *this;
            }
        }
        qFatal("Tachora.ini has no line with the key %s", key.constData());
    }

    // A whole line, numbered from 1, as it stands in the file.
    SettingsFileBuilder& line(int number, const QByteArray& text)
    {
        m_lines[number - 1] = text;
        return *this;
    }

    // Only the first lines, as a file cut short.
    SettingsFileBuilder& firstLines(int count)
    {
        m_lines = m_lines.mid(0, count);
        return *this;
    }

    // ELM.ini, one command a line; without any, no ELM.ini is written.
    SettingsFileBuilder& initCommands(const QByteArrayList& commands)
    {
        m_initCommands = commands;
        return *this;
    }

    QByteArrayList lines() const { return m_lines; }

    QByteArray bytes(const QByteArray& lineEnd = "\r\n") const { return joined(m_lines, lineEnd); }

    QByteArray initCommandBytes() const { return joined(m_initCommands, "\r\n"); }

    // Writes Tachora.ini, and ELM.ini when there are init commands, into the directory.
    bool writeTo(const QString& dir) const
    {
        return write(QDir(dir).filePath(QStringLiteral("Tachora.ini")), bytes()) &&
               (m_initCommands.isEmpty() ||
                write(QDir(dir).filePath(QStringLiteral("ELM.ini")), initCommandBytes()));
    }

private:
    static QByteArray joined(const QByteArrayList& lines, const QByteArray& lineEnd)
    {
        QByteArray bytes;
        for (const QByteArray& line : lines)
            bytes += line + lineEnd;
        return bytes;
    }

    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QByteArrayList m_lines{
        "port=/dev/tachora-test-no-port",
        "baud=38400",
        "skins=",
        "v=2300",
        "h=75",
        "MapMaf=MAP",
        "protocol=Automatic",
        "FuelTank=65",
        "KSpeed=1.00",
        "EngineWarm=0.00",
        "FastPull=0",
        "Mode21=0",
        "Pause=200",
    };
    QByteArrayList m_initCommands;
};
