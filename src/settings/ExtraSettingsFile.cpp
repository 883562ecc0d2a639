/*
 * Reads and writes the extra preferences as INI-style text. read splits the decoded bytes into
 * lines, keeps track of the current [group] and hands each key=value pair to apply. apply passes
 * it to ExtraSettings' setters, or through the kLimitKeys table to a WarningLimits field. load
 * resets the settings to their defaults, reads at most kMaxBytes of the file and marks it damaged
 * on any problem. save first renames a damaged file aside with setAside, then replaces the file
 * whole with contents. Problems are collected as messages and do not stop the reading, so every
 * good line still takes effect.
 */
#include "settings/ExtraSettingsFile.h"

#include "common/NumberFormat.h"
#include "common/Win1251.h"
#include "platform/DurableFile.h"
#include "settings/ExtraSettings.h"
#include "settings/WarningLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Group and key names as they are written; read compares them case-sensitively.
const QLatin1String kFuelGroup{"Fuel"};
const QLatin1String kLinkGroup{"Link"};
const QLatin1String kMafFuelFactor{"MafFuelFactor"};
const QLatin1String kMultiPidOnCan{"MultiPidOnCan"};
const QLatin1String kPrice{"Price"};
const QLatin1String kWarningsGroup{"Warnings"};
const QLatin1String kSound{"Sound"};
// Only this word is matched without regard to case (in applyLimit); contents writes it in lower
// case.
const QLatin1String kOff{"off"};

// How much of a line a message quotes, and how many bad lines it names.
constexpr qsizetype kQuotedChars = 40;
constexpr qsizetype kNamedLines = 10;

// A text of the file as a message may show it: printable characters only (a binary file's
// bytes are control characters), each other one as '?', and at most kQuotedChars of it.
QString printable(const QString& text)
{
    QString shown;
    // Only the first kQuotedChars characters are looked at.
    for (const QChar c : text.left(kQuotedChars))
        shown += c.isPrint() ? c : QChar(u'?');
    // The ellipsis (U+2026) shows that the text was cut: a 50-character text shows 40 characters
    // and the ellipsis, while a text of exactly 40 gets none.
    if (text.size() > kQuotedChars)
        shown += QChar(0x2026);
    return shown;
}

// The limits of [Warnings]: key, the limit, its range, its decimals in the file.
struct LimitKey
{
    QLatin1String key;
    // A pointer to one optional limit inside WarningLimits, so one loop can read or write each
    // limit.
    std::optional<double> WarningLimits::*limit;
    double minimum;
    double maximum;
    // Used only in the out-of-range message; contents writes every limit with one decimal.
    int decimals;
};
// This order is the order contents writes the limits in; minimum and maximum are both allowed.
const LimitKey kLimitKeys[] = {
    {QLatin1String("CoolantAbove"), &WarningLimits::coolantAbove, 50, 150, 0},
    {QLatin1String("BatteryBelow"), &WarningLimits::batteryBelow, 8, 16, 1},
    {QLatin1String("BatteryAbove"), &WarningLimits::batteryAbove, 10, 20, 1},
    {QLatin1String("RangeBelow"), &WarningLimits::rangeBelow, 1, 1000, 0},
    {QLatin1String("SpeedAbove"), &WarningLimits::speedAbove, 10, 300, 0},
};

