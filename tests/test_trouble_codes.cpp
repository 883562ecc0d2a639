// Trouble codes: the code's structure, the decoder of every answer form, the reader's pause of
// the cycle and its confirmed clear, over a fake device; and the simulator's answers read back
// by the program's own decoder.
#include "ElmInterpreter.h"
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "link/AdapterConnection.h"
#include "link/AnswerFraming.h"
#include "link/PidPoller.h"
#include "link/SerialLink.h"
#include "link/TroubleCodeAnswer.h"
#include "link/TroubleCodeReader.h"
#include "link/TroubleCodeText.h"
#include "platform/TraceLog.h"
#include "settings/SettingsState.h"
#include "support/FakeClock.h"
#include "support/FakeSerialDevice.h"
#include "support/LinkRig.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Checks trouble-code handling from the raw 16-bit code up to the reader running over a fake
// device. TroubleCode turns a number into text, system, origin and group, and
// TroubleCodeAnswer::decode turns framed answer lines into units and codes or a failure.
// AnswerFraming splits device batches into the lines decode reads. TroubleCodeReader, reached
// through the rig's connection, pauses the polling cycle, sends services 03, 07 and 0A (after 04
// for a confirmed clear), then resumes the cycle. The ElmInterpreter simulator's replies are fed
// back through the same decoder, so both sides must agree on the wire form.
Q_DECLARE_METATYPE(TroubleCode::System)
Q_DECLARE_METATYPE(TroubleCode::Origin)
Q_DECLARE_METATYPE(TroubleCode::Group)
Q_DECLARE_METATYPE(TroubleCodeAnswer::Outcome)

namespace {

// "unit:code,code;unit:" in the order the answer lists them.
QString unitsText(const TroubleCodeAnswer& answer)
{
    // Units keep the decoder's order, so the expected strings also check that order, not only
    // which codes were found.
    QStringList units;
    for (const TroubleCodeAnswer::Unit& unit : answer.units) {
        QStringList codes;
        for (TroubleCode code : unit.codes)
            codes << code.text();
        // A unit with no codes still appears as "name:", which is how "43 00" and an accepted
        // clear show up in the expected strings.
        units << unit.name + QLatin1Char(':') + codes.join(QLatin1Char(','));
    }
    // Several units are joined by ';', as in "7E8:P0301;7E9:"; an answer with no units gives an
    // empty string, as for NO DATA and failures.
    return units.join(QLatin1Char(';'));
}

// "kind unit code" for every code the reader found.
QStringList foundText(const TroubleCodeReader& reader)
{
    // Each found code carries the kind's display word, the unit name and the code text, so the
    // expected lists show which service a code came from.
    QStringList out;
    for (const TroubleCodeReader::Found& f : reader.codes())
        out << QStringLiteral("%1 %2 %3").arg(TroubleCodeText::kind(f.kind), f.unit, f.code.text());
    return out;
}

// The link rig with the connection's trouble-code reader at hand.
struct Rig : LinkRig
{
    // A reference into the connection's own reader, so every check sees the same state the
    // connection drives.
    TroubleCodeReader& codes = connection.troubleCodes();

    // The answer to the intake air request the cycle sent first; the cycle's next request
    // is the engine speed.
    void answerIntakeAir() { answer("01 0F\r41 0F 3C \r\r>"); }
};

} // namespace

