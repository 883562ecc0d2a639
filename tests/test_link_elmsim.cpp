// The wired core against the simulated adapter, through the real serial port class on a
// real pseudo-terminal.
#include "app/TachoraApp.h"
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "link/AdapterConnection.h"
#include "link/SerialLink.h"
#include "platform/Clock.h"
#include "support/ProgramOverSim.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Drive = ProgramOverSim;

} // namespace

// Each test slot builds its own Drive, starts the simulated adapter with its arguments and then
// waits on the link state, the display and what the simulator recorded.
class TestLinkElmSim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With --fixed the readings are expected verbatim on the labels, for example volts=12.6 shows
    // as "12.6" and coolant=83 lands on LabelTempEng.
    void theLinkGoesFromTheStartToPollingAndTheReadingsMove()
    {
        Drive d;
        QVERIFY(d.start({QStringLiteral("--fixed"),
                         QStringLiteral("rpm=1726,speed=60,map=35,iat=20,coolant=83,volts=12.6")}));
        // The link gets up to 10 s to reach Polling; only then does each label get 5 s to fill.
        QTRY_COMPARE_WITH_TIMEOUT(d.state(), LinkState::Polling, 10000);
        DisplayState& display = d.app->display();
        QTRY_COMPARE_WITH_TIMEOUT(display.text(DisplayId::LabelRPM), QStringLiteral("1726"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(display.text(DisplayId::LabelSpeed), QStringLiteral("60"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(display.text(DisplayId::Pressure), QStringLiteral("35"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(display.text(DisplayId::airTemp), QStringLiteral("20"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(display.text(DisplayId::LabelNapr), QStringLiteral("12.6"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(display.text(DisplayId::LabelTempEng), QStringLiteral("83"),
                                  5000);
        // A plain compare, not a retry: once all six readings are shown, the port, adapter and ECU
        // indicators must already be lit.
        QCOMPARE(display.isLit(DisplayId::ImagePort), true);
        QCOMPARE(display.isLit(DisplayId::ImageAdapter), true);
        QCOMPARE(display.isLit(DisplayId::ImageECU), true);
        // Only the first four recorded requests are checked: they fix the start-up order, with the
        // atz reset first.
        QCOMPARE(d.sim.requests.mid(0, 4),
                 (QStringList{QStringLiteral("atz"), QStringLiteral("AT DP"),
                              QStringLiteral("01 00 1"), QStringLiteral("01 0F")}));
    }

    void anUnpluggedAdapterIsFoundAgainWhenItReturns()
    {
        Drive d;
        QVERIFY(d.start({}));
        QTRY_COMPARE_WITH_TIMEOUT(d.state(), LinkState::Polling, 10000);
        QVERIFY(d.sim.command(QStringLiteral("hangup 1500")));
        // The hangup must first knock the link out of Polling, so the later wait for Polling
        // cannot pass on the old session.
        QTRY_VERIFY_WITH_TIMEOUT(d.state() != LinkState::Polling, 5000);
        // Either a closed port or the Reconnect state shows that the loss was noticed.
        QTRY_VERIFY_WITH_TIMEOUT(!d.app->link().isOpen() || d.state() == LinkState::Reconnect,
                                 5000);
        QTRY_COMPARE_WITH_TIMEOUT(d.state(), LinkState::Polling, 15000);
        // The simulator must report a path under /dev/, the pseudo-terminal it serves on again.
        QVERIFY(d.sim.lines.join(QLatin1Char('\n')).contains(QStringLiteral("PATH /dev/")));
        const int before = int(d.sim.requests.size());
        // More than 20 new requests within 5 s shows that polling really resumed, not just the
        // state value.
        QTRY_VERIFY_WITH_TIMEOUT(d.sim.requests.size() > before + 20, 5000);
    }

    void answersOfTwoControlUnitsDecodeAsOne()
    {
        Drive d;
        // With --second-ecu two control units answer, yet the labels must still show the single
        // values 3000 and 90.
        QVERIFY(d.start({QStringLiteral("--second-ecu"), QStringLiteral("--fixed"),
                         QStringLiteral("rpm=3000,speed=90")}));
        QTRY_COMPARE_WITH_TIMEOUT(d.state(), LinkState::Polling, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(d.app->display().text(DisplayId::LabelRPM),
                                  QStringLiteral("3000"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(d.app->display().text(DisplayId::LabelSpeed),
                                  QStringLiteral("90"), 5000);
    }

    // Sessions of real adapters, from public bug reports, answered again by the simulator:
    // its banner, its answer to the probe and to AT RV, the recorded answers to PIDs in order.
    void recordedAdapterSessionsRunEndToEnd_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QFINDTESTDATA("data/adapter_sessions"));
        const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files);
        // An empty folder fails here instead of passing with no rows.
        QVERIFY(!files.isEmpty());
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << dir.filePath(file);
    }
    void recordedAdapterSessionsRunEndToEnd()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QMap<QByteArray, QByteArray> values;
        // Each "key: value" line outside '#' comments is split at its first ": ", so "expect:
        // polling" maps expect to polling; for a repeated key the later line wins.
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.startsWith('#') && line.contains(": "))
                values.insert(line.left(line.indexOf(": ")), line.mid(line.indexOf(": ") + 2));
        }

        Drive d;
        QVERIFY(d.start({QStringLiteral("--session"), path, QStringLiteral("--fixed"),
                         QStringLiteral("rpm=2500,speed=90,map=35,maf=20,iat=20")},
                        SettingsFileBuilder()
                            .with("Pause", "50")
                            .with("MapMaf", values.value("method", "MAP"))));
        // Any expect value other than "polling" takes the reset branch.
        if (values.value("expect") == "polling") {
            // Polling begins and outlasts every recorded answer, without a reset.
            QTRY_COMPARE_WITH_TIMEOUT(d.state(), LinkState::Polling, 10000);
            // END marks the recorded answers as used up; after it, more than 30 further requests
            // while still Polling and a single atz show that no reset happened.
            QTRY_VERIFY_WITH_TIMEOUT(d.sim.lines.contains(QStringLiteral("END")), 10000);
            const qsizetype asked = d.sim.requests.size();
            QTRY_VERIFY_WITH_TIMEOUT(d.sim.requests.size() > asked + 30, 10000);
            QCOMPARE(d.state(), LinkState::Polling);
            QCOMPARE(d.sim.count(QStringLiteral("atz")), 1);
        } else {
            // The adapter is reset and asked again, and polling never begins.
            QTRY_VERIFY_WITH_TIMEOUT(d.sim.count(QStringLiteral("atz")) >= 2, 20000);
            QCOMPARE(d.sim.count(QStringLiteral("01 0C")), 0);
        }
        if (values.contains("expect message")) {
            const QString message = QString::fromLatin1(values.value("expect message"));
            // The expected text need only be part of the joined conditions; on failure all of them
            // are printed.
            QTRY_VERIFY2_WITH_TIMEOUT(
                d.app->errors().conditions().join(QLatin1Char('\n')).contains(message),
                qPrintable(d.app->errors().conditions().join(QLatin1Char('\n'))), 5000);
        }
    }
};

// The moc include after the main macro is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_GUILESS_MAIN(TestLinkElmSim)
#include "test_link_elmsim.moc"
