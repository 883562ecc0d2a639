#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLatin1String>
#include <QString>
#include <QStringList>

class ExtraSettings;

// "Tachora.ext.ini" beside the settings file: the extra preferences as INI groups and keys,
//   [Fuel] MafFuelFactor=1.000   (0.50 to 1.50)
//          Price=52.30           (a litre of fuel in the user's currency; none: no costs)
//   [Link] MultiPidOnCan=false   (true or false)
//   [Warnings] CoolantAbove=105.0 BatteryBelow=12.8 BatteryAbove=15.0 RangeBelow=50.0
//              SpeedAbove=off    (each a number in its range, or off)
//              Sound=true        (true or false)
// The file is optional: a missing one means every default, silently. A damaged one (it cannot
// be read, a line that is no group, key or comment, an unknown key, a value that does not read
// or is out of range) is reported, the defaults stand for what is wrong, and the file is left
// as it is: it is set aside under a new name before the preferences are next written, never
// overwritten. It is written whole (DurableFile), and only when a preference changes.
class ExtraSettingsFile
{
    Q_DECLARE_TR_FUNCTIONS(ExtraSettingsFile)

public:
    static constexpr QLatin1String kFileName{"Tachora.ext.ini"};
    // No file of these few lines is longer; a longer one is not ours.
    static constexpr qint64 kMaxBytes = 64 * 1024;

    explicit ExtraSettingsFile(const QString& directory);

    QString filePath() const;

    // Reads the file into the settings. A file that cannot be read, or only in part, fails
    // with what the user must be told (one message); the defaults stand for what is wrong.
    // Also notes whether the file is damaged, for save().
    Result<void> load(ExtraSettings& settings);
    // Reads the bytes as load() reads the file's; the problems, one per line found wrong.
    static QStringList read(const QByteArray& bytes, ExtraSettings& settings);

    // Writes the file from the settings. A damaged file that load() found is first renamed
    // aside (never written over). The value: a notice of what was set aside, or empty.
    Result<QString> save(const ExtraSettings& settings);
    static QByteArray contents(const ExtraSettings& settings);

    bool damaged() const { return m_damaged; }

private:
    Result<QString> setAside();

    QString m_directory;
    bool m_damaged = false;
};