std::optional<bool> readSwitch(const QString& value)
{
    // Case-insensitive: "TRUE", "True" and "1" read as true; anything else, such as "yes", is
    // refused.
    const QString word = value.toLower();
    if (word == QLatin1String("true") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Sets one limit of [Warnings] from its text: a number in its range, or "off".
QString applyLimit(const LimitKey& k, const QString& value, WarningLimits& limits)
{
    if (value.compare(kOff, Qt::CaseInsensitive) == 0) {
        // Clearing the optional means no limit is set.
        limits.*k.limit = std::nullopt;
        return {};
    }
    const auto number = NumberFormat::tryParseDecimal(value);
    if (!number)
        return ExtraSettingsFile::tr("%1 '%2' is neither a number nor off")
            .arg(k.key, printable(value));
    // For BatteryBelow, 7.5 is below 8 and refused, so the limit keeps its earlier value; 8 and 16
    // themselves are accepted.
    if (*number < k.minimum || *number > k.maximum)
        return ExtraSettingsFile::tr("%1 %2 is outside %3 to %4")
            .arg(k.key, printable(value), NumberFormat::fixed(k.minimum, k.decimals),
                 NumberFormat::fixed(k.maximum, k.decimals));
    limits.*k.limit = *number;
    return {};
}

// Writes the factor with the same number of decimals that setMafFuelFactor rounds to.
QString factorText(double factor)
{
    return NumberFormat::fixed(factor, ExtraSettings::kMafFuelFactorDecimals);
}

// Sets one preference from its text; the problem when it does not take, else empty.
QString apply(const QString& group, const QString& key, const QString& value,
              ExtraSettings& settings)
{
    // Routing needs both the exact group and the exact key; a known key under another group falls
    // through to the unknown-preference message.
    if (group == kFuelGroup && key == kMafFuelFactor) {
        const auto factor = NumberFormat::tryParseDecimal(value);
        if (!factor)
            return ExtraSettingsFile::tr("%1 '%2' is not a number")
                .arg(printable(key), printable(value));
        // setMafFuelFactor both checks the range and rounds; the message shows the range with two
        // decimals.
        if (!settings.setMafFuelFactor(*factor))
            return ExtraSettingsFile::tr("%1 %2 is outside %3 to %4")
                .arg(printable(key), printable(value),
                     NumberFormat::fixed(ExtraSettings::kMinMafFuelFactor, 2),
                     NumberFormat::fixed(ExtraSettings::kMaxMafFuelFactor, 2));
        return {};
    }
    if (group == kFuelGroup && key == kPrice) {
        // setFuelPrice takes an empty value as clearing the price, so "Price=" is no problem.
        if (!settings.setFuelPrice(value))
            return ExtraSettingsFile::tr("%1 '%2' is no price above 0 (a number with a point)")
                .arg(printable(key), printable(value));
        return {};
    }
    if (group == kLinkGroup && key == kMultiPidOnCan) {
        const std::optional<bool> on = readSwitch(value);
        if (!on)
            return ExtraSettingsFile::tr("%1 '%2' is neither true nor false")
                .arg(printable(key), printable(value));
        settings.setMultiPidOnCan(*on);
        return {};
    }
    if (group == kWarningsGroup) {
        // Sound is a switch, not a limit, so it is read here and not through kLimitKeys.
        if (key == kSound) {
            const std::optional<bool> on = readSwitch(value);
            if (!on)
                return ExtraSettingsFile::tr("%1 '%2' is neither true nor false")
                    .arg(printable(key), printable(value));
            settings.warnings().sound = *on;
            return {};
        }
        // The first entry whose key matches is applied; a [Warnings] key matching none falls
        // through to the message below.
        for (const LimitKey& k : kLimitKeys)
            if (key == k.key)
                return applyLimit(k, value, settings.warnings());
    }
    // Also reached for keys before any heading, where the group is empty.
    return ExtraSettingsFile::tr("[%1] %2 is no preference of this program")
        .arg(printable(group), printable(key));
}

} // namespace

ExtraSettingsFile::ExtraSettingsFile(const QString& directory) : m_directory(directory) {}

QString ExtraSettingsFile::filePath() const
{
    return QDir(m_directory).filePath(kFileName);
}

QStringList ExtraSettingsFile::read(const QByteArray& bytes, ExtraSettings& settings)
{
    QStringList problems;
    const auto problem = [&problems](int line, const QString& text) {
        problems << tr("line %1: %2").arg(line).arg(text);
    };
    // The current group, empty until the first valid heading.
    QString group;
    // Lines end at LF, CR LF or a lone CR.
    QString text = Win1251::decode(bytes);
    // CR LF has to become LF before lone CRs do; otherwise each CR LF would split into two lines
    // and every line number reported after it would be wrong.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Numbers count from 1 and include blank and comment lines, matching what an editor shows.
        const int number = int(i) + 1;
        const QString line = lines[i].trimmed();
        // A comment must start its line once spaces are trimmed; a ';' after a value is part of
        // the value.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // "[Fuel" and "[]" are refused; "[ ]" passes, but trims to an empty group whose keys
            // are then unknown.
            if (!line.endsWith(u']') || line.size() < 3) {
                problem(number, tr("'%1' is no group heading").arg(printable(line)));
                // Clearing the group makes the keys under a bad heading report as unknown, rather
                // than be applied to the previous group.
                group.clear();
            } else {
                group = line.mid(1, line.size() - 2).trimmed();
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // This catches both a line with no '=' (index -1) and an empty key such as "=5" (index 0).
        if (equals <= 0) {
            problem(number, tr("'%1' is no key=value line").arg(printable(line)));
            continue;
        }
        const QString key = line.left(equals).trimmed();
        // Split at the first '=', so a value may itself contain '='; spaces around key and value
        // are dropped, so "Price = 52.30" reads as Price and 52.30.
        const QString value = line.mid(equals + 1).trimmed();
        // Each bad line is reported and reading goes on; a key given twice keeps its later value
        // without complaint.
        if (const QString why = apply(group, key, value, settings); !why.isEmpty())
            problem(number, why);
    }
    return problems;
}

Result<void> ExtraSettingsFile::load(ExtraSettings& settings)
{
    // Starting from the defaults means anything the file leaves out, or sets wrongly, keeps its
    // default.
    settings = ExtraSettings();
    // Cleared first, so loading a good file after a bad one no longer makes save set the file
    // aside.
    m_damaged = false;
    QFile file(filePath());
    // A missing file is no problem: the defaults stand.
    if (!file.exists())
        return {};
    QStringList problems;
    if (!file.open(QIODevice::ReadOnly)) {
        problems << tr("it cannot be read (%1)").arg(file.errorString());
    } else {
        // Reading one byte more than kMaxBytes tells a file of exactly 64 KiB, which is read, from
        // a longer one, which is refused without applying any of its lines.
        const QByteArray bytes = file.read(kMaxBytes + 1);
        if (file.error() != QFileDevice::NoError)
            problems << tr("it cannot be read (%1)").arg(file.errorString());
        else if (bytes.size() > kMaxBytes)
            problems << tr("it is longer than %1 bytes").arg(kMaxBytes);
        else
            problems = read(bytes, settings);
    }
    if (problems.isEmpty())
        return {};
    // Any problem, even one unknown key, marks the file damaged so that save never writes over it.
    m_damaged = true;
    // With 14 problems, the first 10 are kept and "4 more bad line(s)" is added.
    if (problems.size() > kNamedLines) {
        const qsizetype more = problems.size() - kNamedLines;
        problems.resize(kNamedLines);
        problems << tr("%1 more bad line(s)").arg(more);
    }
    return Failure(tr("Extra preferences %1: %2. The defaults stand for what is wrong; the file is "
                      "left as it is and set aside under a new name before the preferences are "
                      "saved again.")
                       .arg(kFileName, problems.join(QStringLiteral("; "))));
}

QByteArray ExtraSettingsFile::contents(const ExtraSettings& settings)
{
    const QString line = QStringLiteral("%1=%2");
    const QString group = QStringLiteral("[%1]");
    const auto switchText = [](bool on) {
        return on ? QStringLiteral("true") : QStringLiteral("false");
    };
    // MafFuelFactor and MultiPidOnCan are always written, even at their defaults.
    QStringList lines{group.arg(kFuelGroup),
                      line.arg(kMafFuelFactor, factorText(settings.mafFuelFactor()))};
    // The price and the warnings are written only when they are set, so the file of a user
    // who never set them stays as it was.
    if (settings.fuelPrice())
        lines << line.arg(kPrice, settings.fuelPriceText());
    // The empty strings become blank lines between the groups.
    lines << QString() << group.arg(kLinkGroup)
          << line.arg(kMultiPidOnCan, switchText(settings.multiPidOnCan()));
    const WarningLimits& warnings = settings.warnings();
    // If any limit or Sound differs from the defaults, the whole [Warnings] group is written, with
    // "off" for each limit that is not set.
    if (warnings != WarningLimits()) {
        lines << QString() << group.arg(kWarningsGroup);
        for (const LimitKey& k : kLimitKeys) {
            const std::optional<double>& limit = warnings.*k.limit;
            lines << line.arg(k.key, limit ? NumberFormat::fixed(*limit, 1) : kOff);
        }
        lines << line.arg(kSound, switchText(warnings.sound));
    }
    // The same encoding that read decodes with Win1251::decode.
    return Win1251::encodeLines(lines);
}

Result<QString> ExtraSettingsFile::setAside()
{
    const QString base = filePath() + QStringLiteral(".damaged");
    QString kept = base;
    // Takes the first free name: Tachora.ext.ini.damaged, then .damaged-2, .damaged-3 and so on,
    // so a file set aside earlier is never overwritten.
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = base + QStringLiteral("-%1").arg(n);
    // Only a failed rename of an existing file stops the save; a file that is already gone has
    // nothing to rename.
    if (QFileInfo::exists(filePath()) && !QFile::rename(filePath(), kept))
        return Failure(tr("Extra preferences %1: the damaged file could not be set aside as %2, "
                          "so the preferences were not saved.")
                           .arg(kFileName, QFileInfo(kept).fileName()));
    m_damaged = false;
    return tr("The damaged extra preferences file was kept as %1.").arg(QFileInfo(kept).fileName());
}

Result<QString> ExtraSettingsFile::save(const ExtraSettings& settings)
{
    QString notice;
    // The file is set aside before anything is written, so if that fails the damaged file stays
    // where it was and nothing new is written.
    if (m_damaged) {
        const Result<QString> aside = setAside();
        if (!aside)
            return aside;
        notice = *aside;
    }
    // The file is rebuilt whole from the settings, so comment lines in an old file are not kept.
    if (const Result<void> written = DurableFile::replace(filePath(), contents(settings)); !written)
        return Failure(
            tr("Extra preferences %1 cannot be written: %2").arg(kFileName, written.error()));
    // Empty unless a damaged file was set aside first.
    return notice;
}