// Each slot builds its own rig or simulator, so no state carries over between slots.
class TestTroubleCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The default locale is fixed to C before each slot, so text built from numbers does not
    // change with the machine running the checks.
    void init() { QLocale::setDefault(QLocale::c()); }

    // ---- The code and its structure --------------------------------------------------------

    void aCodeTellsItsSystemOriginAndGroupFromItsStructure_data()
    {
        using S = TroubleCode::System;
        using O = TroubleCode::Origin;
        using G = TroubleCode::Group;
        // Each row gives the raw code and what the code's structure should yield from it.
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<S>("system");
        QTest::addColumn<O>("origin");
        QTest::addColumn<G>("group");
        // The top two bits select the letter: 0x0301 has them clear and reads P, 0x4035 reads C,
        // 0x9234 reads B and 0xC100 reads U.
        QTest::newRow("misfire") << 0x0301 << "P0301" << S::Powertrain << O::Generic
                                 << G::IgnitionMisfire;
        QTest::newRow("catalyst") << 0x0420 << "P0420" << S::Powertrain << O::Generic
                                  << G::EmissionControls;
        QTest::newRow("idle") << 0x0505 << "P0505" << S::Powertrain << O::Generic << G::SpeedIdle;
        QTest::newRow("maker's powertrain")
            << 0x1234 << "P1234" << S::Powertrain << O::Manufacturer << G::FuelAirInjectors;
        QTest::newRow("P2 range") << 0x2187 << "P2187" << S::Powertrain << O::Generic
                                  << G::FuelAirEmission;
        QTest::newRow("P2 auxiliary inputs")
            << 0x2500 << "P2500" << S::Powertrain << O::Generic << G::AuxiliaryInputs;
        // P3000 and P3400 share a first digit, so origin here depends on the second digit as well:
        // the 30 range is Manufacturer and the 34 range is Generic.
        QTest::newRow("P30 is the maker's")
            << 0x3000 << "P3000" << S::Powertrain << O::Manufacturer << G::FuelAirEmission;
        QTest::newRow("P34 is the standard's")
            << 0x3400 << "P3400" << S::Powertrain << O::Generic << G::EmissionControls;
        // The third character can be a hex digit: 0x0A80 prints as P0A80 and still maps to a named
        // group.
        QTest::newRow("hybrid, hex digit")
            << 0x0A80 << "P0A80" << S::Powertrain << O::Generic << G::Hybrid;
        QTest::newRow("transmission")
            << 0x0700 << "P0700" << S::Powertrain << O::Generic << G::Transmission;
        QTest::newRow("chassis") << 0x4035 << "C0035" << S::Chassis << O::Generic << G::None;
        QTest::newRow("body, maker's")
            << 0x9234 << "B1234" << S::Body << O::Manufacturer << G::None;
        // In the body system the digit alone sets origin: B1234 and B2000 are both Manufacturer.
        QTest::newRow("B2 is the maker's")
            << 0xA000 << "B2000" << S::Body << O::Manufacturer << G::None;
        QTest::newRow("lost communication")
            << 0xC100 << "U0100" << S::Network << O::Generic << G::NetworkCommunication;
        QTest::newRow("network data")
            << 0xC401 << "U0401" << S::Network << O::Generic << G::NetworkData;
        // With every bit set, the letter bits give U and the rest print as 3FFF; no group is named
        // for that range.
        QTest::newRow("all bits") << 0xFFFF << "U3FFF" << S::Network << O::Generic << G::None;
        QTest::newRow("high byte 7F") << 0x7F80 << "C3F80" << S::Chassis << O::Generic << G::None;
    }
    void aCodeTellsItsSystemOriginAndGroupFromItsStructure()
    {
        QFETCH(int, raw);
        QFETCH(QString, text);
        QFETCH(TroubleCode::System, system);
        QFETCH(TroubleCode::Origin, origin);
        QFETCH(TroubleCode::Group, group);
        // The column holds an int so rows can use hex literals, and it is narrowed to the code's
        // 16-bit type here.
        const TroubleCode code(static_cast<quint16>(raw));
        QCOMPARE(code.text(), text);
        QCOMPARE(code.system(), system);
        QCOMPARE(code.origin(), origin);
        QCOMPARE(code.group(), group);
    }

    void theWindowDescribesACodeBySystemOriginAndGroup()
    {
        // A code with no named group, like B1234, is described by system and origin only, with no
        // group part after a colon.
        QCOMPARE(TroubleCodeText::describe(TroubleCode(0x0301)),
                 QStringLiteral("Силовой агрегат, общий (SAE): зажигание, пропуски воспламенения"));
        QCOMPARE(TroubleCodeText::describe(TroubleCode(0x9234)),
                 QStringLiteral("Кузов, производителя"));
        QCOMPARE(TroubleCodeText::describe(TroubleCode(0xC100)),
                 QStringLiteral("Сеть обмена данными, общий (SAE): нет связи с блоком"));
    }

    // ---- The decoder -----------------------------------------------------------------------

    void theDecoderReadsEveryFormOfAnswer_data()
    {
        using O = TroubleCodeAnswer::Outcome;
        // Each row gives the service byte sent and the lines as framing hands them over, with echo
        // and trailing blanks left in.
        QTest::addColumn<int>("service");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<O>("outcome");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("failure");

        // The echo "03" is skipped, and "43 02" is the reply byte followed by a count of two
        // codes.
        QTest::newRow("CAN, one frame, echo")
            << 0x03 << QByteArrayList{"03", "43 02 01 33 04 20 "} << O::Answered << "1:P0133,P0420"
            << "";
        // A zero count still answers: one unit with no codes, not NoData.
        QTest::newRow("43 00 is none")
            << 0x03 << QByteArrayList{"03", "43 00 "} << O::Answered << "1:"
            << "";
        QTest::newRow("NO DATA") << 0x07 << QByteArrayList{"07", "NO DATA"} << O::NoData << ""
                                 << "";
        // The SEARCHING line before NO DATA does not turn the outcome into a failure.
        QTest::newRow("searching, then NO DATA")
            << 0x0A << QByteArrayList{"0A", "SEARCHING...", "NO DATA"} << O::NoData << ""
            << "";
        // Reply bytes 4A and 47 both decode when service 0A was asked, so lines are not filtered
        // by the service sent.
        QTest::newRow("pending and permanent service bytes")
            << 0x0A << QByteArrayList{"4A 01 04 20", "47 01 03 01"} << O::Answered << "1:P0420"
            << "";
        // 00E is 14 bytes: 43, the count 06, and 12 code bytes for six codes; the 55 bytes after
        // those 14 are padding and are dropped.
        QTest::newRow("long reply: byte count and numbered lines, padding cut")
            << 0x03
            << QByteArrayList{"03", "00E", "0: 43 06 01 43 01 96 ", "1: 02 34 02 CD 03 57 ",
                              "2: 0A 24 55 55 55 55 55 "}
            << O::Answered << "1:P0143,P0196,P0234,P02CD,P0357,P0A24"
            << "";
        QTest::newRow("long reply with a line missing keeps what came before")
            << 0x03 << QByteArrayList{"00E", "0: 43 06 01 43 01 96 ", "2: 0A 24 55 55 55 55 55 "}
            << O::Answered << "1:P0143,P0196"
            << "";
        // Without blanks, 00A is 10 bytes (43, count 04 and four codes); "4300" then becomes unit
        // 2, and "7E9" with length 04 is read as a header.
        QTest::newRow("no blanks (AT S0): a long reply, a short one, then CAN headers")
            << 0x03
            << QByteArrayList{"00A", "0:430401080118", "1:01130112000000", "4300", "7E90443010700"}
            << O::Answered << "1:P0108,P0118,P0113,P0112;2:;7E9:P0700"
            << "";
        // Without headers, units are named by the order of their lines: 1, 2 and so on.
        QTest::newRow("two units without headers")
            << 0x03 << QByteArrayList{"03", "43 01 03 01 ", "43 01 07 00 "} << O::Answered
            << "1:P0301;2:P0700"
            << "";
        QTest::newRow("a long reply and a short one without headers")
            << 0x03
            << QByteArrayList{"00A", "0: 43 04 01 08 01 18 ", "1: 01 13 01 12 00 00 00 ", "43 00 "}
            << O::Answered << "1:P0108,P0118,P0113,P0112;2:"
            << "";
        // With CAN headers, the header itself becomes the unit's name.
        QTest::newRow("two units with CAN headers")
            << 0x03 << QByteArrayList{"03", "7E8 04 43 01 03 01 ", "7E9 02 43 00 "} << O::Answered
            << "7E8:P0301;7E9:"
            << "";
        // First frame "10 0A" opens a 10-byte reply for 7E8 and "21" continues it, while 7E9's
        // single frame in between is kept apart.
        QTest::newRow("CAN frames of a long reply with another unit between them")
            << 0x03
            << QByteArrayList{"7E8 10 0A 43 04 01 08 01 18 ", "7E9 04 43 01 07 00 ",
                              "7E8 21 01 13 01 12 55 55 55 "}
            << O::Answered << "7E8:P0108,P0118,P0113,P0112;7E9:P0700"
            << "";
        // A four-byte header is kept whole, spaces included, as the unit name.
        QTest::newRow("29-bit headers") << 0x03 << QByteArrayList{"18 DA F1 10 04 43 01 C1 00 "}
                                        << O::Answered << "18 DA F1 10:U0100"
                                        << "";
        // Lines carry three codes with no count byte; zero pairs are dropped, and both lines go
        // into one unit, unlike the counted CAN lines above.
        QTest::newRow("older bus, three codes a line, zeros left out")
            << 0x03 << QByteArrayList{"43 01 33 03 01 04 20 ", "43 01 71 00 00 00 00 "}
            << O::Answered << "1:P0133,P0301,P0420,P0171"
            << "";
        // The third header byte names the unit (10, 18) and the last byte is a checksum, not part
        // of a code.
        QTest::newRow("older bus with headers and checksum")
            << 0x03
            << QByteArrayList{"48 6B 10 43 01 33 00 00 00 00 C5",
                              "48 6B 18 43 07 00 00 00 00 00 AB"}
            << O::Answered << "10:P0133;18:P0700"
            << "";
        // 7F, 80, 00 and FF inside a counted list are code bytes, not a refusal or padding: 8000
        // even gives B0000.
        QTest::newRow("bytes 00 7F 80 FF inside codes")
            << 0x03 << QByteArrayList{"43 03 7F 80 80 00 FF FF "} << O::Answered
            << "1:C3F80,B0000,U3FFF"
            << "";
        // Hex digits in lower case and a leading blank decode as usual.
        QTest::newRow("lower case, line feeds left as blanks")
            << 0x03 << QByteArrayList{" 43 01 c1 00 "} << O::Answered << "1:U0100"
            << "";
        // An adapter error line gives Failed, and its text becomes the failure.
        QTest::newRow("adapter error")
            << 0x03 << QByteArrayList{"03", "CAN ERROR"} << O::Failed << ""
            << "CAN ERROR";
        QTest::newRow("not understood") << 0x07 << QByteArrayList{"07", "?"} << O::Failed << ""
                                        << "?";
        // An echo with nothing after it is Failed with an empty failure text.
        QTest::newRow("only the echo") << 0x03 << QByteArrayList{"03"} << O::Failed << ""
                                       << "";
        // An accepted clear, "44", decodes as Answered with one unit and no codes.
        QTest::newRow("clear accepted")
            << 0x04 << QByteArrayList{"04", "44 "} << O::Answered << "1:"
            << "";
        // A "7F 04 22" refusal gives Failed, with the trimmed refusal bytes as the failure text.
        QTest::newRow("clear refused")
            << 0x04 << QByteArrayList{"04", "7F 04 22 "} << O::Failed << ""
            << "7F 04 22";
        // With a header, the header and length byte are stripped, so the failure text matches the
        // headerless case.
        QTest::newRow("clear refused with headers")
            << 0x04 << QByteArrayList{"7E8 03 7F 04 22 "} << O::Failed << ""
            << "7F 04 22";
    }
    void theDecoderReadsEveryFormOfAnswer()
    {
        QFETCH(int, service);
        QFETCH(QByteArrayList, lines);
        QFETCH(TroubleCodeAnswer::Outcome, outcome);
        QFETCH(QString, units);
        QFETCH(QString, failure);
        const TroubleCodeAnswer answer = TroubleCodeAnswer::decode(quint8(service), lines);
        QCOMPARE(answer.outcome, outcome);
        QCOMPARE(unitsText(answer), units);
        QCOMPARE(answer.failure, failure);
    }

    void theFramingKeepsTheLinesOfAnAnswer_data()
    {
        QTest::addColumn<QByteArrayList>("batches");
        QTest::addColumn<QByteArrayList>("lines");
        // The echo stays as a line, blank lines before the '>' prompt are dropped, and trailing
        // spaces inside lines are kept.
        QTest::newRow("CR") << QByteArrayList{"03\r43 01 03 01 \r43 00 \r\r>"}
                            << QByteArrayList{"03", "43 01 03 01 ", "43 00 "};
        // A line split over batches is joined, and LF after CR does not start a new line.
        QTest::newRow("CR LF, over batches")
            << QByteArrayList{"03\r\n00A\r\n0: 43 04 01", " 08 01 18 \r", "\n1: 01 \r\n\r\n>"}
            << QByteArrayList{"03", "00A", "0: 43 04 01 08 01 18 ", "1: 01 "};
        // The prompt alone ends the last line, even with no CR before it.
        QTest::newRow("no line end") << QByteArrayList{"43 00>"} << QByteArrayList{"43 00"};
    }
    void theFramingKeepsTheLinesOfAnAnswer()
    {
        QFETCH(QByteArrayList, batches);
        QFETCH(QByteArrayList, lines);
        // receive() returns true once a batch completes an answer; got keeps the lines of the last
        // completed one.
        AnswerFraming framing;
        QByteArrayList got;
        // An earlier answer's lines do not run into the next.
        QVERIFY(framing.receive("41 0C 1A F8 \r\r>"));
        for (const QByteArray& batch : batches) {
            if (framing.receive(batch))
                got = framing.lastAnswerLines();
        }
        QCOMPARE(got, lines);
    }

    // ---- The reader over the link ----------------------------------------------------------

    void aReadPausesTheCycleAfterItsExchangeAndResumesItWithTheKeptRequest()
    {
        // toPolling() brings the rig into the polling cycle, with the intake air request already
        // sent.
        Rig rig;
        QVERIFY(rig.toPolling());

        // read() accepts at once but writes nothing: it waits in Pausing until the exchange under
        // way is answered.
        QCOMPARE(rig.codes.read(), true);
        QCOMPARE(rig.codes.phase(), TroubleCodeReader::Phase::Pausing);
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{}); // the exchange under way finishes

        rig.answerIntakeAir(); // decoded as ever; the engine speed request is kept back
        QCOMPARE(rig.display.text(DisplayId::airTemp), QStringLiteral("20"));
        // Service 03 goes out where the cycle's engine speed request would have gone.
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"03\r"});
        rig.answer("03\r43 02 03 01 04 20 \r\r>");
        // Each service's answer triggers the next request: 03, then 07, then 0A.
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"07\r"});
        // NO DATA here is an empty answer, not an error answer of the link.
        rig.answer("07\rNO DATA\r\r>");
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"0A\r"});
        rig.answer("0A\rNO DATA\r\r>");
        // After 0A the cycle resumes with the request it held back, not from its start.
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"01 0C\r"});

        QCOMPARE(rig.codes.phase(), TroubleCodeReader::Phase::Idle);
        // Both codes come from service 03 and are tagged with its kind word and unit 1.
        QCOMPARE(foundText(rig.codes), (QStringList{"сохранённый 1 P0301", "сохранённый 1 P0420"}));
        QCOMPARE(rig.codes.status(),
                 QStringLiteral("Сохранённые: 2, ожидающие: нет, постоянные: нет."));
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        // The trip is not called at all during the read.
        QCOMPARE(rig.trip.calls, QStringList{});
        // The NO DATA answers are not counted among the link's error answers.
        QCOMPARE(rig.connection.quality().figures(rig.clock.tickMs()).errorAnswers, quint64(0));

        // The cycle goes on as before.
        rig.answer("01 0C\r41 0C 1A F8 \r\r>");
        // After the kept request is answered, the cycle goes on to its next step as it would have
        // without the read.
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"at rv\r"});
        QCOMPARE(rig.display.text(DisplayId::LabelRPM), QStringLiteral("1726"));
    }

    void aReadOutsidePollingSendsNothingAndSaysWhy()
    {
        Rig rig;
        // Put into Reconnect, opening at startup sends only the reset, so the link is not polling.
        rig.connection.setLinkState(LinkState::Reconnect);
        rig.connection.openAtStartup();
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"atz\r"});

        // Both read and clear are refused outside polling, the phase stays Idle and the status
        // gives the reason.
        QCOMPARE(rig.codes.read(), false);
        QCOMPARE(rig.codes.requestClear(), false);
        QCOMPARE(rig.codes.phase(), TroubleCodeReader::Phase::Idle);
        QCOMPARE(rig.codes.status(), QStringLiteral("Нет связи с ЭБУ (ожидание адаптера): коды "
                                                    "читаются только во время опроса."));
        // Answering the reset writes nothing further, so the refused read left no request waiting.
        rig.answer("atz\r\rELM327 v1.5\r\r>");
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{});
    }

    void theCodesAreClearedOnlyAfterTheConfirmationAndThenReadAgain()
    {
        Rig rig;
        QVERIFY(rig.toPolling());

        // No confirmation without the question, and the question alone sends nothing.
        QCOMPARE(rig.codes.confirmClear(), false);
        QCOMPARE(rig.codes.requestClear(), true);
        QCOMPARE(rig.codes.phase(), TroubleCodeReader::Phase::Confirming);
        // While Confirming, the cycle carries on: the engine speed request follows intake air.
        rig.answerIntakeAir();
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"01 0C\r"});
        rig.codes.cancelClear();
        QCOMPARE(rig.codes.phase(), TroubleCodeReader::Phase::Idle);
        // After cancelClear the confirmation is refused again, as it was with no question asked.
        QCOMPARE(rig.codes.confirmClear(), false);
        rig.answer("01 0C\r41 0C 1A F8 \r\r>");
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"at rv\r"});

        QCOMPARE(rig.codes.requestClear(), true);
        // The confirmed clear also waits for the exchange under way, the voltage request here,
        // before 04 is sent.
        QCOMPARE(rig.codes.confirmClear(), true);
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{});
        rig.answer("at rv\r12.6V\r\r>");
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"04\r"});
        rig.answer("04\r44 \r\r>");
        // A clear is followed by a full read of 03, 07 and 0A, so the status shows what survived.
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"03\r"});
        rig.answer("03\r43 00 \r\r>");
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"07\r"});
        rig.answer("07\r47 00 \r\r>");
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"0A\r"});
        rig.answer("0A\r4A 01 04 20 \r\r>");
        // The cycle resumes with the request after voltage, 01 0D, which was held back during the
        // clear and read.
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"01 0D\r"});

        // Only the permanent code from 0A remains after the clear.
        QCOMPARE(foundText(rig.codes), QStringList{"постоянный 1 P0420"});
        QCOMPARE(rig.codes.status(), QStringLiteral("Коды стёрты. Сохранённые: нет, ожидающие: "
                                                    "нет, постоянные: 1."));
        QCOMPARE(rig.trip.calls, QStringList{});
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
    }

    void aRefusedClearSaysWhatToDo()
    {
        Rig rig;
        QVERIFY(rig.toPolling());
        QVERIFY(rig.codes.requestClear());
        QVERIFY(rig.codes.confirmClear());
        rig.answerIntakeAir();
        // The refusal does not stop the read: 03, 07 and 0A are still sent after it, as the
        // written list shows.
        rig.answer("04\r7F 04 22 \r\r>");
        rig.answer("03\r43 01 03 01 \r\r>");
        rig.answer("07\rCAN ERROR\r\r>");
        rig.answer("0A\rNO DATA\r\r>");
        QCOMPARE(rig.device.takeWrites(),
                 (QByteArrayList{"04\r", "03\r", "07\r", "0A\r", "01 0C\r"}));
        // Each service's result appears in the status, a CAN ERROR included, after the refusal
        // bytes and the advice.
        QCOMPARE(rig.codes.status(),
                 QStringLiteral("Стирание отклонено (7F 04 22): заглушите двигатель, зажигание "
                                "оставьте включённым. Сохранённые: 1, ожидающие: ошибка (CAN "
                                "ERROR), постоянные: нет."));
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
    }

    void aLinkLostDuringAReadStopsItAndPollingStartsAfreshWhenBack()
    {
        Rig rig;
        QVERIFY(rig.toPolling());
        QVERIFY(rig.codes.read());
        rig.answerIntakeAir();
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"03\r"});

        // A device failure in the middle of the read sends the reader back to Idle and marks the
        // codes as only partly read.
        rig.device.fail(QStringLiteral("Input/output error"));
        QCOMPARE(rig.codes.phase(), TroubleCodeReader::Phase::Idle);
        QCOMPARE(rig.codes.status(),
                 QStringLiteral("Связь прервалась: коды прочитаны не полностью."));

        // Back in polling, the cycle starts as it always does: nothing of the read is left.
        QVERIFY(rig.toPolling());
        rig.answerIntakeAir();
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"01 0C\r"});
    }

    // ---- The simulator's codes -------------------------------------------------------------

    void theSimulatorsAnswersReadBackAsTheCodesItWasGiven_data()
    {
        QTest::addColumn<QStringList>("commands"); // each the words after "dtc"
        QTest::addColumn<bool>("secondUnit");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<TroubleCodeAnswer::Outcome>("outcome");
        QTest::addColumn<QString>("units");
        using O = TroubleCodeAnswer::Outcome;
        QTest::newRow("two stored codes, one frame")
            << QStringList{"P0301 P0420"} << false << QByteArray("03") << O::Answered
            << "1:P0301,P0420";
        QTest::newRow("none") << QStringList{} << false << QByteArray("03") << O::Answered << "1:";
        QTest::newRow("six codes, three frames")
            << QStringList{"P0143 P0196 P0234 P02CD C0035 U0100"} << false << QByteArray("03")
            << O::Answered << "1:P0143,P0196,P0234,P02CD,C0035,U0100";
        // A leading "ecu2" word sends the codes to the second unit, which exists only when the
        // simulator is built with true.
        QTest::newRow("second unit")
            << QStringList{"P0301 P0420 P0171", "ecu2 P0700"} << true << QByteArray("03")
            << O::Answered << "1:P0301,P0420,P0171;2:P0700";
        QTest::newRow("pending") << QStringList{"P0301", "pending P0171"} << false
                                 << QByteArray("07") << O::Answered << "1:P0171";
        // With no permanent codes the simulator answers 0A with NO DATA, even when a second unit
        // is present.
        QTest::newRow("no permanent codes: NO DATA")
            << QStringList{"P0301"} << true << QByteArray("0A") << O::NoData << "";
        // When only the second unit has a permanent code, it is the only line, so the decoder
        // names it unit 1.
        QTest::newRow("permanent of the second unit")
            << QStringList{"permanent ecu2 B1234"} << true << QByteArray("0A") << O::Answered
            << "1:B1234";
    }
    void theSimulatorsAnswersReadBackAsTheCodesItWasGiven()
    {
        QFETCH(QStringList, commands);
        QFETCH(bool, secondUnit);
        QFETCH(QByteArray, request);
        QFETCH(TroubleCodeAnswer::Outcome, outcome);
        QFETCH(QString, units);
        // The flag chooses whether the simulator answers as a second unit as well.
        ElmInterpreter elm(secondUnit);
        for (const QString& command : commands) {
            std::vector<std::string> words;
            for (const QString& w : command.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                words.push_back(w.toStdString());
            // An empty string from command() means the words were accepted.
            QCOMPARE(elm.troubleCodes().command(words), std::string());
        }
        const ElmInterpreter::Reply reply = elm.handle(request.toStdString(), Readings{});
        // The prompt is cut off, but the blank lines before it stay and reach decode as empty
        // lines.
        const QByteArrayList lines = QByteArray::fromStdString(reply.echo + reply.answer)
                                         .chopped(1) // the prompt
                                         .split('\r');
        const TroubleCodeAnswer answer =
            TroubleCodeAnswer::decode(quint8(request.toInt(nullptr, 16)), lines);
        QCOMPARE(answer.outcome, outcome);
        QCOMPARE(unitsText(answer), units);
    }

    void theSimulatorClearsStoredAndPendingCodesButKeepsPermanentOnes()
    {
        ElmInterpreter elm(true);
        auto& codes = elm.troubleCodes();
        QCOMPARE(codes.command({"P0301", "P0420"}), std::string());
        QCOMPARE(codes.command({"pending", "P0171"}), std::string());
        QCOMPARE(codes.command({"permanent", "P0420"}), std::string());
        QCOMPARE(codes.command({"ecu2", "P0700"}), std::string());
        const auto ask = [&](const char* request) {
            const ElmInterpreter::Reply r = elm.handle(request, Readings{});
            return QByteArray::fromStdString(r.echo + r.answer);
        };
        // With two units the simulator puts SEARCHING before the answer and gives one line per
        // unit.
        QCOMPARE(ask("03"), QByteArray("03\rSEARCHING...\r43 02 03 01 04 20 \r43 01 07 00 \r\r>"));
        // The clear is confirmed once per unit with a "44" line.
        QCOMPARE(ask("04"), QByteArray("04\r44 \r44 \r\r>"));
        // Stored and pending codes of both units are gone after the clear.
        QCOMPARE(ask("03"), QByteArray("03\r43 00 \r43 00 \r\r>"));
        QCOMPARE(ask("07"), QByteArray("07\r47 00 \r47 00 \r\r>"));
        // The permanent code is still reported after the clear.
        QCOMPARE(ask("0A"), QByteArray("0A\r4A 01 04 20 \r\r>"));
        // A command with no words still succeeds, and afterwards 0A gets NO DATA, so the permanent
        // code is gone too.
        QCOMPARE(codes.command({}), std::string());
        QCOMPARE(ask("0A"), QByteArray("0A\rNO DATA\r\r>"));
        // A non-empty result is an error text: the first digit 9 is refused, and in the next call
        // a code one digit short is refused.
        QVERIFY(!codes.command({"P9301"}).empty());
        QVERIFY(!codes.command({"pending", "P030"}).empty());
    }
};

// A main with no GUI runs every private slot, calling init before each.
QTEST_GUILESS_MAIN(TestTroubleCodes)
#include "test_trouble_codes.moc"
