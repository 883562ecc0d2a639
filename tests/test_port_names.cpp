/*
 * Checks the serial port list and the messages shown when a port cannot be opened, each against
 * fixtures built on the spot. The list test builds a fake device directory in a temporary folder,
 * with a by-id symlink, and passes that folder to PortNames::availablePorts. The open-failure test
 * is data-driven: each row names a kind of failure, and the body builds a matching path, or a real
 * pseudo-terminal held by a child process, then checks the start of
 * PortDiagnosis::describeOpenFailure's text. The permission test compares the whole text of
 * PortDiagnosis::permissionAdvice for each group and mode row.
 */
#include "platform/PortDiagnosis.h"
#include "platform/PortNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pty.h>
#include <unistd.h>

// The port list offers every serial device a user may have, stable names first; a port that
// cannot be opened is explained by its cause.
class TestPortNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theListOffersStableNamesThenEverySerialDeviceInNaturalOrder()
    {
        QTemporaryDir dev;
        QVERIFY(QDir(dev.path()).mkpath(QStringLiteral("serial/by-id")));
        // Regular files are enough for these to be listed, so only their names decide; tty1, null
        // and ttyS0.lock must be left out of the result.
        for (const char* name :
             {"ttyUSB10", "ttyUSB2", "ttyACM0", "rfcomm0", "tty1", "null", "ttyS0.lock"}) {
            QFile f(dev.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString id =
            dev.filePath(QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2-if00-port0"));
        // The by-id link points at ttyUSB2, yet ttyUSB2 is still expected under its own name as
        // well.
        QVERIFY(QFile::link(dev.filePath(QStringLiteral("ttyUSB2")), id));

        const QString d = dev.path() + QLatin1Char('/');
        // The by-id path comes first, then kernel names with their numbers compared as numbers, so
        // ttyUSB2 precedes ttyUSB10 where a plain string sort would put it after.
        QCOMPARE(PortNames::availablePorts(dev.path()),
                 (QStringList{id, d + "rfcomm0", d + "ttyACM0", d + "ttyUSB2", d + "ttyUSB10"}));
    }

    void aPortThatCannotBeOpenedIsExplainedByItsCause_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expectedStart");
        QTest::newRow("missing") << "missing"
                                 << "Serial port %1 does not exist. ";
        QTest::newRow("directory") << "directory"
                                   << "%1 is a directory, not a serial device. ";
        QTest::newRow("regular file") << "file"
                                      << "%1 is a file, not a serial device. ";
        // /dev/null is a real character device that is not a terminal, so this row uses it
        // directly instead of a temporary path.
        QTest::newRow("no terminal") << "/dev/null"
                                     << "%1 is not a serial device. ";
        QTest::newRow("held by another program")
            << "held"
            << "Serial port %1 is busy: it is open in process ";
    }
    void aPortThatCannotBeOpenedIsExplainedByItsCause()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expectedStart);
        QTemporaryDir dir;
        // This path is never created in the missing case; the other kinds create something here or
        // replace the path.
        QString device = dir.filePath(QStringLiteral("ttyUSB9"));
        QProcess holder;
        int master = -1;
        int slave = -1;
        if (kind == QLatin1String("directory")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ttyUSB9")));
        } else if (kind == QLatin1String("file")) {
            QFile f(device);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("/dev/null")) {
            device = kind;
        } else if (kind == QLatin1String("held")) {
            char name[256] = {};
            // openpty gives a real terminal pair; name receives the slave's path, which becomes
            // the device under test.
            QVERIFY(::openpty(&master, &slave, name, nullptr, nullptr) == 0);
            device = QString::fromLocal8Bit(name);
            // sleep gets the slave as its standard input, so another process holds the port while
            // it is diagnosed.
            holder.setStandardInputFile(device);
            holder.start(QStringLiteral("sleep"), {QStringLiteral("30")});
            QVERIFY(holder.waitForStarted());
        }
        const QString text = PortDiagnosis::describeOpenFailure(device, QStringLiteral("system"));
        // Cleanup comes before the checks, because a failing QVERIFY returns at once and would
        // leave sleep running and the pty descriptors open; only the held case starts the process,
        // so only it closes them.
        if (holder.state() != QProcess::NotRunning) {
            holder.kill();
            holder.waitForFinished();
            ::close(master);
            ::close(slave);
        }
        // Only the opening is compared; in the held case the text goes on to name the holding
        // process, which must appear as (sleep).
        QVERIFY2(text.startsWith(expectedStart.arg(device)), qPrintable(text));
        if (kind == QLatin1String("held"))
            QVERIFY2(text.contains(QStringLiteral("(sleep)")), qPrintable(text));
    }

    // Joining the group is advised only where it opens the device and gives no more than
    // that: never root, wheel, adm or sudo, never a group without read and write.
    void aUserWhoMayNotOpenThePortIsToldWhatWouldLetThemOpenIt_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        // %1 is the device's name without /dev/, as each row's arg call shows.
        const QString udev = QStringLiteral(
            " A udev rule can give it to the serial adapters' usual group, for example a line "
            "KERNEL==\"%1\", GROUP=\"dialout\", MODE=\"0660\" in "
            "/etc/udev/rules.d/60-tachora.rules, then sudo usermod -aG dialout driver and log "
            "out and in again.");
        // Joining is advised only here, where the group has read and write and is not an
        // administrators' group; this message names the group but not the owner.
        QTest::newRow("the adapter's group")
            << QStringLiteral("/dev/ttyUSB0") << QStringLiteral("dialout")
            << QStringLiteral("crw-rw----")
            << QStringLiteral("You may not open /dev/ttyUSB0 (crw-rw----, group dialout). Add "
                              "yourself to its group: sudo usermod -aG dialout driver, then log "
                              "out and in again.");
        // When no group may open the device, the advice falls back to the udev rule that moves it
        // to dialout.
        QTest::newRow("root's device, group root without permission")
            << QStringLiteral("/dev/ttyS0") << QStringLiteral("root")
            << QStringLiteral("crw-------")
            << QStringLiteral("You may not open /dev/ttyS0 (crw-------, owner root, group "
                              "root): only root may.") +
                   udev.arg(QStringLiteral("ttyS0"));
        QTest::newRow("group root with permission: no root membership advised")
            << QStringLiteral("/dev/ttyS1") << QStringLiteral("root")
            << QStringLiteral("crw-rw----")
            << QStringLiteral("You may not open /dev/ttyS1 (crw-rw----, owner root, group "
                              "root): only root and the group root may.") +
                   udev.arg(QStringLiteral("ttyS1"));
        QTest::newRow("an administrators' group")
            << QStringLiteral("/dev/ttyACM0") << QStringLiteral("wheel")
            << QStringLiteral("crw-rw----")
            << QStringLiteral("You may not open /dev/ttyACM0 (crw-rw----, owner root, group "
                              "wheel): only root and the group wheel may.") +
                   udev.arg(QStringLiteral("ttyACM0"));
        QTest::newRow("a group that may only read")
            << QStringLiteral("/dev/rfcomm0") << QStringLiteral("dialout")
            << QStringLiteral("crw-r-----")
            << QStringLiteral("You may not open /dev/rfcomm0 (crw-r-----, owner root, group "
                              "dialout): only root may.") +
                   udev.arg(QStringLiteral("rfcomm0"));
    }
    void aUserWhoMayNotOpenThePortIsToldWhatWouldLetThemOpenIt()
    {
        QFETCH(QString, device);
        QFETCH(QString, group);
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        // The owner is root and the user is driver in every row; the user's name appears in the
        // usermod commands.
        QCOMPARE(PortDiagnosis::permissionAdvice(device, QStringLiteral("root"), group, mode,
                                                 QStringLiteral("driver")),
                 expected);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPortNames)
#include "test_port_names.moc"
