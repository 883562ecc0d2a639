#include "SettingsFile.h"

#include "SettingsFileError.h"
#include "SettingsState.h"
#include "common/NumberFormat.h"
#include "common/PortSetting.h"
#include "common/Win1251.h"
#include "platform/DurableFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace {

// Only the first thirteen lines of the settings file matter, and each holds a short value.
// A line is kept up to kMaxLineBytes (the rest of it is skipped), and no more than
// kMaxScanBytes are looked at in all; past that the file reads as if it had ended.
constexpr qint64 kMaxLineBytes = 64 * 1024;
constexpr qint64 kMaxScanBytes = 16 * 1024 * 1024;

// Of the init command file no more is read than the longest list its limits allow, every
// line ended by CR LF.
constexpr qint64 kMaxInitCommandsFileBytes =
    qint64(SettingsFile::kMaxInitCommands) * (SettingsFile::kMaxInitCommandBytes + 2);

constexpr qint64 kReadChunkBytes = 4096;

// Values longer than this are shortened when quoted in an error message.
constexpr qsizetype kMaxQuotedLength = 40;

// Removes every character up to and including the blank (code 0x20) at both ends.
QString trimControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// The text after the first '='; the whole text when there is none.
QString afterFirstEquals(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? line : line.mid(equals + 1);
}

QString quoted(const QString& value)
{
    if (value.size() <= kMaxQuotedLength)
        return QStringLiteral("'%1'").arg(value);
    return QStringLiteral("'%1...'").arg(value.left(kMaxQuotedLength));
}

// Hands out the settings file's lines one by one, decoded and trimmed. A line ends at LF,
// at CR LF or at a lone CR, so a file saved on any system reads the same. Past the end of
// the file every line is empty.
class LineReader
{
public:
    explicit LineReader(QIODevice& device) : m_device(device) {}

    QString next()
    {
        QByteArray line;
        for (;;) {
            if (m_position == m_chunk.size() && !refill())
                break;
            const char c = m_chunk.at(m_position++);
            if (m_afterCr) {
                m_afterCr = false;
                if (c == '\n')
                    continue; // the LF of a CR LF
            }
            if (c == '\n')
                break;
            if (c == '\r') {
                m_afterCr = true;
                break;
            }
            if (line.size() < kMaxLineBytes)
                line.append(c);
        }
        return trimControls(Win1251::decode(line));
    }

private:
    bool refill()
    {
        if (m_ended || m_budget <= 0) {
            m_ended = true;
            return false;
        }
        m_chunk = m_device.read(qMin(kReadChunkBytes, m_budget));
        m_position = 0;
        if (m_chunk.isEmpty()) {
            m_ended = true;
            return false;
        }
        m_budget -= m_chunk.size();
        return true;
    }

    QIODevice& m_device;
    QByteArray m_chunk;
    qsizetype m_position = 0;
    qint64 m_budget = kMaxScanBytes;
    bool m_afterCr = false;
    bool m_ended = false;
};

// A "key=value" line: whether the key with its '=' occurs anywhere in the line, and the
// text after the line's first '='.
struct KeyedLine
{
    bool hasKey;
    QString value;
};

KeyedLine readKeyed(LineReader& reader, QLatin1String key)
{
    const QString line = reader.next();
    return {line.contains(key), afterFirstEquals(line)};
}

qint32 wholeNumber(int line, const QString& value)
{
    if (const auto number = NumberFormat::tryParseWholeNumber(value))
        return *number;
    throw SettingsFileError(
        SettingsFile::kSettingsFileName, line,
        QCoreApplication::translate("SettingsFile", "%1 is not a valid integer value")
            .arg(quoted(value)));
}

void setRate(SettingsState& state, qint32 rate)
{
    state.setPort(state.port().withBaud(rate));
    state.setLinkPort(state.linkPort().withBaud(rate));
}

// A port cannot be opened at a rate of 0: a rate that was never set validly is taken as the
// default rate. Returns whether it was.
bool takeDefaultRateIfUnset(SettingsState& state)
{
    if (state.port().baud() > 0)
        return false;
    setRate(state, SettingsState::kDefaultBaudRate);
    state.setComPortBaudText(state.port().baudText());
    return true;
}

