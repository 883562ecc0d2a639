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

// Turns hex text into PID bytes, two digits each: "0C0D" gives {0x0C, 0x0D}.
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
        // Each value is printed in hex with two digits per data byte of its PID, so a one-byte 0D
        // of 0x32 prints as 0D=32 and a two-byte 0C as 0C=1AF8. PIDs the answer lacks are left
        // out, so an empty answer gives an empty string.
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
    // Set to the rig's readings by SimulatedCar; updateFuelModel reads through it, so it must be
    // set before the first fuel step.
    const LiveReadings* readings = nullptr;

    // Calls are kept as text so that two runs can be compared with one QCOMPARE of their lists.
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
    // Counts the requests that ask for engine speed; at(pass) turns this count into the readings
    // the interpreter answers with.
    int pass = 0;
    // Counts engineSpeedDecoded signals, so the two ways of asking can be compared.
    int engineSpeeds = 0;

    SimulatedCar()
    {
        trip.readings = &readings;
        QObject::connect(&poller, &PidPoller::engineSpeedDecoded, [this] { ++engineSpeeds; });
    }

    // Readings depend only on the pass, so two cars driven for the same number of passes see the
    // same values. Pass 12 gives 1244 rpm, 84 km/h, 32 kPa, 6.44 g/s, 12 °C intake air and 64 °C
    // coolant. The speed wraps at 120, so pass 18 gives 6.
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
        // Drops the trailing carriage return. The pass is counted before the interpreter answers,
        // so a request for engine speed already gets the new pass's readings.
        const QByteArray line = request.left(request.size() - 1);
        if (line.contains("0C"))
            ++pass;
        const ElmInterpreter::Reply reply = elm.handle(line.toStdString(), at(pass));
        // Echo and answer together, as the adapter sends them.
        return QByteArray::fromStdString(reply.echo + reply.answer);
    }

    // To polling, then every request answered by the interpreter until `passes` passes are
    // decoded. Returns the requests after the probe.
    QList<QByteArray> drive(bool multiPid, int passes)
    {
        connection.setMultiPidOnCan(multiPid);
        // Answering 0100 first lets the interpreter settle on a protocol, so a later AT DPN gets a
        // number.
        elm.handle("0100", at(0)); // the protocol is found
        connection.setLinkState(LinkState::Reconnect);
        connection.openAtStartup();
        device.receive("atz\r\rELM327 v1.5\r\r>");
        connection.TimerIniTimer();
        device.receive("AT DP\rAUTO\r\r>");
        connection.TimerIniTimer();
        // Clearing here makes the returned list start with what the program sends after the
        // probe's answer.
        device.writes.clear();
        device.receive("01 00 1\r41 00 BE 3F A8 13 \r\r>");
        device.responder = [this](const QByteArray& r) { return respond(r); };
        device.holdAnswers = true;
        // The first request after the probe is answered by hand; from then on the responder
        // answers each write.
        device.receive(respond(device.writes.first()));
        // Each deliver() hands one held answer to the program. The loop ends once pass exceeds
        // passes, or when deliver() returns false.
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
    // The C locale keeps a decimal point in displayed numbers, such as 12.6 for the voltage.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void eachPidIsTakenFromTheFirstReplyThatCarriesItWhole_data()
    {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArray>("pids");
        QTest::addColumn<QString>("values");
        const QByteArray all = "0C0D0B0F";
        const QByteArray echo = "01 0C 0D 0B 0F";
        // A long reply whose count 00A is 10 bytes: 41 0C 1A F8 0D 32 in frame 0: and 0B 21 0F 4C
        // in frame 1:. The three 55 bytes after them lie beyond the count and are padding.
        const QByteArrayList engine{"00A", "0: 41 0C 1A F8 0D 32 ", "1: 0B 21 0F 4C 55 55 55 "};
        const QString engineValues = QStringLiteral("0C=1AF8 0D=32 0B=21 0F=4C");

        QTest::newRow("one frame") << QByteArrayList{"01 0C 0D", "41 0C 1A F8 0D 32 "}
                                   << QByteArray("0C0D") << QStringLiteral("0C=1AF8 0D=32");
        QTest::newRow("byte count and numbered lines, padding cut off")
            << QByteArrayList{echo} + engine << all << engineValues;
        QTest::newRow("two units, the engine first")
            << QByteArrayList{echo} + engine + QByteArrayList{"41 0D 33 0F 3F "} << all
            << engineValues;
        // The gearbox's 0D=33 and 0F=3F come first, so they win; 0C and 0B appear only in the
        // engine's reply.
        QTest::newRow("two units, the gearbox first")
            << QByteArrayList{echo, "41 0D 33 0F 3F "} + engine << all
            << QStringLiteral("0C=1AF8 0D=33 0B=21 0F=3F");
        // The second long reply repeats 0C and 0B with other values; the engine's reply came
        // first, so its values stand.
        QTest::newRow("two long replies")
            << QByteArrayList{echo} + engine +
                   QByteArrayList{"008", "0: 41 0C 00 00 0D 33 ", "1: 0B 00 55 55 55 55 55 "}
            << all << engineValues;
        // No reply carries 05, so it is simply absent while the others are read.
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
        // Frame 2: follows frame 0: without frame 1:, so only what frame 0: carried is kept.
        QTest::newRow("a numbered line missing: what came before it counts")
            << QByteArrayList{echo, "00A", "0: 41 0C 1A F8 0D 32 ", "2: 0B 21 0F 4C 55 55 55 "}
            << all << QStringLiteral("0C=1AF8 0D=32");
        // 0D has no data byte left, so only 0C is whole.
        QTest::newRow("cut short inside a PID") << QByteArrayList{"01 0C 0D", "41 0C 1A F8 0D "}
                                                << QByteArray("0C0D") << QStringLiteral("0C=1AF8");
        // 0x11 was not asked, so reading stops there and the 0D after it is lost.
        QTest::newRow("a PID not asked for ends the reply")
            << QByteArrayList{"01 0C 0D", "41 0C 1A F8 11 22 0D 32 "} << QByteArray("0C0D")
            << QStringLiteral("0C=1AF8");
        // A count of 7 ends just after the 0B byte, before its data, so 0B and everything after it
        // are dropped.
        QTest::newRow("the announced length cuts a PID short")
            << QByteArrayList{echo, "007", "0: 41 0C 1A F8 0D 32 ", "1: 0B 21 0F 4C 55 55 55 "}
            << all << QStringLiteral("0C=1AF8 0D=32");
        // The echo, the count, both frames and the gearbox's reply all sit on one line; the
        // engine's reply still comes first.
        QTest::newRow("lines run together as in a trace")
            << QByteArrayList{"010C0D0B0F00A0: 41 0C 1A F8 0D 32 1: 0B 21 0F 4C 55 55 55 41 "
                              "0D 33 0F 3F "}
            << all << engineValues;
        // The gearbox's 41 0D 33 comes before the engine's reply here, so 0D is taken from it and
        // 0C from the engine.
        QTest::newRow("one-frame replies run together")
            << QByteArrayList{"010C0D41 0D 33 41 0C 1A F8 0D 32 "} << QByteArray("0C0D")
            << QStringLiteral("0D=33 0C=1AF8");
    }
    void eachPidIsTakenFromTheFirstReplyThatCarriesItWhole()
    {
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArray, pids);
        QFETCH(QString, values);
        const QList<quint8> asked = pidsOf(pids);
        // The echo is the request the cycle would send, without its carriage return.
        const QByteArray echo = MultiPidCycle::request(asked).chopped(1);
        const ObdAnswer answer = ObdAnswer::read(lines, echo, asked);
        // In the order asked, whatever the order of the replies.
        QStringList expected = values.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Both sides are sorted because a row may list its expected values in another order than
        // the PIDs were asked, as the run-together one-frame replies do.
        std::sort(expected.begin(), expected.end());
        QStringList got = valuesText(answer, asked).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::sort(got.begin(), got.end());
        QCOMPARE(got, expected);
        // An answer counts as empty exactly when the row expects no values.
        QCOMPARE(answer.isEmpty(), values.isEmpty());
    }

    void theSimulatorsRepliesReadBack_data()
    {
        // Rows say whether the interpreter also answers as a second unit, and which PIDs are
        // asked.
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
        // As in drive(), answering 0100 first settles the protocol.
        elm.handle("0100", r);
        const QList<quint8> asked = pidsOf(pids);
        const QByteArray request = MultiPidCycle::request(asked).chopped(1);
        const ElmInterpreter::Reply reply = elm.handle(request.toStdString(), r);
        AnswerFraming framing;
        // The framing must take the interpreter's whole output as one answer before its lines can
        // be read.
        QVERIFY(framing.receive(QByteArray::fromStdString(reply.echo + reply.answer)));
        const ObdAnswer answer = ObdAnswer::read(framing.lastAnswerLines(), request, asked);
        QCOMPARE(answer.size(), asked.size());
        // PID 0C carries four times the engine speed, so pass 12's 1244 rpm reads as 4976; 0D
        // carries km/h as is.
        QCOMPARE(answer.value(0x0C).value_or(0), quint32(r.rpm * 4));
        QCOMPARE(answer.value(0x0D).value_or(0), quint32(r.speedKmh));
        // The same answer as a trace keeps it, its line ends dropped.
        const ObdAnswer traced = ObdAnswer::read({framing.lastAnswer()}, request, asked);
        QCOMPARE(valuesText(traced, asked), valuesText(answer, asked));
    }

    void theProtocolNumberIsReadFromTheAdaptersAnswer_data()
    {
        // Rows give the adapter's answer to AT DPN, with or without the echo. An A before the
        // number marks a protocol found automatically, and the number is one hex digit, so AT
        // DPNAA reads as 10.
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
        // begin(true) asks for several PIDs a request. The protocol answer then keeps multi() on
        // only for the CAN rows (6, 8 and 9 here), and turns it off for K-line, for J1939 and for
        // answers without a number.
        cycle.begin(true);
        cycle.protocolAnswered(answer);
        QCOMPARE(cycle.multi(), can);
    }

    void onCanAWholePassIsAskedAtOnceAndTheVoltageOncePerPeriod()
    {
        LinkRig rig;
        rig.connection.setMultiPidOnCan(true);
        QVERIFY(rig.toPolling("AT DPN\r"));
        // A6 is CAN, so the cycle turns echo and blanks off before its first pass.
        rig.answer("AT DPN\rA6\r\r>");
        // Echo and blanks go first; the intake air joins the first pass.
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"AT E0\r"});
        rig.answer("AT E0\rOK\r\r>");
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"AT S0\r"});
        rig.answer("OK\r\r>");
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"010C0D0B0F\r"});
        // The clock is set so that the speed sample made from this pass carries time 5000.
        rig.clock.tick = 5000;
        // Echo and blanks are off now, so the answer comes without them. 0C=1AF8 is 6904/4 = 1726
        // rpm, 0D=0x32 is 50 km/h, 0B=0x23 is 35 kPa, and 0F=0x3C is 60 - 40 = 20 °C.
        rig.answer("00A\r0:410C1AF80D32\r1:0B230F3C555555\r\r>");
        QCOMPARE(rig.display.text(DisplayId::airTemp), QStringLiteral("20"));
        QCOMPARE(rig.display.text(DisplayId::LabelRPM), QStringLiteral("1726"));
        QCOMPARE(rig.display.text(DisplayId::LabelSpeed), QStringLiteral("50"));
        QCOMPARE(rig.display.text(DisplayId::Pressure), QStringLiteral("35"));
        QCOMPARE(rig.trip.calls, (QStringList{QStringLiteral("processSpeedSample(5000,50)"),
                                              QStringLiteral("updateFuelModel")}));
        QCOMPARE(rig.poller.pollCounter(), 1);
        // The first pass is followed by the voltage, the voltage by the next pass.
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"at rv\r"});
        rig.answer("12.6V\r\r>");
        QCOMPARE(rig.display.text(DisplayId::LabelNapr), QStringLiteral("12.6"));
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"010C0D0B\r"});
        // Passes 2 to 31: the coolant joins the pass that takes the counter to 15, the intake
        // air the one that takes it back to 0; the voltage comes again after pass 32.
        QList<QByteArray> requests{"010C0D0B\r"};
        for (int pass = 2; pass <= 32; ++pass) {
            // The temperature asked, if any, after the three PIDs of every pass.
            const QByteArray temperature = requests.last().chopped(1).mid(8);
            const QByteArray data = "410C1AF80D320B23" + temperature +
                                    (temperature == "05"   ? "7B"
                                     : temperature == "0F" ? "46"
                                                           : "");
            // The count is the data's size in bytes, in hex: 8 bytes give 008 and 10 give 00A.
            // Frame 0 takes the first 6 bytes, and frame 1 takes the rest plus one padding byte of
            // 55.
            rig.answer("00" + QByteArray::number(data.size() / 2, 16).toUpper() +
                       "\r0:" + data.left(12) + "\r1:" + data.mid(12) + "55\r\r>");
            requests << rig.device.takeWrites();
        }
        // Drops the request for pass 2, which was checked before the loop, so the list holds the
        // 31 requests sent after passes 2 to 32.
        requests.removeFirst();
        for (int i = 0; i < requests.size(); ++i) {
            const int pass = i + 3; // the request sent after pass i + 2
            const QByteArray expected = pass == 15   ? "010C0D0B05\r"
                                        : pass == 31 ? "010C0D0B0F\r"
                                        : pass == 33 ? "at rv\r"
                                                     : "010C0D0B\r";
            QCOMPARE(requests[i], expected);
        }
        QCOMPARE(rig.display.text(DisplayId::LabelTempEng), QStringLiteral("83"));
        QCOMPARE(rig.display.text(DisplayId::airTemp), QStringLiteral("30"));
        // Still polling: no step of the 32 passes dropped the link.
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
    }

    void theCycleFallsBackToOnePidARequestForTheRestOfTheConnection_data()
    {
        QTest::addColumn<QByteArray>("protocolAnswer");
        // On CAN: the answer to "AT S0" ("AT E0" is acknowledged); empty: not asked.
        QTest::addColumn<QByteArray>("blanksAnswer");
        QTest::addColumn<QByteArray>("passAnswer"); // to "010C0D0B0F"; empty: not asked
        QTest::addColumn<bool>("mode21");
        const QByteArray can = "AT DPN\rA6\r\r>";
        const QByteArray ok = "OK\r\r>";
        // A4 is not CAN, so neither the echo and blanks settings nor a pass are sent.
        QTest::newRow("K-line") << QByteArray("AT DPN\rA4\r\r>") << QByteArray() << QByteArray()
                                << false;
        QTest::newRow("an adapter without the command")
            << QByteArray("AT DPN\r?\r\r>") << QByteArray() << QByteArray() << false;
        // With mode 21 ticked, the cycle asks one PID a request in mode 21, even on CAN.
        QTest::newRow("CAN, the mode-21 box ticked") << can << QByteArray() << QByteArray() << true;
        // The adapter refuses AT S0, so no pass is sent.
        QTest::newRow("CAN, the adapter keeps its blanks")
            << can << QByteArray("?\r\r>") << QByteArray() << false;
        QTest::newRow("CAN, the car answers NO DATA")
            << can << ok << QByteArray("NO DATA\r\r>") << false;
        QTest::newRow("CAN, an error word") << can << ok << QByteArray("CAN ERROR\r\r>") << false;
        QTest::newRow("CAN, the adapter refuses the line")
            << can << ok << QByteArray("?\r\r>") << false;
        QTest::newRow("CAN, nothing readable") << can << ok << QByteArray("7F0112\r\r>") << false;
    }
    void theCycleFallsBackToOnePidARequestForTheRestOfTheConnection()
    {
        QFETCH(QByteArray, protocolAnswer);
        QFETCH(QByteArray, blanksAnswer);
        QFETCH(QByteArray, passAnswer);
        QFETCH(bool, mode21);
        LinkRig rig;
        rig.settings.setToyota21(mode21);
        // Requests use the row's mode, 21 or 01, with a blank after it.
        const QByteArray mode = mode21 ? "21 " : "01 ";
        rig.connection.setMultiPidOnCan(true);
        rig.trip.fuel = 1.0;
        QVERIFY(rig.toPolling("AT DPN\r"));
        rig.answer(protocolAnswer);
        if (!blanksAnswer.isEmpty()) {
            QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"AT E0\r"});
            rig.answer("AT E0\rOK\r\r>");
            QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"AT S0\r"});
            rig.answer(blanksAnswer);
        }
        if (!passAnswer.isEmpty()) {
            QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"010C0D0B0F\r"});
            rig.answer(passAnswer);
        }
        // One PID a request from here on, the intake air first; the adapter's echo is off once
        // it acknowledged "AT E0". The trip runs on and nothing counts as an error.
        const auto echo = [&](const QByteArray& request) {
            // An adapter that never acknowledged AT E0 still echoes, so its answers begin with the
            // request.
            return blanksAnswer.isEmpty() ? request : QByteArray();
        };
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{mode + "0F\r"});
        rig.answer(echo(mode + "0F\r") + "41 0F 3C \r\r>");
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{mode + "0C\r"});
        rig.answer(echo(mode + "0C\r") + "41 0C 1A F8 \r\r>");
        // The answers to the voltage, 0D and 0B are given without checks in between; the writes
        // they caused are checked together below.
        rig.answer(echo("at rv\r") + "12.6V\r\r>");
        // 0D's answer without blanks still reads as 50 km/h.
        rig.answer(echo(mode + "0D\r") + "410D32\r\r>");
        rig.answer(echo(mode + "0B\r") + "41 0B 23 \r\r>");
        QCOMPARE(rig.display.text(DisplayId::LabelNapr), QStringLiteral("12.6"));
        QCOMPARE(rig.display.text(DisplayId::LabelSpeed), QStringLiteral("50"));
        // After the 0B answer, the next pass begins again with 0C.
        QCOMPARE(rig.device.takeWrites(),
                 (QList<QByteArray>{"at rv\r", mode + "0D\r", mode + "0B\r", mode + "0C\r"}));
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        QVERIFY(!rig.trip.calls.contains(QStringLiteral("endTrip")));
        // Falling back counts no error answer, unlike the adapter's failure to a pass in a later
        // test.
        QCOMPARE(rig.connection.quality().figures(rig.clock.tick).errorAnswers, 0);
    }

    void aTroubleCodeReadKeepsThePassAndItsAnswerIsReadOnceResumed()
    {
        LinkRig rig;
        rig.connection.setMultiPidOnCan(true);
        QVERIFY(rig.toPolling("AT DPN\r"));
        rig.answer("AT DPN\rA6\r\r>");
        rig.answer("AT E0\rOK\r\r>");
        rig.answer("OK\r\r>");
        rig.answer("00A\r0:410C1AF80D32\r1:0B230F3C555555\r\r>");
        rig.answer("12.6V\r\r>");
        QCOMPARE(rig.device.takeWrites(), (QList<QByteArray>{"AT E0\r", "AT S0\r", "010C0D0B0F\r",
                                                             "at rv\r", "010C0D0B\r"}));
        // The codes' read starts while the pass request 010C0D0B is still out.
        QVERIFY(rig.connection.troubleCodes().read());
        // That pass's answer comes first; the three code requests go out only after it.
        rig.answer("008\r0:410C1F400D3C\r1:0B285555555555\r\r>");
        // The codes' answers come without blanks too.
        rig.answer("430201330420\r\r>");
        rig.answer("4300\r\r>");
        rig.answer("NO DATA\r\r>");
        QCOMPARE(rig.connection.troubleCodes().answer(TroubleCodeReader::Kind::Stored).codeCount(),
                 2);
        QCOMPARE(rig.device.takeWrites(),
                 (QList<QByteArray>{"03\r", "07\r", "0A\r", "010C0D0B\r"}));
        // 0C=0x2328 is 9000/4 = 2250 rpm, and 0D=0x46 is 70 km/h.
        rig.answer("008\r0:410C23280D46\r1:0B2D5555555555\r\r>");
        QCOMPARE(rig.display.text(DisplayId::LabelRPM), QStringLiteral("2250"));
        QCOMPARE(rig.display.text(DisplayId::LabelSpeed), QStringLiteral("70"));
        QCOMPARE(rig.device.takeWrites(), QList<QByteArray>{"010C0D0B\r"});
        // The codes' read leaves several PIDs a request in force.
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
        // This failure ends the connection and the trip, whereas the refusals and NO DATA of the
        // fall-back test only change the way of asking.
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
        // Two separate cars with the same settings, so the only difference between them is the way
        // of asking.
        SimulatedCar single, multi;
        for (SimulatedCar* car : {&single, &multi}) {
            car->settings.setMapMaf(mapMaf);
            car->settings.setFastPulling(fastPolling);
        }
        const QList<QByteArray> onePid = single.drive(false, kPasses);
        const QList<QByteArray> several = multi.drive(true, kPasses);
        QCOMPARE(multi.poller.multiPidCycle().mode(), MultiPidCycle::Mode::Multi);
        // The same passes take fewer than half as many requests when asked at once.
        QVERIFY(several.size() * 2 < onePid.size());

        // The same speed samples and fuel model steps with the same readings, in the same
        // order; the same engine speeds; the same readings shown.
        QCOMPARE(multi.trip.calls, single.trip.calls);
        // Exactly one trip started; the list comparison above carries this over to the other run.
        QCOMPARE(single.trip.calls.count(QStringLiteral("startTrip")), 1);
        // More than two calls a pass, so the comparison covers real work rather than two nearly
        // empty lists.
        QVERIFY(single.trip.calls.size() > 2 * kPasses);
        QCOMPARE(multi.engineSpeeds, single.engineSpeeds);
        QCOMPARE(multi.poller.pollCounter(), single.poller.pollCounter());
        for (DisplayId id : {DisplayId::LabelRPM, DisplayId::LabelSpeed, DisplayId::Pressure,
                             DisplayId::airTemp, DisplayId::LabelTempEng, DisplayId::LabelNapr})
            QCOMPARE(multi.display.text(id), single.display.text(id));
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application; the .moc include builds the
// meta-object for a Q_OBJECT class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestMultiPid)
#include "test_multi_pid.moc"
