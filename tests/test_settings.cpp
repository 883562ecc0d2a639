/*
 * Tests reading and writing the positional, cp1251 settings file Tachora.ini, the init-command
 * file ELM.ini, the keyed extra-preferences file Tachora.ext.ini, and the range and change rules
 * of SettingsState. snapshot() turns a SettingsState into "Name=value" entries, and withChanges()
 * patches one of the two reference snapshots, so each row only lists what it expects to differ.
 * defaultFileWith() builds a default file with chosen lines replaced. FullDisk and
 * WithoutFilePermissionOverride create a full disk and an unreadable file even when the tests run
 * as root. Each test function gets a fresh temporary directory from init().
 */
#include "common/Win1251.h"
#include "settings/ExtraSettings.h"
#include "settings/ExtraSettingsFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsState.h"
#include "support/SettingsFileBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

using Spin = SettingsState::Spin;

namespace {

// Every setting as "Name=value", spin edits as their texts, so that a failed comparison
// names the first setting that differs.
QStringList snapshot(const SettingsState& s)
{
    // Booleans are written as words so the snapshot entries match the expected strings exactly.
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    // The order of entries here must match both reference lists below, because withChanges()
    // replaces entries in place and QCOMPARE compares the lists position by position.
    return {
        QStringLiteral("PortNumber=%1").arg(s.port().number()),
        QStringLiteral("PortPath=") + s.port().path(),
        QStringLiteral("BaudRate=%1").arg(s.port().baud()),
        QStringLiteral("PauseMs=%1").arg(s.pauseMs()),
        QStringLiteral("ComNumber=%1").arg(s.linkPort().number()),
        QStringLiteral("ComPath=") + s.linkPort().path(),
        QStringLiteral("ComBaud=%1").arg(s.linkPort().baud()),
        QStringLiteral("ComPortNum=") + s.comPortNumText(),
        QStringLiteral("ComPortBaud=") + s.comPortBaudText(),
        QStringLiteral("VD=") + s.vd(),
        QStringLiteral("Kor=") + s.kor().text(),
        QStringLiteral("MapMaf=%1").arg(s.mapMaf()),
        QStringLiteral("ComboBoxProtokol=%1").arg(s.comboBoxProtokol()),
        QStringLiteral("FuelTank=") + s.fuelTank().text(),
        QStringLiteral("KSpeed=") + s.kSpeed().text(),
        QStringLiteral("Progrev=") + s.progrev().text(),
        QStringLiteral("FastPulling=") + flag(s.fastPulling()),
        QStringLiteral("Toyota21=") + flag(s.toyota21()),
    };
}

// The values a fresh SettingsState holds before anything is loaded. The tests where reading stops
// early, or where a bad value is ignored, compare against these.
const QStringList kDesignState{
    "PortNumber=0", "PortPath=",         "BaudRate=0",         "PauseMs=0",    "ComNumber=0",
    "ComPath=",     "ComBaud=38400",     "ComPortNum=COM1",    "ComPortBaud=", "VD=2300",
    "Kor=75",       "MapMaf=0",          "ComboBoxProtokol=0", "FuelTank=65",  "KSpeed=1.00",
    "Progrev=0.00", "FastPulling=false", "Toyota21=false",
};

// The state after reading the file written from the program defaults without problems; most data
// rows list only their changes against it.
const QStringList kDefaultFileState{
    "PortNumber=1", "PortPath=",         "BaudRate=38400",     "PauseMs=200",       "ComNumber=1",
    "ComPath=",     "ComBaud=38400",     "ComPortNum=1",       "ComPortBaud=38400", "VD=2300",
    "Kor=75",       "MapMaf=1",          "ComboBoxProtokol=0", "FuelTank=30",       "KSpeed=1.00",
    "Progrev=0.00", "FastPulling=false", "Toyota21=false",
};

// The base snapshot with some "Name=value" entries replaced.
QStringList withChanges(QStringList base, const QStringList& changes)
{
    // Each change replaces the first entry with the same name; changes are applied in order.
    for (const QString& change : changes) {
        // The '=' is kept in the prefix, so "PortNumber=" cannot match an entry that only begins
        // with the same letters, such as a longer name.
        const QString name = change.section(u'=', 0, 0) + u'=';
        const auto it = std::find_if(base.begin(), base.end(),
                                     [&](const QString& entry) { return entry.startsWith(name); });
        // An unknown name aborts the whole run, so a misspelt expectation cannot pass unnoticed.
        if (it == base.end())
            qFatal("no setting %s in the snapshot", qPrintable(name));
        *it = change;
    }
    return base;
}

// The default file's lines without line ends; joined() adds them, so one set of lines can be
// tested with CR LF, LF, CR or mixed ends.
const QByteArrayList kDefaultLines = SettingsFileBuilder::programDefaults().lines();

// Every line gets an end, the last one too; the default end is CR LF, as the program writes the
// file.
QByteArray joined(const QList<QByteArray>& lines, const QByteArray& lineEnd = "\r\n")
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + lineEnd;
    return bytes;
}

// The default file with some of its lines (numbered from 1) replaced.
QByteArray defaultFileWith(std::initializer_list<std::pair<int, QByteArray>> changes)
{
    SettingsFileBuilder file = SettingsFileBuilder::programDefaults();
    for (const auto& [number, line] : changes)
        file.line(number, line);
    return file.bytes();
}

// "Из файла" as the settings file holds it.
const QByteArray kFromFileCp1251("\xC8\xE7 \xF4\xE0\xE9\xEB\xE0");

const QString kNoRateRead = "Tachora.ini: no baud rate was read; 38400 is used";
const QString kDefaultsKept = "the default settings are used and the file is left as it is";