// Reads the lines in order. A bad port or pause value is thrown and ends the reading; a bad
// rate is added to the problems and the reading goes on.
void readSettings(QIODevice& device, SettingsState& state, QStringList& problems)
{
    using Spin = SettingsState::Spin;
    LineReader reader(device);

    // 1: the port, "port=COM<n>" or "port=<device path>".
    {
        const KeyedLine line = readKeyed(reader, QLatin1String("port="));
        if (line.hasKey) {
            const Result<PortSetting> port =
                PortSetting::readPort(line.value, PortSetting::Syntax::File);
            if (!port)
                throw SettingsFileError(SettingsFile::kSettingsFileName, 1, port.error());
            state.setPort(state.port().withPortOf(*port));
            state.setLinkPort(state.linkPort().withPortOf(*port));
        }
    }

    // 2: the baud rate. A value that is not a positive whole number cannot open a port; the
    // rate then stays as it was, or is the default rate where none was set.
    if (const KeyedLine baud = readKeyed(reader, QLatin1String("baud=")); baud.hasKey) {
        if (const Result<qint32> rate = PortSetting::readBaud(baud.value)) {
            setRate(state, *rate);
        } else {
            takeDefaultRateIfUnset(state);
            problems << SettingsFileError(
                            SettingsFile::kSettingsFileName, 2,
                            QCoreApplication::translate("SettingsFile",
                                                        "%1 is not a valid baud rate; %2 is used")
                                .arg(quoted(baud.value))
                                .arg(state.port().baud()))
                            .message();
        }
    } else if (takeDefaultRateIfUnset(state)) {
        problems << SettingsFileError(SettingsFile::kSettingsFileName, 2,
                                      QCoreApplication::translate(
                                          "SettingsFile", "no baud rate (the line has no 'baud='); "
                                                          "%1 is used")
                                          .arg(state.port().baud()))
                        .message();
    }

    state.setComPortNumText(state.port().portText());
    state.setComPortBaudText(state.port().baudText());

    // 3: a setting of no use here.
    reader.next();

    if (const KeyedLine vd = readKeyed(reader, QLatin1String("v=")); vd.hasKey)
        state.setVd(vd.value);
    if (const KeyedLine kor = readKeyed(reader, QLatin1String("h=")); kor.hasKey)
        state.setSpinText(Spin::Kor, kor.value);

    // 6 and 7 are taken whatever key they carry.
    const QString method = trimControls(afterFirstEquals(reader.next()));
    state.setMapMaf(method.toLower() == QLatin1String("maf") ? SettingsState::kMaf
                                                             : SettingsState::kMap);

    const QString protocol = trimControls(afterFirstEquals(reader.next()));
    const qsizetype protocolIndex = SettingsState::comboBoxProtokolItems().indexOf(protocol);
    state.setComboBoxProtokol(protocolIndex < 0 ? SettingsState::kProtokolAutomatic
                                                : int(protocolIndex));

    if (const KeyedLine tank = readKeyed(reader, QLatin1String("FuelTank=")); tank.hasKey)
        state.setSpinText(Spin::FuelTank, tank.value);
    if (const KeyedLine kSpeed = readKeyed(reader, QLatin1String("KSpeed=")); kSpeed.hasKey)
        state.setSpinText(Spin::KSpeed, kSpeed.value);
    if (const KeyedLine warm = readKeyed(reader, QLatin1String("EngineWarm=")); warm.hasKey)
        state.setSpinText(Spin::Progrev, warm.value);

    if (const KeyedLine fast = readKeyed(reader, QLatin1String("FastPull=")); fast.hasKey)
        state.setFastPulling(fast.value == QLatin1String("1"));
    if (const KeyedLine mode21 = readKeyed(reader, QLatin1String("Mode21=")); mode21.hasKey)
        state.setToyota21(mode21.value == QLatin1String("1"));

    if (const KeyedLine pause = readKeyed(reader, QLatin1String("Pause=")); pause.hasKey)
        state.setPauseMs(wholeNumber(13, pause.value));
}

