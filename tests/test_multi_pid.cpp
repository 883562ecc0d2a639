// Several PIDs a request on CAN: the answer's reader, the protocol question and the fall-back
// to one PID a request over a fake device, and a pass asked at once against the same pass
// asked PID by PID, with the simulator's answers.
#include "ElmInterpreter.h"
#include "link/MultiPidCycle.h"
#include "link/ObdAnswer.h"
#include "link/TroubleCodeReader.h"
#include "support/LinkRig.h"

#include <QTest>

namespace {

QList<quint8> pidsOf(const QByteArray& hex)
{
    QList<quint8> out;
    for (char b : QByteArray::fromHex(hex))
        out << quint8(b);
    return out;
}

// "0C=1AF8 0D=32" for the PIDs the answer carried, in the order asked.
QString valuesText(const ObdAnswer& answer, const QList<quint8>& pids)
{
    QStringList out;
    for (quint8 pid : pids) {
        if (const auto v = answer.value(pid))
            out << QStringLiteral("%1=%2")
                       .arg(pid, 2, 16, QLatin1Char('0'))
                       .arg(*v, 2 * ObdAnswer::dataBytes(pid), 16, QLatin1Char('0'))
                       .toUpper();
    }
    return out.join(QLatin1Char(' '));
}

// A trip computer that notes with each call the readings the real one would use then.
class NotingTrip : public FakeTripHooks
{
public:
    const LiveReadings* readings = nullptr;

    void processSpeedSample(quint32 sampleTime, int speed) override
    {
        calls << QStringLiteral("sample t=%1 v=%2").arg(sampleTime).arg(speed);
    }
    void updateFuelModel() override
    {
        calls << QStringLiteral("fuel rpm=%1 map=%2 maf=%3 iat=%4")
                     .arg(readings->engineSpeed)
                     .arg(readings->manifoldPressure)
                     .arg(readings->airFlow)
                     .arg(readings->intakeAirTemperature);
    }
};

// The link over a fake device whose answers come from the simulator's interpreter, with
// readings that change from pass to pass (a pass begins with each request for engine speed).
struct SimulatedCar : BasicLinkRig<NotingTrip>
{
    ElmInterpreter elm;
    int pass = 0;
    int engineSpeeds = 0;

    SimulatedCar()
    {
        trip.readings = &readings;
        QObject::connect(&poller, &PidPoller::engineSpeedDecoded, [this] { ++engineSpeeds; });
    }

    static Readings at(int pass)
    {
        Readings r;
        r.rpm = 800 + 37 * pass;
        r.speedKmh = (pass * 7) % 120;
        r.mapKpa = 20 + pass % 60;
        r.mafGs = 2 + pass * 0.37;
        r.intakeC = 10 + pass / 5;
        r.coolantC = 60 + pass / 3;
        r.volts = 13.8;
        return r;
    }

    QByteArray respond(const QByteArray& request)
    {
        const QByteArray line = request.left(request.size() - 1);
        if (line.contains("0C"))
            ++pass;
        const ElmInterpreter::Reply reply = elm.handle(line.toStdString(), at(pass));
        return QByteArray::fromStdString(reply.echo + reply.answer);
    }

    // To polling, then every request answered by the interpreter until `passes` passes are
    // decoded. Returns the requests after the probe.
    QList<QByteArray> drive(bool multiPid, int passes)
    {
        connection.setMultiPidOnCan(multiPid);
        elm.handle("0100", at(0)); // the protocol is found
        connection.setLinkState(LinkState::Reconnect);
        connection.openAtStartup();
        device.receive("atz\r\rELM327 v1.5\r\r>");
        connection.TimerIniTimer();
        device.receive("AT DP\rAUTO\r\r>");
        connection.TimerIniTimer();
        device.writes.clear();
        device.receive("01 00 1\r41 00 BE 3F A8 13 \r\r>");
        device.responder = [this](const QByteArray& r) { return respond(r); };
        device.holdAnswers = true;
        device.receive(respond(device.writes.first()));
        while (pass <= passes && device.deliver()) {
        }
        return device.writes;
    }
};

} // namespace

