#include "platform/PortNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The port list offers every serial device a user may have, stable names first.
class TestPortNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theListOffersStableNamesThenEverySerialDeviceInNaturalOrder()
    {
        QTemporaryDir dev;
        QVERIFY(QDir(dev.path()).mkpath(QStringLiteral("serial/by-id")));
        for (const char* name :
             {"ttyUSB10", "ttyUSB2", "ttyACM0", "rfcomm0", "tty1", "null", "ttyS0.lock"}) {
            QFile f(dev.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString id =
            dev.filePath(QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2-if00-port0"));
        QVERIFY(QFile::link(dev.filePath(QStringLiteral("ttyUSB2")), id));

        const QString d = dev.path() + QLatin1Char('/');
        QCOMPARE(PortNames::availablePorts(dev.path()),
                 (QStringList{id, d + "rfcomm0", d + "ttyACM0", d + "ttyUSB2", d + "ttyUSB10"}));
    }
};

QTEST_GUILESS_MAIN(TestPortNames)
#include "test_port_names.moc"
