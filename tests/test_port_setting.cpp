/*
 * Checks how PortSetting turns text into a port setting and back. readPort reads a text in the
 * File or Box syntax and returns either a setting or an exact error message. Settings built with
 * fromNumber or fromPath must name their device and give port and file texts that read back to the
 * same setting. readNetworkAddress splits an address into host and port, and readBaud accepts only
 * whole numbers above zero. Each test slot has a _data companion that declares columns and adds
 * rows; QTest runs the slot once per row, and QFETCH takes that row's values.
 */
#include "common/PortSetting.h"

#include <QTest>

// QTest can store a type in a data column only once it is declared as a metatype, so these two
// lines let the PortSetting and Syntax columns compile.
Q_DECLARE_METATYPE(PortSetting)
Q_DECLARE_METATYPE(PortSetting::Syntax)

// The port is read from line 1 of the settings file and from the port box by one reader; the
// two differ only in what may stand before the number and in how a long bad value is quoted.
class TestPortSetting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Traced through the rows: "4" in File syntax loses its first three characters as the prefix
    // and leaves nothing to read, hence the quoted "''". "xCOM4" in Box syntax contains COM, yet
    // still loses its first three characters and leaves "M4". Letters other than COM are accepted
    // as a prefix only in File syntax.
    void aPortTextReadsAsANumberOrAPathOrSaysWhyNot_data()
    {
        using Syntax = PortSetting::Syntax;
        QTest::addColumn<QString>("text");
        QTest::addColumn<Syntax>("syntax");
        // This column holds the port text when ok is true and the whole error message when ok is
        // false; the test slot chooses which one to compare by ok.
        QTest::addColumn<QString>("port"); // the port's text, or the message
        QTest::addColumn<bool>("ok");

        // Fifty characters is more than the forty that File syntax keeps when it quotes a bad
        // value, so the two long-value rows show the shortened quote and the whole quote side by
        // side.
        const QString longValue(50, u'x');
        QTest::newRow("file COM4") << "COM4" << Syntax::File << "4" << true;
        QTest::newRow("box COM4") << "COM4" << Syntax::Box << "4" << true;
        QTest::newRow("box bare number") << "4" << Syntax::Box << "4" << true;
        QTest::newRow("file: the first three characters are the prefix")
            << "4" << Syntax::File << "'' is not a valid integer value" << false;
        QTest::newRow("file: any three letters") << "XYZ12" << Syntax::File << "12" << true;
        QTest::newRow("box: letters without COM")
            << "XYZ12" << Syntax::Box << "'XYZ12' is not a valid integer value" << false;
        QTest::newRow("box: COM inside the text strips the first three")
            << "xCOM4" << Syntax::Box << "'M4' is not a valid integer value" << false;
        QTest::newRow("path") << "/dev/rfcomm0" << Syntax::Box << "/dev/rfcomm0" << true;
        QTest::newRow("path in the file")
            << "/dev/ttyUSB0" << Syntax::File << "/dev/ttyUSB0" << true;
        // COM0 reads without error, and its port text stays "0"; the device-name test shows that
        // it names no device.
        QTest::newRow("COM0: no port") << "COM0" << Syntax::Box << "0" << true;
        // 65536 is one past the largest 16-bit port, so it parses as an integer but is refused
        // with the port-number message rather than the integer one.
        QTest::newRow("beyond 65535")
            << "COM65536" << Syntax::Box << "'65536' is not a valid port number" << false;
        QTest::newRow("file: a long value is quoted shortened")
            << "COM" + longValue << Syntax::File
            << "'" + longValue.left(40) + "...' is not a valid integer value" << false;
        QTest::newRow("box: a long value is quoted whole")
            << "COM" + longValue << Syntax::Box
            << "'" + longValue + "' is not a valid integer value" << false;

        // An adapter on Wi-Fi: kept as written, without the blanks around it.
        const QString notAnAddress =
            "'%1' is not a network address: write it as HOST:PORT, e.g. 192.168.0.10:35000";
        QTest::newRow("address") << "192.168.0.10:35000" << Syntax::Box << "192.168.0.10:35000"
                                 << true;
        QTest::newRow("address in the file")
            << "192.168.0.10:35000" << Syntax::File << "192.168.0.10:35000" << true;
        QTest::newRow("tcp://") << "TCP://192.168.0.10:35000" << Syntax::Box
                                << "TCP://192.168.0.10:35000" << true;
        QTest::newRow("host name")
            << "obd-wifi.local:23" << Syntax::Box << "obd-wifi.local:23" << true;
        QTest::newRow("IPv6 in brackets")
            << " tcp://[fe80::1]:35000 " << Syntax::Box << "tcp://[fe80::1]:35000" << true;
        // Each text is a malformed address: no port, no host, port 0 or above 65535, letters in
        // the port, unbracketed IPv6, a blank, a trailing path, or a user part. Every one gets the
        // same message with the text quoted, and the text also serves as the row name.
        for (const char* bad :
             {"192.168.0.10:", ":35000", "tcp://192.168.0.10", "tcp://", "192.168.0.10:0",
              "192.168.0.10:65536", "192.168.0.10:35k", "fe80::1:35000", "obd wifi:35000",
              "192.168.0.10:35000/x", "me@192.168.0.10:35000"})
            QTest::newRow(bad) << bad << Syntax::Box << notAnAddress.arg(QString::fromLatin1(bad))
                               << false;
        // A long text that contains colons still fails as an address, not as an integer, and its
        // quote is shortened to forty characters like the integer case.
        QTest::newRow("file: a long address is quoted shortened")
            << longValue + ":1:2" << Syntax::File
            << "'" + longValue.left(40) +
                   "...' is not a network address: write it as "
                   "HOST:PORT, e.g. 192.168.0.10:35000"
            << false;
    }
    void aPortTextReadsAsANumberOrAPathOrSaysWhyNot()
    {
        QFETCH(QString, text);
        QFETCH(PortSetting::Syntax, syntax);
        QFETCH(QString, port);
        QFETCH(bool, ok);

        const Result<PortSetting> read = PortSetting::readPort(text, syntax);

        QCOMPARE(read.ok(), ok);
        // On success, compare the port text; on failure, compare the error. A single column serves
        // both cases.
        QCOMPARE(ok ? read->portText() : read.error(), port);
        // A port text carries no rate, so every successful read must have baud 0.
        if (ok)
            QCOMPARE(read->baud(), 0);
    }

    // COM4 becomes /dev/ttyS3, one below its number, and COM0 names no device. Paths and network
    // addresses pass through all three texts unchanged.
    void aPortNamesItsDeviceAndItsTextsReadBack_data()
    {
        QTest::addColumn<PortSetting>("port");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("portText");
        QTest::addColumn<QString>("fileText");

        QTest::newRow("COM4") << PortSetting::fromNumber(4, 9600) << "/dev/ttyS3"
                              << "4"
                              << "COM4";
        QTest::newRow("COM0") << PortSetting::fromNumber(0, 38400) << ""
                              << "0"
                              << "COM0";
        QTest::newRow("path") << PortSetting::fromPath("/dev/pts/7", 38400) << "/dev/pts/7"
                              << "/dev/pts/7"
                              << "/dev/pts/7";
        QTest::newRow("address") << PortSetting::fromPath("tcp://192.168.0.10:35000", 38400)
                                 << "tcp://192.168.0.10:35000"
                                 << "tcp://192.168.0.10:35000"
                                 << "tcp://192.168.0.10:35000";
    }
    void aPortNamesItsDeviceAndItsTextsReadBack()
    {
        QFETCH(PortSetting, port);
        QFETCH(QString, device);
        QFETCH(QString, portText);
        QFETCH(QString, fileText);

        QCOMPARE(port.deviceName(), device);
        QCOMPARE(port.portText(), portText);
        QCOMPARE(port.fileText(), fileText);
        // readPort returns settings with baud 0, so the built setting's rate is cleared before the
        // round-trip comparisons. Without this, the COM4 row with rate 9600 could never compare
        // equal.
        const PortSetting noRate = port.withBaud(0);
        QVERIFY(PortSetting::readPort(port.fileText(), PortSetting::Syntax::File).value() ==
                noRate);
        QVERIFY(PortSetting::readPort(port.portText(), PortSetting::Syntax::Box).value() == noRate);
        // A path replaces the number and the other way round; the rate stays.
        const PortSetting moved = port.withPortOf(PortSetting::fromPath("/dev/rfcomm0"));
        QCOMPARE(moved.number(), quint16(0));
        QCOMPARE(moved.path(), QStringLiteral("/dev/rfcomm0"));
        QCOMPARE(moved.baud(), port.baud());
        QCOMPARE(moved.withPortOf(PortSetting::fromNumber(4)).path(), QString());
    }

    void aNetworkAddressGivesTheSocketItsHostAndPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");

        QTest::newRow("IPv4") << "192.168.0.10:35000"
                              << "192.168.0.10" << 35000;
        QTest::newRow("tcp://, a slash after") << "tcp://192.168.0.10:35000/"
                                               << "192.168.0.10" << 35000;
        QTest::newRow("IPv6") << "[::1]:23"
                              << "::1" << 23;
        QTest::newRow("name") << "Obd.Local:35000"
                              << "obd.local" << 35000;
    }
    void aNetworkAddressGivesTheSocketItsHostAndPort()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);

        // The same text must count as an address three ways: by the static test, through a
        // fromPath setting, and by a parse that succeeds.
        QVERIFY(PortSetting::isNetworkAddress(text));
        QVERIFY(PortSetting::fromPath(text).isNetwork());
        const Result<PortSetting::NetworkAddress> address = PortSetting::readNetworkAddress(text);
        QVERIFY2(address.ok(), qPrintable(address.error()));
        QCOMPARE(address->host, host);
        QCOMPARE(int(address->port), port);
        // Serial ports are none.
        for (const char* serial : {"COM4", "4", "/dev/ttyUSB0", "/dev/serial/by-id/usb-x:y"})
            QVERIFY2(!PortSetting::isNetworkAddress(serial), serial);
    }

    // An empty error means the rate is accepted. "0" and "-9600" parse as integers but fail the
    // rate rule; "96OO" and the empty text fail as integers.
    void aRateIsAWholeNumberAboveZero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");

        QTest::newRow("9600") << "9600"
                              << "";
        QTest::newRow("0") << "0"
                           << "'0' is not a valid rate: choose one from the list";
        QTest::newRow("negative") << "-9600"
                                  << "'-9600' is not a valid rate: choose one from the list";
        QTest::newRow("letters") << "96OO"
                                 << "'96OO' is not a valid integer value";
        QTest::newRow("empty") << ""
                               << "'' is not a valid integer value";
    }
    void aRateIsAWholeNumberAboveZero()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);

        const Result<qint32> baud = PortSetting::readBaud(text);

        // The error is compared first in every row, so success is checked too: an accepted rate
        // must come with an empty error.
        QCOMPARE(baud.error(), error);
        // When the rate is accepted, its value must equal the integer that the text parses to.
        if (baud)
            QCOMPARE(*baud, text.toInt());
    }
};

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPortSetting)
#include "test_port_setting.moc"