class TestMultiPid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void eachPidIsTakenFromTheFirstReplyThatCarriesItWhole_data()
    {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArray>("pids");
        QTest::addColumn<QString>("values");
        const QByteArray all = "0C0D0B0F";
        const QByteArray echo = "01 0C 0D 0B 0F";
        const QByteArrayList engine{"00A", "0: 41 0C 1A F8 0D 32 ", "1: 0B 21 0F 4C 55 55 55 "};
        const QString engineValues = QStringLiteral("0C=1AF8 0D=32 0B=21 0F=4C");

        QTest::newRow("one frame") << QByteArrayList{"01 0C 0D", "41 0C 1A F8 0D 32 "}
                                   << QByteArray("0C0D") << QStringLiteral("0C=1AF8 0D=32");
        QTest::newRow("byte count and numbered lines, padding cut off")
            << QByteArrayList{echo} + engine << all << engineValues;
        QTest::newRow("two units, the engine first")
            << QByteArrayList{echo} + engine + QByteArrayList{"41 0D 33 0F 3F "} << all
            << engineValues;
        QTest::newRow("two units, the gearbox first")
            << QByteArrayList{echo, "41 0D 33 0F 3F "} + engine << all
            << QStringLiteral("0C=1AF8 0D=33 0B=21 0F=3F");
        QTest::newRow("two long replies")
            << QByteArrayList{echo} + engine +
                   QByteArrayList{"008", "0: 41 0C 00 00 0D 33 ", "1: 0B 00 55 55 55 55 55 "}
            << all << engineValues;
        QTest::newRow("a PID no unit knows")
            << QByteArrayList{"01 0C 0D 05", "41 0C 1A F8 0D 32 "} << QByteArray("0C0D05")
            << QStringLiteral("0C=1AF8 0D=32");
        QTest::newRow("searching first, no echo")
            << QByteArrayList{"SEARCHING...", "41 0C 1A F8 0D 32 "} << QByteArray("0C0D")
            << QStringLiteral("0C=1AF8 0D=32");
        QTest::newRow("NO DATA") << QByteArrayList{echo, "NO DATA"} << all << QString();
        QTest::newRow("refused by the adapter") << QByteArrayList{echo, "?"} << all << QString();
        QTest::newRow("a negative reply") << QByteArrayList{echo, "7F 01 12 "} << all << QString();
        QTest::newRow("garbage") << QByteArrayList{echo, "\xE9\x21 41 0C 1A F8 0D 32 "} << all
                                 << QString();
        QTest::newRow("a numbered line missing: what came before it counts")
            << QByteArrayList{echo, "00A", "0: 41 0C 1A F8 0D 32 ", "2: 0B 21 0F 4C 55 55 55 "}
            << all << QStringLiteral("0C=1AF8 0D=32");
        QTest::newRow("cut short inside a PID") << QByteArrayList{"01 0C 0D", "41 0C 1A F8 0D "}
                                                << QByteArray("0C0D") << QStringLiteral("0C=1AF8");
        QTest::newRow("a PID not asked for ends the reply")
            << QByteArrayList{"01 0C 0D", "41 0C 1A F8 11 22 0D 32 "} << QByteArray("0C0D")
            << QStringLiteral("0C=1AF8");
        QTest::newRow("the announced length cuts a PID short")
            << QByteArrayList{echo, "007", "0: 41 0C 1A F8 0D 32 ", "1: 0B 21 0F 4C 55 55 55 "}
            << all << QStringLiteral("0C=1AF8 0D=32");
        QTest::newRow("lines run together as in a trace")
            << QByteArrayList{"01 0C 0D 0B 0F00A0: 41 0C 1A F8 0D 32 1: 0B 21 0F 4C 55 55 55 41 "
                              "0D 33 0F 3F "}
            << all << engineValues;
        QTest::newRow("one-frame replies run together")
            << QByteArrayList{"01 0C 0D41 0D 33 41 0C 1A F8 0D 32 "} << QByteArray("0C0D")
            << QStringLiteral("0D=33 0C=1AF8");
    }
    void eachPidIsTakenFromTheFirstReplyThatCarriesItWhole()
    {
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArray, pids);
        QFETCH(QString, values);
        const QList<quint8> asked = pidsOf(pids);
        const QByteArray echo = MultiPidCycle::request(asked).chopped(1);
        const ObdAnswer answer = ObdAnswer::read(lines, echo, asked);
        // In the order asked, whatever the order of the replies.
        QStringList expected = values.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::sort(expected.begin(), expected.end());
        QStringList got = valuesText(answer, asked).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::sort(got.begin(), got.end());
        QCOMPARE(got, expected);
        QCOMPARE(answer.isEmpty(), values.isEmpty());
    }

    void theSimulatorsRepliesReadBack_data()
    {
        QTest::addColumn<bool>("secondUnit");
        QTest::addColumn<QByteArray>("pids");
        QTest::newRow("one frame") << false << QByteArray("0C0D");
        QTest::newRow("long reply") << false << QByteArray("0C0D100F05");
        QTest::newRow("two units, long replies") << true << QByteArray("0C0D0B0F");
    }
    void theSimulatorsRepliesReadBack()
    {
        QFETCH(bool, secondUnit);
        QFETCH(QByteArray, pids);
        ElmInterpreter elm(secondUnit);
        const Readings r = SimulatedCar::at(12);
        elm.handle("0100", r);
        const QList<quint8> asked = pidsOf(pids);
        const QByteArray request = MultiPidCycle::request(asked).chopped(1);
        const ElmInterpreter::Reply reply = elm.handle(request.toStdString(), r);
        AnswerFraming framing;
        QVERIFY(framing.receive(QByteArray::fromStdString(reply.echo + reply.answer)));
        const ObdAnswer answer = ObdAnswer::read(framing.lastAnswerLines(), request, asked);
        QCOMPARE(answer.size(), asked.size());
        QCOMPARE(answer.value(0x0C).value_or(0), quint32(r.rpm * 4));
        QCOMPARE(answer.value(0x0D).value_or(0), quint32(r.speedKmh));
        // The same answer as a trace keeps it, its line ends dropped.
        const ObdAnswer traced = ObdAnswer::read({framing.lastAnswer()}, request, asked);
        QCOMPARE(valuesText(traced, asked), valuesText(answer, asked));
    }

    void theProtocolNumberIsReadFromTheAdaptersAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("protocol"); // -1: none
        QTest::addColumn<bool>("can");
        QTest::newRow("automatic, CAN 11/500") << QByteArray("AT DPNA6") << 6 << true;
        QTest::newRow("chosen, CAN 29/250") << QByteArray("AT DPN9") << 9 << true;
        QTest::newRow("echo off") << QByteArray("A8") << 8 << true;
        QTest::newRow("KWP") << QByteArray("AT DPNA5") << 5 << false;
        QTest::newRow("ISO 9141-2") << QByteArray("AT DPN3") << 3 << false;
        QTest::newRow("J1939") << QByteArray("AT DPNAA") << 10 << false;
        QTest::newRow("an adapter without the command") << QByteArray("AT DPN?") << -1 << false;
        QTest::newRow("a description instead")
            << QByteArray("AT DPNAUTO, ISO 15765-4") << -1 << false;
    }
    void theProtocolNumberIsReadFromTheAdaptersAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, protocol);
        QFETCH(bool, can);
        QCOMPARE(MultiPidCycle::protocolNumber(answer).value_or(-1), protocol);
        MultiPidCycle cycle;
        cycle.begin(true);
        cycle.protocolAnswered(answer);
        QCOMPARE(cycle.multi(), can);
    }

    void onCanAWholePassIsAskedAtOnceAndTheVoltageOncePerPeriod()
    {
        LinkRig rig;
        rig.connection.setMultiPidOnCan(true);
        QVERIFY(rig.toPolling("AT DPN\r"));
        rig.answer("AT DPN\rA6\r\r>");
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"01 0F\r"});
        rig.answer("01 0F\r41 0F 3C \r\r>");
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"01 0C 0D 0B\r"});
        rig.clock.tick = 5000;
        rig.answer("01 0C 0D 0B\r008\r0: 41 0C 1A F8 0D 32 \r1: 0B 23 55 55 55 55 55 \r\r>");
        QCOMPARE(rig.display.text(DisplayId::LabelRPM), QStringLiteral("1726"));
        QCOMPARE(rig.display.text(DisplayId::LabelSpeed), QStringLiteral("50"));
        QCOMPARE(rig.display.text(DisplayId::Pressure), QStringLiteral("35"));
        QCOMPARE(rig.trip.calls, (QStringList{QStringLiteral("processSpeedSample(5000,50)"),
                                              QStringLiteral("updateFuelModel")}));
        QCOMPARE(rig.poller.pollCounter(), 1);
        // The first pass is followed by the voltage, the voltage by the next pass.
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"at rv\r"});
        rig.answer("at rv\r12.6V\r\r>");
        QCOMPARE(rig.display.text(DisplayId::LabelNapr), QStringLiteral("12.6"));
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"01 0C 0D 0B\r"});
        // Passes 2 to 31: the coolant joins the pass that takes the counter to 15, the intake
        // air the one that takes it back to 0; the voltage comes again after pass 32.
        QList<QByteArray> requests{"01 0C 0D 0B\r"};
        for (int pass = 2; pass <= 32; ++pass) {
            rig.answer(requests.last().chopped(1) +
                       "\r00C\r0: 41 0C 1A F8 0D 32 \r1: 0B 23 05 7B 0F 3C 55 \r\r>");
            requests << rig.device.takeWrites();
        }
        requests.removeFirst();
        for (int i = 0; i < requests.size(); ++i) {
            const int pass = i + 3; // the request sent after pass i + 2
            const QByteArray expected = pass == 15   ? "01 0C 0D 0B 05\r"
                                        : pass == 31 ? "01 0C 0D 0B 0F\r"
                                        : pass == 33 ? "at rv\r"
                                                     : "01 0C 0D 0B\r";
            QCOMPARE(requests[i], expected);
        }
        QCOMPARE(rig.display.text(DisplayId::LabelTempEng), QStringLiteral("83"));
        QCOMPARE(rig.display.text(DisplayId::airTemp), QStringLiteral("20"));
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
    }

    void theCycleFallsBackToOnePidARequestForTheRestOfTheConnection_data()
    {
        QTest::addColumn<QByteArray>("protocolAnswer");
        QTest::addColumn<QByteArray>("passAnswer"); // to "01 0C 0D 0B"; empty: not asked
        QTest::addColumn<bool>("mode21");
        QTest::newRow("K-line") << QByteArray("AT DPN\rA4\r\r>") << QByteArray() << false;
        QTest::newRow("an adapter without the command")
            << QByteArray("AT DPN\r?\r\r>") << QByteArray() << false;
        QTest::newRow("CAN, the mode-21 box ticked")
            << QByteArray("AT DPN\rA6\r\r>") << QByteArray() << true;
        QTest::newRow("CAN, the car answers NO DATA")
            << QByteArray("AT DPN\rA6\r\r>") << QByteArray("01 0C 0D 0B\rNO DATA\r\r>") << false;
        QTest::newRow("CAN, an error word")
            << QByteArray("AT DPN\rA6\r\r>") << QByteArray("01 0C 0D 0B\rCAN ERROR\r\r>") << false;
        QTest::newRow("CAN, the adapter refuses the line")
            << QByteArray("AT DPN\rA6\r\r>") << QByteArray("01 0C 0D 0B\r?\r\r>") << false;
        QTest::newRow("CAN, nothing readable")
            << QByteArray("AT DPN\rA6\r\r>") << QByteArray("01 0C 0D 0B\r7F 01 12 \r\r>") << false;
    }
    void theCycleFallsBackToOnePidARequestForTheRestOfTheConnection()
    {
        QFETCH(QByteArray, protocolAnswer);
        QFETCH(QByteArray, passAnswer);
        QFETCH(bool, mode21);
        LinkRig rig;
        rig.settings.setToyota21(mode21);
        const QByteArray mode = mode21 ? "21 " : "01 ";
        rig.connection.setMultiPidOnCan(true);
        rig.trip.fuel = 1.0;
        QVERIFY(rig.toPolling("AT DPN\r"));
        rig.answer(protocolAnswer);
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{mode + "0F\r"});
        rig.answer(mode + "0F\r41 0F 3C \r\r>");
        if (!passAnswer.isEmpty()) {
            QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"01 0C 0D 0B\r"});
            rig.answer(passAnswer);
        }
        // One PID a request from here on; the trip runs on and nothing counts as an error.
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{mode + "0C\r"});
        rig.answer(mode + "0C\r41 0C 1A F8 \r\r>");
        rig.answer("at rv\r12.6V\r\r>");
        rig.answer(mode + "0D\r41 0D 32 \r\r>");
        rig.answer(mode + "0B\r41 0B 23 \r\r>");
        QCOMPARE(rig.device.takeWrites(),
                 (QList<QByteArray>{"at rv\r", mode + "0D\r", mode + "0B\r", mode + "0C\r"}));
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        QVERIFY(!rig.trip.calls.contains(QStringLiteral("endTrip")));
        QCOMPARE(rig.connection.quality().figures(rig.clock.tick).errorAnswers, 0);
    }

    void aTroubleCodeReadKeepsThePassAndItsAnswerIsReadOnceResumed()
    {
        LinkRig rig;
        rig.connection.setMultiPidOnCan(true);
        QVERIFY(rig.toPolling("AT DPN\r"));
        rig.answer("AT DPN\rA6\r\r>");
        rig.answer("01 0F\r41 0F 3C \r\r>");
        rig.answer("01 0C 0D 0B\r008\r0: 41 0C 1A F8 0D 32 \r1: 0B 23 55 55 55 55 55 \r\r>");
        rig.answer("at rv\r12.6V\r\r>");
        QCOMPARE(rig.device.takeWrites(),
                 (QList<QByteArray>{"01 0F\r", "01 0C 0D 0B\r", "at rv\r", "01 0C 0D 0B\r"}));
        QVERIFY(rig.connection.troubleCodes().read());
        rig.answer("01 0C 0D 0B\r008\r0: 41 0C 1F 40 0D 3C \r1: 0B 28 55 55 55 55 55 \r\r>");
        rig.answer("03\r43 00 \r\r>");
        rig.answer("07\r43 00 \r\r>");
        rig.answer("0A\rNO DATA\r\r>");
        QCOMPARE(rig.device.takeWrites(),
                 (QList<QByteArray>{"03\r", "07\r", "0A\r", "01 0C 0D 0B\r"}));
        rig.answer("01 0C 0D 0B\r008\r0: 41 0C 23 28 0D 46 \r1: 0B 2D 55 55 55 55 55 \r\r>");
        QCOMPARE(rig.display.text(DisplayId::LabelRPM), QStringLiteral("2250"));
        QCOMPARE(rig.display.text(DisplayId::LabelSpeed), QStringLiteral("70"));
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"01 0C 0D 0B\r"});
        QCOMPARE(rig.poller.multiPidCycle().mode(), MultiPidCycle::Mode::Multi);
    }

    void theAdaptersOwnFailureToAPassIsStillAnErrorAnswer()
    {
        LinkRig rig;
        rig.connection.setMultiPidOnCan(true);
        rig.trip.fuel = 1.0;
        QVERIFY(rig.toPolling("AT DPN\r"));
        rig.answer("AT DPN\rA6\r\r>");
        rig.answer("01 0F\r41 0F 3C \r\r>");
        rig.answer("01 0C 0D 0B\rUNABLE TO CONNECT\r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
        QVERIFY(rig.trip.calls.contains(QStringLiteral("endTrip")));
    }

    void aPassAskedAtOnceFeedsTheTripAsThePassAskedPidByPid_data()
    {
        QTest::addColumn<int>("mapMaf");
        QTest::addColumn<bool>("fastPolling");
        QTest::newRow("MAP") << SettingsState::kMap << false;
        QTest::newRow("MAF") << SettingsState::kMaf << false;
        QTest::newRow("MAP, fast polling") << SettingsState::kMap << true;
    }
    void aPassAskedAtOnceFeedsTheTripAsThePassAskedPidByPid()
    {
        QFETCH(int, mapMaf);
        QFETCH(bool, fastPolling);
        constexpr int kPasses = 70; // over two periods of the poll counter
        SimulatedCar single, multi;
        for (SimulatedCar* car : {&single, &multi}) {
            car->settings.setMapMaf(mapMaf);
            car->settings.setFastPulling(fastPolling);
        }
        const QList<QByteArray> onePid = single.drive(false, kPasses);
        const QList<QByteArray> several = multi.drive(true, kPasses);
        QCOMPARE(multi.poller.multiPidCycle().mode(), MultiPidCycle::Mode::Multi);
        QVERIFY(several.size() * 2 < onePid.size());

        // The same speed samples and fuel model steps with the same readings, in the same
        // order; the same engine speeds; the same readings shown.
        QCOMPARE(multi.trip.calls, single.trip.calls);
        QCOMPARE(single.trip.calls.count(QStringLiteral("startTrip")), 1);
        QVERIFY(single.trip.calls.size() > 2 * kPasses);
        QCOMPARE(multi.engineSpeeds, single.engineSpeeds);
        QCOMPARE(multi.poller.pollCounter(), single.poller.pollCounter());
        for (DisplayId id : {DisplayId::LabelRPM, DisplayId::LabelSpeed, DisplayId::Pressure,
                             DisplayId::airTemp, DisplayId::LabelTempEng, DisplayId::LabelNapr})
            QCOMPARE(multi.display.text(id), single.display.text(id));
    }
};

QTEST_GUILESS_MAIN(TestMultiPid)
#include "test_multi_pid.moc"