// A tmpfs of its own, filled to the last byte: a full disk. Mounting needs root (or the
// capability); without it the tests that need one are skipped.
class FullDisk
{
public:
    // A mount failure, or a temporary directory that could not be made, leaves m_mounted false,
    // and tests that check isMounted() skip instead of failing.
    FullDisk()
    {
        if (!m_mountPoint.isValid())
            return;
        const QByteArray target = QFile::encodeName(m_mountPoint.path());
        // 64 KiB fill up quickly; mode 0700 keeps the mount's root private to the user running the
        // tests.
        if (::mount("tmpfs", target.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            return;
        m_mounted = true;
    }
    ~FullDisk()
    {
        // The destructor body runs before m_mountPoint is destroyed, so the tmpfs is detached
        // before QTemporaryDir removes the directory. MNT_DETACH lets the detach succeed even if a
        // file on it is still open.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }
    QString path() const { return m_mountPoint.path(); }
    QString filePath(const QString& name) const { return m_mountPoint.filePath(name); }

    // Writes a filler file until not one more byte fits.
    void fill()
    {
        // Unbuffered writes reach the filesystem at once, so a short write shows the space is
        // gone, with no data still waiting in a buffer.
        QFile filler(filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'f');
        // 512-byte blocks fill most of the space quickly; the single-byte writes that follow use
        // up what is left after the last whole block.
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }
    // Removing the filler frees the whole tmpfs again for the second half of a test.
    void makeRoom() { QVERIFY(QFile::remove(filePath("filler"))); }

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
};

// Root reads any file whatever its mode. This takes the file-permission overrides out of
// the calling thread's effective capabilities while it lives (they stay permitted and come
// back afterwards), so a 0200 file is as unreadable as for any other user.
class WithoutFilePermissionOverride
{
public:
    WithoutFilePermissionOverride()
    {
        // Version 3 uses two data words, so m_saved and lowered hold two entries each, one for
        // each 32 bits of the capability sets.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        // A zeroed header pid means the calling thread. If reading the capabilities fails, nothing
        // is changed and the destructor does nothing.
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        // Both capability numbers are below 32, so they live in the first word. Only the effective
        // set is cleared; the permitted set keeps them, which is what allows the saved sets to be
        // restored.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutFilePermissionOverride()
    {
        // Restores the exact sets read at construction, and only when lowering them succeeded.
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Replaced in init() before every test function, which deletes the previous directory and its
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        // A failed open or short write fails the running test through QVERIFY and QCOMPARE.
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QByteArray readFile(const QString& name)
    {
        QFile file(path(name));
        // A file that cannot be opened yields this marker text, so a comparison shows it instead
        // of an empty array.
        if (!file.open(QIODevice::ReadOnly))
            return "<cannot be read>";
        return file.readAll();
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void aStartWithoutSettingsFileWritesTheDefaultFileAndTakesItsValues()
    {
        SettingsState state;
        // There is no Tachora.ini in the fresh directory, which is the first-start case.
        const auto result = SettingsFile(m_dir->path()).loadSettings(state);

        QCOMPARE(result.outcome, SettingsFile::LoadOutcome::DefaultsWritten);
        QCOMPARE(result.problems, QStringList());
        // The written file has the thirteen lines in fixed order with CR LF ends, and the state
        // must then equal the state read from such a file.
        QCOMPARE(readFile("Tachora.ini"), QByteArray("port=COM1\r\n"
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
                                                     "Pause=200\r\n"));
        QCOMPARE(snapshot(state), kDefaultFileState);
    }

    void anEmptyOrUnreadableFileIsReportedAndNeverReplacedByTheDefaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");

        // Every case expects the defaults in memory with one problem that names the cause, and the
        // file left byte for byte as it was.
        QTest::newRow("empty file") << "empty"
                                    << "Tachora.ini: the file is empty; " + kDefaultsKept;
        QTest::newRow("write-only file (0200)")
            << "write-only"
            << "Tachora.ini: cannot be read (Permission denied); " + kDefaultsKept;
        QTest::newRow("a directory in its place")
            << "directory"
            << "Tachora.ini: cannot be read (file to open is a directory); " + kDefaultsKept;
    }
    void anEmptyOrUnreadableFileIsReportedAndNeverReplacedByTheDefaults()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        const QString file = path("Tachora.ini");
        // The unreadable cases hold a full default file, so any replacement or truncation would
        // show as a size or content change.
        const QByteArray userBytes = kind == "empty" ? QByteArray() : joined(kDefaultLines);
        if (kind == "directory") {
            QVERIFY(QDir(m_dir->path()).mkdir("Tachora.ini"));
        } else {
            writeFile("Tachora.ini", userBytes);
            // Mode 0200 lets only the owner write, so opening the file for reading should fail.
            if (kind == "write-only")
                QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
        }
        SettingsState state;
        SettingsFile::LoadResult result;

        {
            // Capabilities are lowered only for this block, so root too is refused the 0200 file
            // while loadSettings runs.
            WithoutFilePermissionOverride asAnyUser;
            // Skips where the file can still be opened even after lowering, for example where the
            // capability change had no effect.
            if (kind == "write-only" && QFile(file).open(QIODevice::ReadOnly))
                QSKIP("a 0200 file can still be read here");
            result = SettingsFile(m_dir->path()).loadSettings(state);
        }

        QCOMPARE(result.outcome, SettingsFile::LoadOutcome::DefaultsInMemory);
        QCOMPARE(result.problems, QStringList{problem});
        QCOMPARE(snapshot(state), kDefaultFileState);
        // Left exactly as it was.
        if (kind == "directory") {
            QVERIFY(QFileInfo(file).isDir());
        } else {
            QCOMPARE(QFileInfo(file).size(), qint64(userBytes.size()));
            // Read permission is given back first, so readFile() can check that the content is
            // unchanged.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
            QCOMPARE(readFile("Tachora.ini"), userBytes);
        }
    }

    void aFirstStartOnAFullDiskTakesTheDefaultsLeavesNoFileAndWritesThemOnceThereIsRoom()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("mounting a tmpfs is not permitted here");
        // The disk is filled before loading, so even the first write of the default file fails.
        disk.fill();
        const SettingsFile settingsFile(disk.path());
        SettingsState state;

        const auto result = settingsFile.loadSettings(state);

        QCOMPARE(result.outcome, SettingsFile::LoadOutcome::DefaultsInMemory);
        QCOMPARE(result.problems,
                 QStringList{"Tachora.ini: cannot be written: No space left on device; the "
                             "default settings are used"});
        QCOMPARE(snapshot(state), kDefaultFileState);
        // Hidden entries are listed too, so a dot-named partial or temporary file would also make
        // this fail.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});

        // Once there is room, loading again with the same SettingsFile writes the defaults, and
        // the result must be exactly defaultSettingsFile().
        disk.makeRoom();
        SettingsState next;
        QCOMPARE(settingsFile.loadSettings(next).outcome,
                 SettingsFile::LoadOutcome::DefaultsWritten);
        QFile written(disk.filePath("Tachora.ini"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), SettingsFile::defaultSettingsFile());
    }

    void aSaveThatCannotWriteEveryByteFailsAndLeavesTheOldFile()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("mounting a tmpfs is not permitted here");
        // The old file is written before the disk is filled, so it exists in full when the save
        // runs.
        const QByteArray old = joined(kDefaultLines);
        {
            QFile file(disk.filePath("Tachora.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        disk.fill();
        SettingsState state;
        // Both changes make the new file differ from the old one, so an unchanged file proves the
        // save did not replace it.
        state.setLinkPort(state.linkPort().withPortOf(PortSetting::fromPath("/dev/ttyUSB0")));
        state.setVd("1600");

        const QString error = SettingsFile(disk.path()).saveSettings(state).error();

        QCOMPARE(error, QStringLiteral("Tachora.ini: cannot be written: No space left on device"));
        QFile file(disk.filePath("Tachora.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        // No temporary file is left behind.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"filler", "Tachora.ini"}));
    }

    void eachLineSetsItsSettingByPosition_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("changes"); // against the default file's settings

        // Rows with no changes differ only in line ends: CR, LF, CR LF and a mix of the three must
        // all read like the default file.
        QTest::newRow("default file") << joined(kDefaultLines) << QStringList();
        QTest::newRow("LF line ends") << joined(kDefaultLines, "\n") << QStringList();
        QTest::newRow("CR-only line ends") << joined(kDefaultLines, "\r") << QStringList();
        QByteArray mixed;
        for (qsizetype i = 0; i < kDefaultLines.size(); ++i)
            mixed += kDefaultLines[i] + QList<QByteArray>{"\r", "\n", "\r\n"}[i % 3];
        QTest::newRow("CR, LF and CR LF mixed") << mixed << QStringList();
        QTest::newRow("CR-only line ends with an empty line")
            << QByteArray("port=COM3\rbaud=38400\r\r").append(joined(kDefaultLines.mid(3), "\r"))
            << QStringList{"PortNumber=3", "ComNumber=3", "ComPortNum=3"};

        // One port line sets the port number, the link port number and the COM-number text
        // together.
        QTest::newRow("COM12") << defaultFileWith({{1, "port=COM12"}})
                               << QStringList{"PortNumber=12", "ComNumber=12", "ComPortNum=12"};
        QTest::newRow("device path")
            << defaultFileWith({{1, "port=/dev/ttyUSB0"}})
            << QStringList{"PortNumber=0", "PortPath=/dev/ttyUSB0", "ComNumber=0",
                           "ComPath=/dev/ttyUSB0", "ComPortNum=/dev/ttyUSB0"};
        // Without "port=" the line is taken as no port, number 0, even though it names COM5.
        QTest::newRow("port without its key")
            << defaultFileWith({{1, "COM5"}})
            << QStringList{"PortNumber=0", "ComNumber=0", "ComPortNum=0"};
        QTest::newRow("baud 9600")
            << defaultFileWith({{2, "baud=9600"}})
            << QStringList{"BaudRate=9600", "ComBaud=9600", "ComPortBaud=9600"};

        // The key is found anywhere in the line: "v=" sits inside "Dev=" and "h=" inside "Depth=",
        // so these lines still set VD and Kor.
        QTest::newRow("key found inside another name")
            << defaultFileWith({{4, "Dev=1600"}, {5, "Depth=80"}})
            << QStringList{"VD=1600", "Kor=80"};
        // Everything after the first '=' is the value, later '=' signs included; the row below
        // shows leading blanks are also kept.
        QTest::newRow("value runs from the first =")
            << defaultFileWith({{4, "v=1.6=L"}}) << QStringList{"VD=1.6=L"};
        QTest::newRow("value keeps a blank after =")
            << defaultFileWith({{4, "v= 2000"}}) << QStringList{"VD= 2000"};
        QTest::newRow("cp1251 letters")
            << defaultFileWith({{4, "v=\xC4\xE2\xE8\xE3"}}) << QStringList{"VD=Двиг"};
        // A byte cp1251 leaves undefined and a NUL byte stay in the value; the expected text is
        // what Win1251::decode gives for the same four bytes.
        QTest::newRow("undefined cp1251 byte and NUL inside a value")
            << defaultFileWith({{4, QByteArray("v=1\x98\0"
                                               "2",
                                               6)}})
            << QStringList{"VD=" + Win1251::decode(QByteArray("1\x98\0"
                                                              "2",
                                                              4))};

        QTest::newRow("maf in any case with blanks")
            << defaultFileWith({{6, "MapMaf=  mAf  "}}) << QStringList{"MapMaf=1"};
        QTest::newRow("maf without a key")
            << defaultFileWith({{6, "Maf"}}) << QStringList{"MapMaf=1"};
        QTest::newRow("maf under another key")
            << defaultFileWith({{6, "Method=maf"}}) << QStringList{"MapMaf=1"};
        QTest::newRow("MAP") << defaultFileWith({{6, "MapMaf=MAP"}}) << QStringList{"MapMaf=0"};
        QTest::newRow("empty method")
            << defaultFileWith({{6, "MapMaf="}}) << QStringList{"MapMaf=0"};
        QTest::newRow("empty line 6") << defaultFileWith({{6, ""}}) << QStringList{"MapMaf=0"};

        // A protocol line picks the item whose text matches it exactly after trimming blanks;
        // other capitals give item 0.
        QTest::newRow("protocol as listed")
            << defaultFileWith({{7, "protocol=SAE J1850 VPW (10.4 Kbaud)"}})
            << QStringList{"ComboBoxProtokol=2"};
        QTest::newRow("protocol with blanks around")
            << defaultFileWith({{7, "protocol=  ISO 9141-2 (5 baud init, 10.4 Kbaud)  "}})
            << QStringList{"ComboBoxProtokol=3"};
        QTest::newRow("protocol in other capitals")
            << defaultFileWith({{7, "protocol=SAE J1850 VPW (10.4 KBAUD)"}})
            << QStringList{"ComboBoxProtokol=0"};
        // The item for reading the protocol from a file is 10, and its text is matched only in
        // cp1251; the same words in UTF-8 give item 0.
        QTest::newRow("from file in cp1251")
            << defaultFileWith({{7, "protocol=" + kFromFileCp1251}})
            << QStringList{"ComboBoxProtokol=10"};
        QTest::newRow("from file in UTF-8")
            << defaultFileWith({{7, "protocol=" + QStringLiteral("Из файла").toUtf8()}})
            << QStringList{"ComboBoxProtokol=0"};

        // Kor is shown whole, so 70.6 becomes 71; KSpeed and EngineWarm get two decimals.
        QTest::newRow("spin texts")
            << defaultFileWith(
                   {{5, "h=70.6"}, {8, "FuelTank=40"}, {9, "KSpeed=1.5"}, {10, "EngineWarm=2"}})
            << QStringList{"Kor=71", "FuelTank=40", "KSpeed=1.50", "Progrev=2.00"};
        // Out-of-range texts clamp: h=10 goes to Kor's lowest 60, 500 to FuelTank's highest 100,
        // and KSpeed 1.234 rounds to 1.23.
        QTest::newRow("spin texts out of range")
            << defaultFileWith({{5, "h=10"}, {8, "FuelTank=500"}, {9, "KSpeed=1.234"}})
            << QStringList{"Kor=60", "FuelTank=100", "KSpeed=1.23"};
        // A text that is not a number leaves the spin at the fresh state's 65, not at the default
        // file's 30.
        QTest::newRow("spin text that is no number")
            << defaultFileWith({{8, "FuelTank=lots"}}) << QStringList{"FuelTank=65"};
        QTest::newRow("keyed line without =")
            << defaultFileWith({{8, "FuelTank"}}) << QStringList{"FuelTank=65"};
        // Trailing NULs are cut before parsing, while a NUL inside the digits makes the text no
        // number, as the row below shows.
        QTest::newRow("NULs after a value are trimmed")
            << defaultFileWith({{8, QByteArray("FuelTank=40\0\0", 13)}})
            << QStringList{"FuelTank=40"};
        QTest::newRow("NUL inside a number") << defaultFileWith({{8, QByteArray("FuelTank=4\0"
                                                                                "0",
                                                                                12)}})
                                             << QStringList{"FuelTank=65"};

        // A blank right after '=' keeps the switch off, while a blank after the 1 does not stop it
        // switching on.
        QTest::newRow("FastPull= 1 stays off")
            << defaultFileWith({{11, "FastPull= 1"}}) << QStringList{"FastPulling=false"};
        QTest::newRow("FastPull=1 with a blank after switches on")
            << defaultFileWith({{11, "FastPull=1 "}}) << QStringList{"FastPulling=true"};
        QTest::newRow("Mode21=1") << defaultFileWith({{12, "Mode21=1"}})
                                  << QStringList{"Toyota21=true"};
        QTest::newRow("pause") << defaultFileWith({{13, "Pause=350"}})
                               << QStringList{"PauseMs=350"};

        QTest::newRow("lines 6 and 7 swapped")
            << defaultFileWith(
                   {{6, "protocol=ISO 9141-2 (5 baud init, 10.4 Kbaud)"}, {7, "MapMaf=MAF"}})
            << QStringList{"MapMaf=0", "ComboBoxProtokol=0"};

        QByteArray everyByte;
        // Every byte but CR and LF, NUL and bytes above 127 included, so the unused skins line
        // cannot cut or disturb any other line.
        for (int b = 0; b < 256; ++b) {
            if (b != '\n' && b != '\r')
                everyByte += char(b);
        }
        QTest::newRow("every byte value but the line ends on the unused line")
            << defaultFileWith({{3, "skins=" + everyByte}}) << QStringList();
        // A 2 MiB unused line is read without a problem and changes nothing.
        QTest::newRow("2 MiB unused line")
            << defaultFileWith({{3, "skins=" + QByteArray(2 * 1024 * 1024, 'n')}}) << QStringList();
    }
    void eachLineSetsItsSettingByPosition()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, changes);
        writeFile("Tachora.ini", file);
        SettingsState state;

        const auto result = SettingsFile(m_dir->path()).loadSettings(state);

        // Problems are checked before the outcome, so a failure first shows what was reported.
        QCOMPARE(result.problems, QStringList());
        QCOMPARE(result.outcome, SettingsFile::LoadOutcome::Read);
        QCOMPARE(snapshot(state), withChanges(kDefaultFileState, changes));
    }

    void aRateThatCannotOpenAPortBecomes38400ReportedAndTheReadingGoesOn_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QStringList>("changes"); // against the default file's settings

        const auto rate = [](const QByteArray& line) {
            return defaultFileWith({{2, line}, {8, "FuelTank=40"}});
        };
        // The bad value is quoted exactly as written, unit and sign included, or as '' when empty.
        const QString invalid = "Tachora.ini, line 2: %1 is not a valid baud rate; 38400 is used";
        QTest::newRow("rate with its unit")
            << rate("baud=38400 bps") << invalid.arg("'38400 bps'") << QStringList{"FuelTank=40"};
        QTest::newRow("rate empty")
            << rate("baud=") << invalid.arg("''") << QStringList{"FuelTank=40"};
        QTest::newRow("rate 0") << rate("baud=0") << invalid.arg("'0'")
                                << QStringList{"FuelTank=40"};
        QTest::newRow("negative rate")
            << rate("baud=-9600") << invalid.arg("'-9600'") << QStringList{"FuelTank=40"};
        QTest::newRow("rate without its key")
            << rate("9600")
            << "Tachora.ini, line 2: no baud rate (the line has no 'baud='); 38400 is used"
            << QStringList{"FuelTank=40"};

        QList<QByteArray> shifted = kDefaultLines;
        shifted.prepend("[Settings]");
        QTest::newRow("lines shifted down by a header")
            << joined(shifted)
            << "Tachora.ini, line 2: no baud rate (the line has no 'baud='); 38400 is used"
            << QStringList{"PortNumber=0", "ComNumber=0", "ComPortNum=0",
                           "MapMaf=0",     "FuelTank=65", "PauseMs=0"};
    }
    void aRateThatCannotOpenAPortBecomes38400ReportedAndTheReadingGoesOn()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, problem);
        QFETCH(QStringList, changes);
        writeFile("Tachora.ini", file);
        SettingsState state;

        const auto result = SettingsFile(m_dir->path()).loadSettings(state);

        QCOMPARE(result.problems, QStringList{problem});
        QCOMPARE(snapshot(state), withChanges(kDefaultFileState, changes));
    }

    void aShortFileReadsItsMissingLinesAsEmpty()
    {
        QList<QByteArray> sixLines = kDefaultLines.mid(0, 6);
        sixLines[5] = "MapMaf=MAP";
        writeFile("Tachora.ini", joined(sixLines));
        SettingsState state;
        // These values are set before loading to see which ones the missing lines change.
        state.setMapMaf(SettingsState::kMaf);
        state.setComboBoxProtokol(5);
        state.setSpinValue(Spin::FuelTank, 50);
        state.setSpinValue(Spin::KSpeed, 1.5);
        state.setSpinValue(Spin::Progrev, 2);
        state.setFastPulling(true);
        state.setToyota21(true);
        state.setPauseMs(300);

        QCOMPARE(SettingsFile(m_dir->path()).loadSettings(state).problems, QStringList());

        // Missing lines read as empty for the method and the protocol, which drop to 0, while the
        // spins, switches and pause keep the values set above, with no problem reported.
        QCOMPARE(snapshot(state),
                 withChanges(kDefaultFileState,
                             {"MapMaf=0", "ComboBoxProtokol=0", "FuelTank=50", "KSpeed=1.50",
                              "Progrev=2.00", "FastPulling=true", "Toyota21=true", "PauseMs=300"}));
    }

    void aHugeFileWithoutLineBreaksIsReadAsOneUselessLine()
    {
        writeFile("Tachora.ini", QByteArray(20 * 1024 * 1024, 'x'));
        SettingsState state;

        const auto result = SettingsFile(m_dir->path()).loadSettings(state);

        QCOMPARE(result.problems,
                 QStringList{"Tachora.ini, line 2: no baud rate (the line has no 'baud='); "
                             "38400 is used"});
        // Only the port text and the two rates change from the fresh state; nothing takes the
        // default file's values.
        QCOMPARE(snapshot(state), withChanges(kDesignState, {"ComPortNum=0", "BaudRate=38400",
                                                             "ComPortBaud=38400"}));
    }

    void aNonNumericPortOrPauseStopsTheReadingAtItsLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QStringList>("changes");

        // A stop at the port line comes before the rate's line: the rate is the default one.
        const QStringList portStop{"BaudRate=38400", "ComPortBaud=38400"};
        QTest::newRow("port not a number")
            << defaultFileWith({{1, "port=COMx"}})
            << QStringList{"Tachora.ini, line 1: 'x' is not a valid integer value", kNoRateRead}
            << kDesignState << portStop;
        QTest::newRow("port number missing")
            << defaultFileWith({{1, "port=COM"}})
            << QStringList{"Tachora.ini, line 1: '' is not a valid integer value", kNoRateRead}
            << kDesignState << portStop;
        QTest::newRow("port beyond 65535")
            << defaultFileWith({{1, "port=COM65536"}})
            << QStringList{"Tachora.ini, line 1: '65536' is not a valid port number", kNoRateRead}
            << kDesignState << portStop;
        // The bad value is shown cut to 40 characters followed by "...", so a 100000-digit line
        // gives a short message.
        QTest::newRow("port of 100000 digits")
            << defaultFileWith({{1, "port=COM" + QByteArray(100000, '9')}})
            << QStringList{"Tachora.ini, line 1: '" + QString(40, u'9') +
                               "...' is not a valid integer value",
                           kNoRateRead}
            << kDesignState << portStop;
        // Lines before the pause are still applied, so h=80 sets Kor, while the pause itself
        // becomes 0.
        QTest::newRow("pause not a number")
            << defaultFileWith({{5, "h=80"}, {13, "Pause=200ms"}})
            << QStringList{"Tachora.ini, line 13: '200ms' is not a valid integer value"}
            << kDefaultFileState << QStringList{"Kor=80", "PauseMs=0"};
        QTest::newRow("pause empty")
            << defaultFileWith({{13, "Pause="}})
            << QStringList{"Tachora.ini, line 13: '' is not a valid integer value"}
            << kDefaultFileState << QStringList{"PauseMs=0"};
    }
    void aNonNumericPortOrPauseStopsTheReadingAtItsLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, problems);
        QFETCH(QStringList, base);
        QFETCH(QStringList, changes);
        writeFile("Tachora.ini", file);
        SettingsState state;

        // The problems come in the order they were found, the stop first and then the missing
        // rate.
        QCOMPARE(SettingsFile(m_dir->path()).loadSettings(state).problems, problems);
        QCOMPARE(snapshot(state), withChanges(base, changes));
    }

    void savingWritesTheThirteenLinesInCp1251()
    {
        SettingsState state;
        // Only the link port is set here, and the file's first two lines are taken from it.
        state.setLinkPort(PortSetting::fromNumber(7, 9600));
        state.setVd("1998");
        state.setSpinValue(Spin::Kor, 80);
        state.setMapMaf(SettingsState::kMap);
        state.setComboBoxProtokol(SettingsState::kProtokolFromFile);
        state.setSpinValue(Spin::FuelTank, 55);
        state.setSpinValue(Spin::KSpeed, 1.05);
        state.setSpinValue(Spin::Progrev, 1);
        state.setFastPulling(true);
        state.setPauseMs(350);
        // An older file longer than the new one must be replaced whole, so no tail of it is left
        // after the thirteen lines.
        writeFile("Tachora.ini", QByteArray(5000, 'o')); // an older, longer file

        QVERIFY(SettingsFile(m_dir->path()).saveSettings(state).ok());

        // The skins line is written empty, EngineWarm 1 is written as "1.00", and the from-file
        // protocol is written as its cp1251 bytes.
        QCOMPARE(readFile("Tachora.ini"), QByteArray("port=COM7\r\n"
                                                     "baud=9600\r\n"
                                                     "skins=\r\n"
                                                     "v=1998\r\n"
                                                     "h=80\r\n"
                                                     "MapMaf=MAP\r\n"
                                                     "protocol=") +
                                              kFromFileCp1251 +
                                              QByteArray("\r\n"
                                                         "FuelTank=55\r\n"
                                                         "KSpeed=1.05\r\n"
                                                         "EngineWarm=1.00\r\n"
                                                         "FastPull=1\r\n"
                                                         "Mode21=0\r\n"
                                                         "Pause=350\r\n"));
    }

    void aSavedFileReadsBackToTheSameSettings_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QString>("vd");
        QTest::addColumn<double>("kor");
        QTest::addColumn<int>("mapMaf");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<double>("fuelTank");
        QTest::addColumn<double>("kSpeed");
        QTest::addColumn<double>("progrev");
        QTest::addColumn<bool>("fastPulling");
        QTest::addColumn<bool>("toyota21");
        QTest::addColumn<int>("pause");

        // Three rows together cover a COM number and a device path, MAP and MAF, the largest port
        // number, an empty VD and a VD with blanks and '='.
        QTest::newRow("COM port, MAP, from file") << "3" << 9600 << "1998" << 80.0 << 0 << 10
                                                  << 55.0 << 1.07 << 2.0 << true << false << 350;
        QTest::newRow("device path, MAF, CAN") << "/dev/ttyUSB1" << 38400 << "" << 95.0 << 1 << 9
                                               << 10.0 << 2.0 << 1.0 << false << true << 0;
        QTest::newRow("odd text in VD") << "65535" << 115200 << " 2.4 = L" << 60.0 << 1 << 0
                                        << 100.0 << 1.0 << 0.0 << true << true << 1000;
    }
    void aSavedFileReadsBackToTheSameSettings()
    {
        QFETCH(QString, port);
        QFETCH(int, baud);
        QFETCH(QString, vd);
        QFETCH(double, kor);
        QFETCH(int, mapMaf);
        QFETCH(int, protocol);
        QFETCH(double, fuelTank);
        QFETCH(double, kSpeed);
        QFETCH(double, progrev);
        QFETCH(bool, fastPulling);
        QFETCH(bool, toyota21);
        QFETCH(int, pause);
        SettingsState saved;
        // A leading '/' marks a device path; anything else is read as a port number.
        saved.setPort(port.startsWith(u'/') ? PortSetting::fromPath(port, baud)
                                            : PortSetting::fromNumber(port.toUShort(), baud));
        // The port, the link port and both COM texts are set alike, because reading one port line
        // sets all of them; otherwise the snapshots could not match.
        saved.setLinkPort(saved.port());
        saved.setComPortNumText(port);
        saved.setComPortBaudText(QString::number(baud));
        saved.setVd(vd);
        saved.setSpinValue(Spin::Kor, kor);
        saved.setMapMaf(mapMaf);
        saved.setComboBoxProtokol(protocol);
        saved.setSpinValue(Spin::FuelTank, fuelTank);
        saved.setSpinValue(Spin::KSpeed, kSpeed);
        saved.setSpinValue(Spin::Progrev, progrev);
        saved.setFastPulling(fastPulling);
        saved.setToyota21(toyota21);
        saved.setPauseMs(pause);
        const SettingsFile file(m_dir->path());

        QVERIFY(file.saveSettings(saved).ok());
        SettingsState loaded;
        QCOMPARE(file.loadSettings(loaded).problems, QStringList());

        QCOMPARE(snapshot(loaded), snapshot(saved));
    }

    void aFailedSaveIsRefusedNamingTheFile()
    {
        SettingsState state;
        const QString error =
            SettingsFile(m_dir->filePath("no such directory")).saveSettings(state).error();
        // Only the first two ':'-separated parts are compared, because the rest is the system's
        // own error text.
        QCOMPARE(error.section(u':', 0, 1), QStringLiteral("Tachora.ini: cannot be written"));
    }

    void spinEditsStayInTheirRangeAndDecimals_data()
    {
        // Each row starts a spin at a value, does one thing to it, and checks the shown text and
        // how many spin signals fired in total.
        QTest::addColumn<Spin>("spin");
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("emitted");

        // A step at either end of the range changes nothing and emits no signal.
        QTest::newRow("KSpeed up at 2.00 stays") << Spin::KSpeed << 2.0 << "up"
                                                 << ""
                                                 << "2.00" << 0;
        QTest::newRow("KSpeed up from 1.99") << Spin::KSpeed << 1.99 << "up"
                                             << ""
                                             << "2.00" << 1;
        QTest::newRow("KSpeed down at 1.00 stays") << Spin::KSpeed << 1.0 << "down"
                                                   << ""
                                                   << "1.00" << 0;
        QTest::newRow("FuelTank down at 10 stays") << Spin::FuelTank << 10.0 << "down"
                                                   << ""
                                                   << "10" << 0;
        QTest::newRow("FuelTank up") << Spin::FuelTank << 65.0 << "up"
                                     << ""
                                     << "66" << 1;
        QTest::newRow("Progrev up by a whole one") << Spin::Progrev << 0.0 << "up"
                                                   << ""
                                                   << "1.00" << 1;
        // Progrev steps by one, so from 1.5 the step is clamped to the highest value, 2.
        QTest::newRow("Progrev up stops at 2") << Spin::Progrev << 1.5 << "up"
                                               << ""
                                               << "2.00" << 1;
        // Values are clamped to Kor's range of 60 to 95 and still emit a signal, because the value
        // has changed.
        QTest::newRow("Kor set above the range") << Spin::Kor << 75.0 << "value"
                                                 << "120"
                                                 << "95" << 1;
        QTest::newRow("Kor set below the range") << Spin::Kor << 75.0 << "value"
                                                 << "-3"
                                                 << "60" << 1;
        QTest::newRow("KSpeed set to more decimals") << Spin::KSpeed << 1.0 << "value"
                                                     << "1.236"
                                                     << "1.24" << 1;
        // Setting the value already held emits nothing.
        QTest::newRow("same value again") << Spin::FuelTank << 40.0 << "value"
                                          << "40"
                                          << "40" << 0;
        QTest::newRow("KSpeed text") << Spin::KSpeed << 1.0 << "text"
                                     << "1.5"
                                     << "1.50" << 1;
        QTest::newRow("FuelTank text beyond range") << Spin::FuelTank << 65.0 << "text"
                                                    << "250"
                                                    << "100" << 1;
        // A text that is not a number, or an empty one, leaves the value and emits nothing.
        QTest::newRow("text that is no number") << Spin::KSpeed << 1.25 << "text"
                                                << "fast"
                                                << "1.25" << 0;
        QTest::newRow("empty text") << Spin::Kor << 80.0 << "text"
                                    << ""
                                    << "80" << 0;
    }
    void spinEditsStayInTheirRangeAndDecimals()
    {
        QFETCH(Spin, spin);
        QFETCH(double, start);
        QFETCH(QString, action);
        QFETCH(QString, argument);
        QFETCH(QString, text);
        QFETCH(int, emitted);
        SettingsState state;
        state.setSpinValue(spin, start);
        // Spying on all four signals means a signal from the wrong spin would also change the
        // count.
        QSignalSpy kor(&state, &SettingsState::korChanged);
        QSignalSpy fuelTank(&state, &SettingsState::fuelTankChanged);
        QSignalSpy kSpeed(&state, &SettingsState::kSpeedChanged);
        QSignalSpy progrev(&state, &SettingsState::progrevChanged);

        if (action == "up")
            state.stepUp(spin);
        else if (action == "down")
            state.stepDown(spin);
        else if (action == "value")
            state.setSpinValue(spin, argument.toDouble());
        else
            state.setSpinText(spin, argument);

        QCOMPARE(state.spinEdit(spin).text(), text);
        // One count across all four spies, so a single change must give one signal and no more.
        QCOMPARE(kor.count() + fuelTank.count() + kSpeed.count() + progrev.count(), emitted);
    }

    void settersSignalOnlyRealChanges()
    {
        SettingsState state;
        QSignalSpy mapMaf(&state, &SettingsState::mapMafChanged);
        QSignalSpy protocol(&state, &SettingsState::comboBoxProtokolChanged);
        QSignalSpy texts(&state, &SettingsState::comPortTextsChanged);
        QSignalSpy vd(&state, &SettingsState::vdChanged);

        // 0 equals the starting value and 2 is refused, so only the change to 1 signals.
        state.setMapMaf(0);
        state.setMapMaf(1);
        state.setMapMaf(1);
        state.setMapMaf(2);
        QCOMPARE(mapMaf.count(), 1);
        QCOMPARE(mapMaf.at(0).at(0).toInt(), 1);

        // 0 is the current item, and 11 and -1 are outside the accepted items, so none of the
        // three signals.
        state.setComboBoxProtokol(0);
        state.setComboBoxProtokol(11);
        state.setComboBoxProtokol(-1);
        QCOMPARE(protocol.count(), 0);

        // Choosing a number after a path must clear the path.
        state.setPort(state.port().withPortOf(PortSetting::fromNumber(0)));
        state.setPort(state.port().withPortOf(PortSetting::fromPath("/dev/ttyS0")));
        state.setPort(state.port().withPortOf(PortSetting::fromNumber(0)));
        QCOMPARE(state.port().path(), QString());

        // "COM1" and the empty rate text equal the fresh state's texts, so only "COM2" signals.
        state.setComPortNumText("COM1");
        state.setComPortNumText("COM2");
        state.setComPortBaudText("");
        QCOMPARE(texts.count(), 1);

        state.setVd("2300");
        QCOMPARE(vd.count(), 0);
    }

    void initCommandLinesAreAppendedUnchanged_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");

        // Lines split at CR LF, LF or CR alone, so each break form gives the same two commands.
        const QStringList two{"ATZ", "ATE0"};
        QTest::newRow("CR LF") << QStringList() << QByteArray("ATZ\r\nATE0\r\n") << two;
        QTest::newRow("lone LF") << QStringList() << QByteArray("ATZ\nATE0") << two;
        QTest::newRow("lone CR") << QStringList() << QByteArray("ATZ\rATE0\r") << two;
        // The last line "D" ends with LF then CR, which counts as two breaks, so an empty fifth
        // line follows.
        QTest::newRow("mixed breaks") << QStringList() << QByteArray("A\rB\nC\r\nD\n\r")
                                      << QStringList{"A", "B", "C", "D", ""};
        QTest::newRow("empty line in the middle")
            << QStringList() << QByteArray("ATZ\r\n\r\nATE0\r\n") << QStringList{"ATZ", "", "ATE0"};
        // A file with one line break holds one empty command, while an empty file holds none.
        QTest::newRow("only a line break")
            << QStringList() << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("blanks kept")
            << QStringList() << QByteArray(" AT SP 0\t\r\n") << QStringList{" AT SP 0\t"};
        // A NUL ends the whole text, so "AT" is the last command and the lines after it are
        // dropped.
        QTest::newRow("NUL in the middle ends the text")
            << QStringList() << QByteArray("ATZ\r\nAT\0SP0\r\nATE0\r\n", 19)
            << QStringList{"ATZ", "AT"};
        QTest::newRow("empty file") << QStringList() << QByteArray() << QStringList();
        // Read commands are appended after the list's existing items.
        QTest::newRow("after existing items")
            << QStringList{"ATWS"} << QByteArray("ATZ\r\n") << QStringList{"ATWS", "ATZ"};
    }
    void initCommandLinesAreAppendedUnchanged()
    {
        QFETCH(QStringList, before);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        writeFile("ELM.ini", file);
        SettingsState state;
        state.setListBox1(before);

        // No problems are expected for any of these files.
        QCOMPARE(SettingsFile(m_dir->path()).loadInitCommands(state), QStringList());

        QCOMPARE(state.listBox1(), expected);
    }

    void initCommandsStopAtTheirLimitsAndSaySo_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("problems");

        // The message text states the limits as 256 lines and 66048 bytes.
        const int maxLines = SettingsFile::kMaxInitCommands;
        const int maxBytes = SettingsFile::kMaxInitCommandBytes;
        const QString tooMany = "ELM.ini: holds more than 256 lines or 66048 bytes; only its "
                                "first %1 lines are used";
        QByteArray numbered;
        QStringList numberedLines;
        // Builds one numbered line more than the limit; "AT1" to "AT257" when the limit is 256.
        for (int i = 1; i <= maxLines + 1; ++i) {
            numbered += "AT" + QByteArray::number(i) + "\r\n";
            numberedLines << "AT" + QString::number(i);
        }
        // Cutting at the last "AT" drops the extra line, leaving exactly the limit, which is read
        // with no problem.
        QTest::newRow("the most lines kept whole")
            << numbered.left(numbered.lastIndexOf("AT")) << numberedLines.mid(0, maxLines)
            << QStringList();
        QTest::newRow("one line too many")
            << numbered << numberedLines.mid(0, maxLines) << QStringList{tooMany.arg(maxLines)};
        // 2 MiB of CRs become 2 Mi CR LF pairs, 4 MiB in all; only the first maxLines empty lines
        // are kept.
        QTest::newRow("4 MiB of empty lines")
            << QByteArray(2 * 1024 * 1024, '\r').replace("\r", "\r\n")
            << QStringList(maxLines, QString()) << QStringList{tooMany.arg(maxLines)};
        QTest::newRow("the longest line kept whole")
            << QByteArray(maxBytes, 'A') + "\r\n"
            << QStringList{QString(maxBytes, u'A')} << QStringList();
        QTest::newRow("longer lines are cut")
            << "ATZ\r\n" + QByteArray(maxBytes + 1, 'A') + "\r\n" + QByteArray(1000, 'B')
            << QStringList{"ATZ", QString(maxBytes, u'A'), QString(maxBytes, u'B')}
            << QStringList{"ELM.ini, line 2: longer than 256 characters; 2 line(s) cut to that "
                           "length"};
        // A 1 MiB final line without a break is beyond what is read, so only "ATZ" is kept and the
        // message counts one line.
        QTest::newRow("one line beyond what is read is left out")
            << "ATZ\r\n" + QByteArray(1024 * 1024, 'A') << QStringList{"ATZ"}
            << QStringList{tooMany.arg(1)};
    }
    void initCommandsStopAtTheirLimitsAndSaySo()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, problems);
        writeFile("ELM.ini", file);
        SettingsState state;

        QCOMPARE(SettingsFile(m_dir->path()).loadInitCommands(state), problems);

        QCOMPARE(state.listBox1(), expected);
    }

    void aMissingInitCommandFileAddsNothingAndAnUnreadableOneIsReported()
    {
        SettingsState state;
        state.setListBox1({"ATWS"});
        const SettingsFile file(m_dir->path());

        // A missing file adds nothing and reports nothing.
        QCOMPARE(file.loadInitCommands(state), QStringList());
        QCOMPARE(state.listBox1(), QStringList{"ATWS"});

        // A directory in the file's place is reported and still adds nothing.
        QVERIFY(QDir(m_dir->path()).mkdir("ELM.ini"));
        QCOMPARE(file.loadInitCommands(state),
                 QStringList{"ELM.ini: cannot be read: file to open is a directory"});
        QCOMPARE(state.listBox1(), QStringList{"ATWS"});
    }

    // ---- the extra preferences, Tachora.ext.ini

    void aMissingExtraFileGivesTheDefaultsSilentlyAndIsWrittenOnlyOnASave()
    {
        ExtraSettings extra;
        // Non-default values are set first, so the load is seen to reset them to the defaults.
        QVERIFY(extra.setMafFuelFactor(1.2));
        extra.setMultiPidOnCan(true);
        ExtraSettingsFile file(m_dir->path());

        QVERIFY(file.load(extra));
        QCOMPARE(extra, ExtraSettings());
        QCOMPARE(extra.mafFuelFactor(), 1.0);
        QCOMPARE(extra.multiPidOnCan(), false);
        QVERIFY(!QFileInfo::exists(path("Tachora.ext.ini")));

        // 1.0837 is kept to three decimals and written as 1.084.
        QVERIFY(extra.setMafFuelFactor(1.0837));
        const Result<QString> saved = file.save(extra);
        QVERIFY(saved);
        // The save's text is empty when nothing had to be set aside.
        QCOMPARE(*saved, QString());
        QCOMPARE(
            readFile("Tachora.ext.ini"),
            QByteArray("[Fuel]\r\nMafFuelFactor=1.084\r\n\r\n[Link]\r\nMultiPidOnCan=false\r\n"));
        ExtraSettings again;
        QVERIFY(file.load(again));
        QCOMPARE(again, extra);
    }

    void aGoodExtraFileSetsItsPreferences_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("multiPid");
        QTest::newRow("as written") << QByteArray("[Fuel]\r\nMafFuelFactor=0.912\r\n\r\n[Link]\r\n"
                                                  "MultiPidOnCan=true\r\n")
                                    << 0.912 << true;
        // Comments after ';' or '#', blanks around names and headings, LF and lone CR ends, and 1
        // for true are all accepted, with groups in any order.
        QTest::newRow("blanks, comments, LF and CR line ends, 1 for true, groups in any order")
            << QByteArray("; tuned at the pump\n[Link]\rMultiPidOnCan = 1\n# fuel\n [ Fuel ] \n"
                          "  MafFuelFactor = 1.5  \n")
            << 1.5 << true;
        // A missing key keeps its default, and an empty file gives all the defaults.
        QTest::newRow("only one key") << QByteArray("[Fuel]\nMafFuelFactor=0.50\n") << 0.5 << false;
        QTest::newRow("an empty file") << QByteArray() << 1.0 << false;
    }
    void aGoodExtraFileSetsItsPreferences()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(double, factor);
        QFETCH(bool, multiPid);
        writeFile("Tachora.ext.ini", bytes);
        ExtraSettings extra;
        ExtraSettingsFile file(m_dir->path());

        QVERIFY(file.load(extra));
        QCOMPARE(extra.mafFuelFactor(), factor);
        QCOMPARE(extra.multiPidOnCan(), multiPid);
        QCOMPARE(file.damaged(), false);
    }

    void aDamagedExtraFileIsReportedKeptAndSetAsideBeforeTheNextSave_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("multiPid");
        // Only the bad line falls back to its default; the good MultiPidOnCan line still applies.
        QTest::newRow("a factor out of range; the good line stands")
            << QByteArray("[Fuel]\r\nMafFuelFactor=1.51\r\n[Link]\r\nMultiPidOnCan=true\r\n")
            << QStringLiteral("line 2: MafFuelFactor 1.51 is outside 0.50 to 1.50") << 1.0 << true;
        QTest::newRow("a factor that is no number")
            << QByteArray("[Fuel]\nMafFuelFactor=1,08\n")
            << QStringLiteral("line 2: MafFuelFactor '1,08' is not a number") << 1.0 << false;
        QTest::newRow("a switch that is neither true nor false")
            << QByteArray("[Fuel]\nMafFuelFactor=1.1\n[Link]\nMultiPidOnCan=yes\n")
            << QStringLiteral("line 4: MultiPidOnCan 'yes' is neither true nor false") << 1.1
            << false;
        // Every bad line in a file is reported, joined with "; ".
        QTest::newRow("a line of no syntax")
            << QByteArray("[Fuel\nMafFuelFactor 1.1\n")
            << QStringLiteral("line 1: '[Fuel' is no group heading; "
                              "line 2: 'MafFuelFactor 1.1' is no "
                              "key=value line")
            << 1.0 << false;
        QTest::newRow("a key in the wrong group")
            << QByteArray("[Link]\nMafFuelFactor=1.1\n")
            << QStringLiteral("line 2: [Link] MafFuelFactor is no preference of this program")
            << 1.0 << false;
        // A binary file: only printable text is shown, at most 40 characters a line and 10
        // lines.
        QTest::newRow("control bytes in a line")
            << QByteArray("[Fuel]\nMafFuelFactor=1.1\x1b[2J\x07\0x\n", 32)
            << QStringLiteral("line 2: MafFuelFactor '1.1?[2J??x' is not a number") << 1.0 << false;
        // The long line is cut at 40 shown characters, 4 followed by 36 question marks, and ends
        // with an ellipsis.
        QTest::newRow("a binary line, long")
            << QByteArray("\x7f"
                          "ELF\x02\x01\x01") +
                   QByteArray(60, '\x01') + "\n"
            << QStringLiteral("line 1: '?ELF") + QString(36, u'?') +
                   QStringLiteral("\u2026' is no key=value line")
            << 1.0 << false;
        QByteArray manyLines;
        // Twelve bad lines: the first 10 are named, and the other 2 are only counted.
        for (int i = 0; i < 12; ++i)
            manyLines += "\x01\x02\n";
        QStringList named;
        for (int i = 1; i <= 10; ++i)
            named << QStringLiteral("line %1: '%2' is no key=value line")
                         .arg(i)
                         .arg(QString(2, u'?'));
        QTest::newRow("many bad lines")
            << manyLines
            << named.join(QStringLiteral("; ")) + QStringLiteral("; 2 more bad line(s)") << 1.0
            << false;
        // One byte over kMaxBytes is rejected whole, without any line being read.
        QTest::newRow("too long to be ours")
            << QByteArray(ExtraSettingsFile::kMaxBytes + 1, ';')
            << QStringLiteral("it is longer than 65536 bytes") << 1.0 << false;
    }
    void aDamagedExtraFileIsReportedKeptAndSetAsideBeforeTheNextSave()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QFETCH(double, factor);
        QFETCH(bool, multiPid);
        writeFile("Tachora.ext.ini", bytes);
        // The name ".damaged" is taken already, so the setting aside must pick the next free name,
        // ".damaged-2".
        writeFile("Tachora.ext.ini.damaged", "set aside before");
        ExtraSettings extra;
        ExtraSettingsFile file(m_dir->path());

        const QString message = file.load(extra).error();
        // Only the start of the message is checked; what comes after the sentence about defaults
        // is not.
        QVERIFY2(message.startsWith(QStringLiteral("Extra preferences Tachora.ext.ini: ") +
                                    problem +
                                    QStringLiteral(". The defaults stand for what is wrong")),
                 qPrintable(message));
        QCOMPARE(extra.mafFuelFactor(), factor);
        QCOMPARE(extra.multiPidOnCan(), multiPid);
        // Loading leaves the damaged file as it was.
        QCOMPARE(readFile("Tachora.ext.ini"), bytes);

        QVERIFY(extra.setMafFuelFactor(1.25));
        const Result<QString> saved = file.save(extra);
        QVERIFY(saved);
        QCOMPARE(*saved, QStringLiteral("The damaged extra preferences file was kept as "
                                        "Tachora.ext.ini.damaged-2."));
        // The damaged bytes move to the new name, and the file that was already there stays
        // untouched.
        QCOMPARE(readFile("Tachora.ext.ini.damaged-2"), bytes);
        QCOMPARE(readFile("Tachora.ext.ini.damaged"), QByteArray("set aside before"));
        ExtraSettings again;
        QVERIFY(file.load(again));
        QCOMPARE(again, extra);
        // Set aside once: the file written since is the program's own.
        QVERIFY(file.save(extra));
        // A second save finds the program's own file and sets nothing aside, so no ".damaged-3"
        // appears.
        QVERIFY(!QFileInfo::exists(path("Tachora.ext.ini.damaged-3")));
    }

    void thePriceAndTheWarningsReadAndAreWrittenOnlyWhenSet_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<double>("coolant"); // -1: off
        QTest::addColumn<double>("speed");   // -1: off
        QTest::addColumn<bool>("sound");
        // Without a [Warnings] group the coolant limit is 105, the speed limit is off and sound is
        // on, as these rows expect.
        QTest::newRow("a price as written, blanks around it")
            << QByteArray("[Fuel]\nPrice = 52.30 \n") << QString() << QStringLiteral("52.30")
            << 105.0 << -1.0 << true;
        QTest::newRow("limits set and switched off")
            << QByteArray("[Warnings]\nCoolantAbove=off\nSpeedAbove=130\nSound=false\n")
            << QString() << QString() << -1.0 << 130.0 << false;
        // A comma, and a price of 0, are both refused with the same message; the price stays
        // unset.
        QTest::newRow("a price with a comma")
            << QByteArray("[Fuel]\nPrice=52,3\n")
            << QStringLiteral("line 2: Price '52,3' is no price above 0 (a number with a point)")
            << QString() << 105.0 << -1.0 << true;
        QTest::newRow("a price of nothing")
            << QByteArray("[Fuel]\nPrice=0\n")
            << QStringLiteral("line 2: Price '0' is no price above 0 (a number with a point)")
            << QString() << 105.0 << -1.0 << true;
        QTest::newRow("a limit out of its range")
            << QByteArray("[Warnings]\nCoolantAbove=300\n")
            << QStringLiteral("line 2: CoolantAbove 300 is outside 50 to 150") << QString() << 105.0
            << -1.0 << true;
        QTest::newRow("a limit that is no number")
            << QByteArray("[Warnings]\nSpeedAbove=fast\n")
            << QStringLiteral("line 2: SpeedAbove 'fast' is neither a number nor off") << QString()
            << 105.0 << -1.0 << true;
    }
    void thePriceAndTheWarningsReadAndAreWrittenOnlyWhenSet()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QFETCH(QString, priceText);
        QFETCH(double, coolant);
        QFETCH(double, speed);
        QFETCH(bool, sound);
        writeFile("Tachora.ext.ini", bytes);
        ExtraSettings extra;
        ExtraSettingsFile file(m_dir->path());
        const QString message = file.load(extra).error();
        if (problem.isEmpty())
            QCOMPARE(message, QString());
        else
            QVERIFY2(message.contains(problem), qPrintable(message));
        QCOMPARE(extra.fuelPriceText(), priceText);
        QCOMPARE(extra.fuelPrice().has_value(), !priceText.isEmpty());
        const auto limit = [](double v) { return v < 0 ? std::nullopt : std::optional<double>(v); };
        QCOMPARE(extra.warnings().coolantAbove, limit(coolant));
        QCOMPARE(extra.warnings().speedAbove, limit(speed));
        QCOMPARE(extra.warnings().sound, sound);

        // Written back: the price as entered, [Warnings] only when a limit differs.
        const QByteArray written = ExtraSettingsFile::contents(extra);
        QCOMPARE(written.contains("Price=" + priceText.toLatin1() + "\r\n"), !priceText.isEmpty());
        // [Warnings] is written only when the limits differ from WarningLimits()'s defaults.
        QCOMPARE(written.contains("[Warnings]"), extra.warnings() != WarningLimits());
        ExtraSettings again;
        QCOMPARE(ExtraSettingsFile::read(written, again), QStringList());
        QCOMPARE(again, extra);
    }

    void anUnreadableExtraFileIsReportedAndSetAsideBeforeTheNextSave()
    {
        QVERIFY(QDir(m_dir->path()).mkdir("Tachora.ext.ini"));
        ExtraSettings extra;
        ExtraSettingsFile file(m_dir->path());
        // Splitting at '.' and keeping the first three parts drops the ".ext.ini" dots' effect and
        // cuts the message at the first '.' after "directory)".
        QCOMPARE(file.load(extra).error().section(QLatin1Char('.'), 0, 2),
                 QStringLiteral("Extra preferences Tachora.ext.ini: it cannot be read (file to "
                                "open is a directory)"));
        QCOMPARE(extra, ExtraSettings());
        // Saving moves the directory aside to ".damaged" and writes a regular file in its place.
        QVERIFY(file.save(extra));
        QVERIFY(QFileInfo(path("Tachora.ext.ini.damaged")).isDir());
        QVERIFY(QFileInfo(path("Tachora.ext.ini")).isFile());
    }

    void aFactorOutsideItsRangeIsRefused_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("kept");
        // Both ends of 0.5 to 1.5 are accepted, and an accepted value is rounded to three
        // decimals: 1.0804999 becomes 1.080.
        QTest::newRow("lowest") << 0.5 << true << 0.5;
        QTest::newRow("highest") << 1.5 << true << 1.5;
        QTest::newRow("to three decimals") << 1.0804999 << true << 1.080;
        // A refused value, NaN included, returns false and leaves the factor at its default of
        // 1.0.
        QTest::newRow("below") << 0.4999 << false << 1.0;
        QTest::newRow("above") << 1.5001 << false << 1.0;
        QTest::newRow("not a number") << std::nan("") << false << 1.0;
    }
    void aFactorOutsideItsRangeIsRefused()
    {
        QFETCH(double, factor);
        QFETCH(bool, taken);
        QFETCH(double, kept);
        ExtraSettings extra;
        QCOMPARE(extra.setMafFuelFactor(factor), taken);
        QCOMPARE(extra.mafFuelFactor(), kept);
    }
};

// Runs the tests under a QCoreApplication, with no GUI; the moc include that follows is needed for
// the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
