// The settings readers under arbitrary file contents (Tachora.ini's and Tachora.ext.ini's):
// they never fail, and the file a save writes from whatever they read reads back without a
// word into the same settings.
#include "settings/ExtraSettings.h"
#include "settings/ExtraSettingsFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsState.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& detail)
{
    std::fprintf(stderr, "fuzz_settings: %s\n%s\n", what,
                 detail.toPercentEncoding(" =/.").constData());
    std::abort();
}

// Either the raw bytes, or (first byte odd) a file of settings lines built from the
// bytes: a key or none, a value from a small set or raw bytes, one of the line ends. So that
// inputs without a fuzzer's guidance reach every line's reading too.
QByteArray fileFrom(const uint8_t* data, size_t size)
{
    if (size == 0 || (data[0] & 1) == 0)
        return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    static const char* const kKeys[] = {"port=",
                                        "baud=",
                                        "skins=",
                                        "v=",
                                        "h=",
                                        "MapMaf=",
                                        "protocol=",
                                        "FuelTank=",
                                        "KSpeed=",
                                        "EngineWarm=",
                                        "FastPull=",
                                        "Mode21=",
                                        "Pause=",
                                        "",
                                        "=",
                                        "port=",
                                        "[Fuel]",
                                        "[Link]",
                                        "MafFuelFactor=",
                                        "MultiPidOnCan="};
    static const char* const kValues[] = {
        "COM1",  "COM0",  "/dev/ttyUSB0", "38400", "0",         "-1",    "1.00",
        "2.005", "1e300", "MAF",          "MAP",   "Automatic", "65536", "4294967296",
        " 7 ",   "",      "\xE0\xFF",     "/",     "true",      "1.080", "0.499"};
    static const char* const kEnds[] = {"\r\n", "\n", "\r", ""};
    QByteArray file;
    size_t i = 1;
    while (i + 3 <= size) {
        file += kKeys[data[i] % std::size(kKeys)];
        const uint8_t value = data[i + 1];
        if (value >= 0xF0) { // raw bytes
            const size_t n = std::min<size_t>(value - 0xF0, size - i - 3);
            file += QByteArray(reinterpret_cast<const char*>(data + i + 3), qsizetype(n));
            i += n;
        } else {
            file += kValues[value % std::size(kValues)];
        }
        file += kEnds[data[i + 2] % std::size(kEnds)];
        i += 3;
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bounded like a file a user could have: the reader's cost grows with the bytes.
    if (size > 4096)
        return 0;
    const QByteArray input = fileFrom(data, size);
    SettingsState read;
    SettingsFile::readSettingsBytes(input, read);

    const QByteArray saved = SettingsFile::settingsFileContents(read);
    SettingsState again;
    const QStringList problems = SettingsFile::readSettingsBytes(saved, again);
    if (!problems.isEmpty())
        fail("a saved file reads back with problems", saved + '\n' + problems.join(u'\n').toUtf8());
    if (SettingsFile::settingsFileContents(again) != saved)
        fail("a saved file reads back into other settings", saved);

    ExtraSettings extra;
    ExtraSettingsFile::read(input, extra);
    const QByteArray extraSaved = ExtraSettingsFile::contents(extra);
    ExtraSettings extraAgain;
    const QStringList extraProblems = ExtraSettingsFile::read(extraSaved, extraAgain);
    if (!extraProblems.isEmpty())
        fail("a saved extra file reads back with problems",
             extraSaved + '\n' + extraProblems.join(u'\n').toUtf8());
    if (!(extraAgain == extra))
        fail("a saved extra file reads back into other settings", extraSaved);
    return 0;
}