// All or nothing: see DurableFile.
void writeWholeFile(const QString& path, const QString& fileName, const QByteArray& bytes)
{
    if (const Result<void> written = DurableFile::replace(path, bytes); !written)
        throw SettingsFileError(fileName, 0,
                                QCoreApplication::translate("SettingsFile", "cannot be written: %1")
                                    .arg(written.error()));
}

// Lines end at CR LF, at a lone LF or at a lone CR; a break at the very end does not
// start another line. No more than maxLines + 1 lines are split off, so that a caller can
// tell there were more than maxLines.
QStringList splitLines(const QString& text, int maxLines)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && lines.size() <= maxLines; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size() && lines.size() <= maxLines)
        lines.append(text.mid(start));
    return lines;
}

} // namespace

SettingsFile::SettingsFile(const QString& directory) : m_directory(directory) {}

QString SettingsFile::settingsFilePath() const
{
    return QDir(m_directory).filePath(kSettingsFileName);
}

QString SettingsFile::initCommandsFilePath() const
{
    return QDir(m_directory).filePath(kInitCommandsFileName);
}

QByteArray SettingsFile::defaultSettingsFile()
{
    return QByteArrayLiteral("port=COM1\r\n"
                             "baud=38400\r\n"
                             "skins=Nautilus\r\n"
                             "v=2300\r\n"
                             "h=75\r\n"
                             "MapMaf=MAF\r\n"
                             "protocol=Automatic\r\n"
                             "FuelTank=30\r\n"
                             "KSpeed=1.00\r\n"
                             "EngineWarm=0.00\r\n"
                             "FastPull=0\r\n"
                             "Mode21=0\r\n"
                             "Pause=200\r\n");
}

QByteArray SettingsFile::settingsFileContents(const SettingsState& state)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const QStringList lines{
        QStringLiteral("port=") + state.linkPort().fileText(),
        QStringLiteral("baud=%1").arg(state.linkPort().baud()),
        QStringLiteral("skins="),
        QStringLiteral("v=") + state.vd(),
        QStringLiteral("h=") + state.kor().text(),
        state.mapMaf() == SettingsState::kMap ? QStringLiteral("MapMaf=MAP")
                                              : QStringLiteral("MapMaf=MAF"),
        QStringLiteral("protocol=") + state.comboBoxProtokolText(),
        QStringLiteral("FuelTank=") + state.fuelTank().text(),
        QStringLiteral("KSpeed=") + state.kSpeed().text(),
        QStringLiteral("EngineWarm=") + state.progrev().text(),
        QStringLiteral("FastPull=") + flag(state.fastPulling()),
        QStringLiteral("Mode21=") + flag(state.toyota21()),
        QStringLiteral("Pause=%1").arg(state.pauseMs()),
    };
    return Win1251::encodeLines(lines);
}

QStringList SettingsFile::readFrom(QIODevice& device, SettingsState& state)
{
    QStringList problems;
    try {
        readSettings(device, state, problems);
    } catch (const SettingsFileError& error) {
        problems << error.message();
    }
    // The reading may have stopped before the rate's line.
    if (takeDefaultRateIfUnset(state)) {
        problems << SettingsFileError(kSettingsFileName, 0,
                                      QCoreApplication::translate(
                                          "SettingsFile", "no baud rate was read; %1 is used")
                                          .arg(state.port().baud()))
                        .message();
    }
    return problems;
}

QStringList SettingsFile::readSettingsBytes(const QByteArray& bytes, SettingsState& state)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readFrom(buffer, state);
}

