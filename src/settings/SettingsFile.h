#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

class SettingsState;

// The settings file "Tachora.ini" and the custom init command file "ELM.ini" in one
// directory (the program passes its working directory). Both are Windows-1251 text.
// Nothing here throws or reports: what went wrong comes back as texts to report, and a read
// settles the settings anyway.
class SettingsFile
{
public:
    static constexpr QLatin1String kSettingsFileName{"Tachora.ini"};
    static constexpr QLatin1String kInitCommandsFileName{"ELM.ini"};

    // The custom init command list is bounded: an adapter command is a short line, and a
    // list longer than this is no list of commands.
    static constexpr int kMaxInitCommands = 256;
    static constexpr int kMaxInitCommandBytes = 256;

    enum class LoadOutcome
    {
        Read,             // the settings file was there and has been read
        DefaultsWritten,  // there was none: the default file was written and taken
        DefaultsInMemory, // the defaults are taken and no file is written: the file is there
                          // but empty or unreadable (it is left as it is), or none could be
                          // written
    };

    struct LoadResult
    {
        LoadOutcome outcome = LoadOutcome::Read;
        // What the user must be told, in order, each fit to show as it is. The state is
        // settled whatever these say.
        QStringList problems;
    };

    explicit SettingsFile(const QString& directory);

    QString directory() const { return m_directory; }
    QString settingsFilePath() const;
    QString initCommandsFilePath() const;

    // Reads the thirteen settings lines into the state. Only where no settings file exists
    // is the default file written; its values are taken then, and also when the file is
    // empty or cannot be read (which is reported and never overwritten) or the default
    // file cannot be written. A port or pause value that is not a whole number stops the
    // reading at its line: what was read before stays, nothing after it is applied. A rate
    // that is missing or not a positive whole number is replaced by
    // SettingsState::kDefaultBaudRate, reported, and the reading goes on.
    LoadResult loadSettings(SettingsState& state) const;

    // Reads the bytes of a settings file into the state as loadSettings() reads an existing,
    // non-empty file; returns what the user must be told.
    static QStringList readSettingsBytes(const QByteArray& bytes, SettingsState& state);

    // Writes the settings file anew from the state, all or nothing: every byte is written
    // and on disk before the new file replaces the old one; on any failure the old file
    // stays as it was.
    Result<void> saveSettings(const SettingsState& state) const;

    // Appends the lines of "ELM.ini" to the state's ListBox1, at most kMaxInitCommands
    // lines of at most kMaxInitCommandBytes each, reading no more of the file than that
    // needs. A missing file adds nothing. Returns what the user must be told: a file that
    // cannot be read (nothing is added), a list or a line cut at its limit.
    QStringList loadInitCommands(SettingsState& state) const;

    // The bytes of the default settings file and of the file saveSettings() writes.
    static QByteArray defaultSettingsFile();
    static QByteArray settingsFileContents(const SettingsState& state);

private:
    static QStringList readFrom(class QIODevice& device, SettingsState& state);

    QString m_directory;
};