SettingsFile::LoadResult SettingsFile::loadSettings(SettingsState& state) const
{
    LoadResult result;
    const auto problem = [](const QString& text) {
        return SettingsFileError(kSettingsFileName, 0, text).message();
    };
    const QString kept = QCoreApplication::translate(
        "SettingsFile", "the default settings are used and the file is left as "
                        "it is");
    QFile file(settingsFilePath());
    if (file.open(QIODevice::ReadOnly)) {
        if (!file.peek(1).isEmpty()) {
            result.problems = readFrom(file, state);
            return result;
        }
        // An empty file (as a full disk may leave one) is not taken for the user's choice of
        // nothing, nor replaced: it is the user's to mend.
        result.problems
            << (file.error() == QFileDevice::NoError
                    ? problem(QCoreApplication::translate("SettingsFile", "the file is empty; ") +
                              kept)
                    : problem(QCoreApplication::translate("SettingsFile", "cannot be read (%1); ")
                                  .arg(file.errorString()) +
                              kept));
        result.outcome = LoadOutcome::DefaultsInMemory;
    } else if (QFileInfo::exists(settingsFilePath())) {
        result.problems << problem(
            QCoreApplication::translate("SettingsFile", "cannot be read (%1); ")
                .arg(file.errorString()) +
            kept);
        result.outcome = LoadOutcome::DefaultsInMemory;
    } else {
        try {
            writeWholeFile(settingsFilePath(), kSettingsFileName, defaultSettingsFile());
            result.outcome = LoadOutcome::DefaultsWritten;
        } catch (const SettingsFileError& error) {
            result.problems << error.message() +
                                   QCoreApplication::translate("SettingsFile",
                                                               "; the default settings are used");
            result.outcome = LoadOutcome::DefaultsInMemory;
        }
    }
    // Taken exactly as reading the default file would take them.
    QByteArray defaults = defaultSettingsFile();
    QBuffer buffer(&defaults);
    buffer.open(QIODevice::ReadOnly);
    QStringList none;
    readSettings(buffer, state, none);
    return result;
}

Result<void> SettingsFile::saveSettings(const SettingsState& state) const
{
    try {
        writeWholeFile(settingsFilePath(), kSettingsFileName, settingsFileContents(state));
    } catch (const SettingsFileError& error) {
        return Failure(error.message());
    }
    return {};
}

QStringList SettingsFile::loadInitCommands(SettingsState& state) const
{
    const auto problem = [](int line, const QString& text) {
        return SettingsFileError(kInitCommandsFileName, line, text).message();
    };
    QFile file(initCommandsFilePath());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {problem(0, QCoreApplication::translate("SettingsFile", "cannot be read: %1")
                               .arg(file.errorString()))};
    // One byte more than the limit tells whether the file goes on.
    QByteArray bytes = file.read(kMaxInitCommandsFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {problem(0, QCoreApplication::translate("SettingsFile", "cannot be read: %1")
                               .arg(file.errorString()))};
    bool cut = false;
    // The text ends at a NUL character.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        bytes.truncate(nul);
    } else if (bytes.size() > kMaxInitCommandsFileBytes) {
        // The last line read may be only the start of a line: it is left out.
        bytes.truncate(kMaxInitCommandsFileBytes);
        const qsizetype lastBreak = qMax(bytes.lastIndexOf('\r'), bytes.lastIndexOf('\n'));
        bytes.truncate(lastBreak + 1);
        cut = true;
    }
    QStringList lines = splitLines(Win1251::decode(bytes), kMaxInitCommands);

    QStringList problems;
    if (cut || lines.size() > kMaxInitCommands) {
        lines = lines.mid(0, kMaxInitCommands);
        problems << problem(0, QCoreApplication::translate(
                                   "SettingsFile", "holds more than %1 lines or %2 bytes; only its "
                                                   "first %3 lines are used")
                                   .arg(kMaxInitCommands)
                                   .arg(kMaxInitCommandsFileBytes)
                                   .arg(lines.size()));
    }
    int firstLongLine = 0;
    int longLines = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].size() <= kMaxInitCommandBytes)
            continue;
        lines[i].truncate(kMaxInitCommandBytes);
        if (longLines++ == 0)
            firstLongLine = int(i) + 1;
    }
    if (longLines > 0) {
        problems << problem(firstLongLine,
                            QCoreApplication::translate(
                                "SettingsFile", "longer than %1 characters; %2 line(s) cut to that "
                                                "length")
                                .arg(kMaxInitCommandBytes)
                                .arg(longLines));
    }
    state.appendToListBox1(lines);
    return problems;
}
