/*
 * Drives the serial link to an OBD adapter through its layers. SerialLink gathers port bytes into
 * batches, AnswerFraming cuts them into prompt-ended answers, AdapterConnection steps through the
 * link states from the reset to polling and back to Reconnect, and PidPoller decodes readings and
 * picks each next request. Each test builds a LinkRig, which wires these to a fake serial device,
 * a fake clock, and display, settings, trip and error recorders. It then feeds adapter text with
 * answer() and checks the bytes written, the state, the lamps and the readings. Ticks and watchdog
 * checks are mostly called by hand, with the clock advanced between them, so each step is known; a
 * few tests let the real timers run and wait with QTRY.
 */
#include "common/ErrorReporter.h"
#include "common/Win1251.h"
#include "display/DisplayState.h"
#include "link/AdapterConnection.h"
#include "link/AnswerFraming.h"
#include "link/HexText.h"
#include "link/ObdAnswer.h"
#include "link/PidPoller.h"
#include "link/SerialLink.h"
#include "platform/Clock.h"
#include "platform/TraceLog.h"
#include "settings/SettingsState.h"
#include "support/FakeClock.h"
#include "support/FakeSerialDevice.h"
#include "support/LinkRig.h"
#include "support/TraceFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

// Registers LinkState as a metatype so it can serve as a QTest data column and be fetched with
// QFETCH in the table-driven tests below.
Q_DECLARE_METATYPE(LinkState)

namespace {

using Lamp = SerialLink::Lamp;

// Text the program sends or traces is compared as Windows-1251 bytes, so expected user lines and
// trace texts are built through the same encoder rather than taken as UTF-8.
QByteArray w1251(const QString& text)
{
    return Win1251::encode(text);
}

using Rig = LinkRig;

// An adapter with its echo on: the request as echoed, the reply line, the prompt; in mode 01
// or 21, with or without the fast polling suffix. Requests outside the reading cycle get no
// answer.
QByteArray adapterAnswer(const QByteArray& request)
{
    // Fake reply bytes per PID, each byte followed by the blank the adapter puts after it; the
    // cycle tests feed these back so that whole passes can run without a hand-written answer for
    // each request.
    static const QHash<QByteArray, QByteArray> kData{{"0C", "1A F8 "}, {"0D", "32 "},
                                                     {"0B", "23 "},    {"10", "01 F4 "},
                                                     {"0F", "3C "},    {"05", "7B "}};
    // Every request ends in one CR; dropping it gives the echo the adapter sends back before its
    // reply, e.g. "01 0C\r" becomes "01 0C".
    const QByteArray echo = request.chopped(1);
    // The voltage command is answered whatever state the link is in, always with the same reading.
    if (echo == "at rv")
        return echo + "\r12.6V\r\r>";
    // Characters 0 to 2 hold the mode and its blank and 3 to 4 the PID, so a fast-polling request
    // such as "21 0C 1" still yields mode "21 " and PID "0C", while its " 1" stays in the echo.
    const QByteArray mode = echo.left(3);
    const QByteArray pid = echo.mid(3, 2);
    // Anything else, such as "atz", "AT DP" or the probe "01 00 1", gets a null array; the
    // responders below test isNull to tell "no answer" apart and to stop counting.
    if ((mode != "01 " && mode != "21 ") || !kData.contains(pid))
        return {};
    // The reply header is 41 for mode 01 and 61 for mode 21; e.g. "01 0D\r" yields "01 0D\r41 0D
    // 32 \r\r>": echo, reply line, blank line, prompt.
    return echo + (mode == "01 " ? "\r41 " : "\r61 ") + pid + " " + kData.value(pid) + "\r\r>";
}

// Maps a field name as written in the table rows to its LiveReadings value; a misspelt name aborts
// the run at once instead of quietly comparing against a wrong field.
double reading(const LiveReadings& r, const QString& name)
{
    if (name == QLatin1String("engineSpeed"))
        return r.engineSpeed;
    if (name == QLatin1String("vehicleSpeed"))
        return r.vehicleSpeed;
    if (name == QLatin1String("manifoldPressure"))
        return r.manifoldPressure;
    if (name == QLatin1String("intakeAirTemperature"))
        return r.intakeAirTemperature;
    if (name == QLatin1String("airFlow"))
        return r.airFlow;
    // qFatal does not return, so no value is needed after it.
    qFatal("unknown reading %s", qPrintable(name));
}

// Turns an item name used in the table rows into its DisplayId; an unknown name stops the run,
// since the empty optional would otherwise be dereferenced.
DisplayId displayId(const QString& name)
{
    const auto id = DisplayState::idFromName(name);
    if (!id)
        qFatal("unknown display item %s", qPrintable(name));
    return *id;
}

} // namespace

// Each private slot is a test or its _data table; QTEST_GUILESS_MAIN at the end runs them in
// declaration order.
class TestLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One test sets a German default locale and the code under test may also change it; setting C
    // before and after every test keeps number formatting in the other tests predictable.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // ---- Answer framing -------------------------------------------------------------------

    void theLinkWaitsForTheRestOfALineCutOffInTheMiddle_data()
    {
        // first is what the device delivers at once; following are pieces the fake device hands
        // over only when the link reads again; batches is what dataReceived must emit; leftOver is
        // how many pieces stay unread.
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArrayList>("following");
        QTest::addColumn<QByteArrayList>("batches");
        QTest::addColumn<int>("leftOver");
        // The read ends inside a line, so the link reads on until the data ends at the prompt and
        // emits the whole answer as one batch.
        QTest::newRow("cut inside a line: one batch up to the prompt")
            << QByteArray("41 0C 1A") << QByteArrayList{" F8 \r\r>"}
            << QByteArrayList{"41 0C 1A F8 \r\r>"} << 0;
        QTest::newRow("in several pieces")
            << QByteArray("41") << QByteArrayList{" 0C", " 1A F8", " \r\r>"}
            << QByteArrayList{"41 0C 1A F8 \r\r>"} << 0;
        // A read that ends at a CR is emitted at once, since the adapter may pause between lines;
        // the reply stays queued, one piece left.
        QTest::newRow("a line end may be a pause: no wait")
            << QByteArray("01 0C\r") << QByteArrayList{"41 0C 1A F8 \r\r>"}
            << QByteArrayList{"01 0C\r"} << 1;
        // The first read ends mid-line and the second ends at a CR, so reading stops there and the
        // closing "\r>" stays for a later batch.
        QTest::newRow("a pause after a line end inside the rest")
            << QByteArray("01 0C\r41") << QByteArrayList{" 0C 1A F8 \r", "\r>"}
            << QByteArrayList{"01 0C\r41 0C 1A F8 \r"} << 1;
        // With nothing more to read, the partial line is emitted as it stands rather than held
        // back.
        QTest::newRow("nothing more comes")
            << QByteArray("41 0C 1A") << QByteArrayList{} << QByteArrayList{"41 0C 1A"} << 0;
    }
    void theLinkWaitsForTheRestOfALineCutOffInTheMiddle()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArrayList, following);
        QFETCH(QByteArrayList, batches);
        QFETCH(int, leftOver);
        LinkRig rig;
        // Port 2 at 38400 baud, which the fake device opens as "/dev/ttyS1@38400", as the
        // connection tests show.
        rig.link.configure(PortSetting::fromNumber(2, 38400));
        QVERIFY(rig.link.open());
        QByteArrayList got;
        connect(&rig.link, &SerialLink::dataReceived, this,
                [&got](const QByteArray& bytes) { got << bytes; });
        // Pieces are queued before the first receive so the link can pull them while it is still
        // handling the first read.
        rig.device.following = following;
        rig.device.receive(first);
        QCOMPARE(got, batches);
        QCOMPARE(rig.device.following.size(), leftOver);
        // The link counts batches and bytes as it emits them; e.g. the first row emits one batch
        // of 15 bytes.
        QCOMPARE(rig.link.batchesRead(), quint64(batches.size()));
        QCOMPARE(rig.link.bytesRead(), quint64(batches.join().size()));
    }

    void anAnswerIsClosedOnlyByAPromptThatEndsItsBatch_data()
    {
        // Batches go to AnswerFraming one by one; dispatched lists the answers receive() reported
        // closed, and left is what must stay in its buffer.
        QTest::addColumn<QByteArrayList>("batches");
        QTest::addColumn<QByteArrayList>("dispatched");
        QTest::addColumn<QByteArray>("left");

        // CRs are dropped and the closing prompt is not part of the answer, so "41 0C 1A F8 \r\r>"
        // yields "41 0C 1A F8 ".
        QTest::newRow("reply line, blank, two CRs, prompt")
            << QByteArrayList{"41 0C 1A F8 \r\r>"} << QByteArrayList{"41 0C 1A F8 "}
            << QByteArray();
        // The framing keeps no line breaks: the echo and the reply run together into one answer
        // across the three batches.
        QTest::newRow("one answer in three batches")
            << QByteArrayList{"01 0C\r", "41 0C 1A", " F8 \r\r>"}
            << QByteArrayList{"01 0C41 0C 1A F8 "} << QByteArray();
        // A prompt with nothing before it closes an empty answer; the connection treats that as
        // noise, as aLonePromptIsFramingNoise shows.
        QTest::newRow("the prompt alone")
            << QByteArrayList{">"} << QByteArrayList{""} << QByteArray();
        // Here the prompt is not the last byte of its batch, so it does not close the answer; it
        // is kept as an ordinary character and the CR after it is dropped.
        QTest::newRow("a CR after the prompt")
            << QByteArrayList{"41 0D 32 \r>\r"} << QByteArrayList{} << QByteArray("41 0D 32 >");
        // The next batch's prompt then closes the answer, with the earlier '>' inside it.
        QTest::newRow("that prompt stays a character of the next answer")
            << QByteArrayList{"41 0D 32 \r>\r", ">"} << QByteArrayList{"41 0D 32 >"}
            << QByteArray();
        // The '>' between AB and CD is mid-batch, so it stays in the answer; only the final one
        // closes it.
        QTest::newRow("a prompt inside a batch")
            << QByteArrayList{"AB>CD\r>"} << QByteArrayList{"AB>CD"} << QByteArray();
        // The nine bytes are 0x00, 0x1F, 0x20, 0x7F, 0x80, 0xFF, LF, tab and the prompt;
        // everything below 0x20 goes, so the blank and the three high bytes remain.
        QTest::newRow("control bytes dropped, 0x20 to 0xFF kept")
            << QByteArrayList{QByteArray("\x00\x1F\x20\x7F\x80\xFF\n\t>", 9)}
            << QByteArrayList{QByteArray(" \x7F\x80\xFF")} << QByteArray();
        // Each batch ends in its own prompt, so two answers are reported in order.
        QTest::newRow("two answers")
            << QByteArrayList{"A\r>", "B\r>"} << QByteArrayList{"A", "B"} << QByteArray();
        // With no prompt yet, the bytes wait in the buffer for a later batch and nothing is
        // reported.
        QTest::newRow("an unfinished answer waits")
            << QByteArrayList{"41 0C 1A"} << QByteArrayList{} << QByteArray("41 0C 1A");
    }
    void anAnswerIsClosedOnlyByAPromptThatEndsItsBatch()
    {
        QFETCH(QByteArrayList, batches);
        QFETCH(QByteArrayList, dispatched);
        QFETCH(QByteArray, left);

        // receive() returns true when the batch closed an answer; lastAnswer() then holds that
        // answer.
        AnswerFraming framing;
        QByteArrayList answers;
        for (const QByteArray& batch : batches) {
            if (framing.receive(batch))
                answers << framing.lastAnswer();
        }
        QCOMPARE(answers, dispatched);
        QCOMPARE(framing.rxBuffer(), left);
    }

    // The buffer is capped at 4096 characters, dropping the oldest: 5000 letters leave the last
    // 4096, and the closing prompt then takes a place too, so the answer is the last 4095 letters.
    void theBufferKeepsItsNewest4096Characters()
    {
        AnswerFraming framing;
        QByteArrayList answers;
        const auto receive = [&](const QByteArray& batch) {
            if (framing.receive(batch))
                answers << framing.lastAnswer();
        };
        QByteArray flood;
        // Cycling A to Z gives each position a letter tied to its index, so comparing with
        // right(4096) shows it was the oldest bytes that were dropped.
        for (int i = 0; i < 5000; ++i)
            flood += char('A' + i % 26);

        receive(flood);
        QCOMPARE(framing.rxBuffer().size(), qsizetype(4096));
        QCOMPARE(framing.rxBuffer(), flood.right(4096));

        receive(">");
        QCOMPARE(answers, QByteArrayList{flood.right(4095)});
        // Closing an answer empties the buffer.
        QCOMPARE(framing.rxBuffer(), QByteArray());
    }

    // An empty batch still shows that the port and adapter are alive, but it must not touch the
    // framing: the partial "41 0C" stays, no answer is counted, nothing is written and the state
    // stays WaitAdapter.
    void anEmptyBatchOnlyLightsThePortAndAdapterLamps()
    {
        Rig rig;
        rig.openAtStartup();
        rig.answer("41 0C");
        // The lamps are reset after the first batch so that the check sees only what the empty
        // batch lights.
        rig.link.resetLamps();
        rig.device.writes.clear();

        rig.answer(QByteArray());
        // The lamp list has three entries; by the test's name the first two are the port and
        // adapter lamps, and the third stays dark.
        QCOMPARE(rig.lamps(), (QList<bool>{true, true, false}));
        QCOMPARE(rig.framing.rxBuffer(), QByteArray("41 0C"));
        QCOMPARE(rig.framing.answerCount(), quint64(0));
        QCOMPARE(rig.device.writes, QByteArrayList{});
        QCOMPARE(rig.connection.linkState(), LinkState::WaitAdapter);
    }

    // The trace holds one line per closed answer: the numeric state it arrived in, then the answer
    // with CRs dropped and its prompt kept. The first two lines are the texts traced at the start
    // and at the port open.
    void theTraceShowsEachAnswerWithItsPromptAndTheStateItArrivedIn()
    {
        Rig rig;
        rig.enableTrace();
        rig.openAtStartup();
        // The banner comes in two batches; the first has no prompt, so it adds no trace line.
        rig.answer("atz\r\rELM327");
        rig.answer(" v1.5\r\r>"); // arrives in WaitAdapter, moves to SetProtocol
        rig.connection.TimerIniTimer();
        rig.answer("AT DP\rAUTO\r\r>");

        // St:1 is WaitAdapter and St:2 is SetProtocol: each line shows the state at arrival,
        // before the answer moves the link on.
        QCOMPARE(rig.traceTexts(), (QByteArrayList{w1251(QStringLiteral(":Старт")),
                                                   w1251(QStringLiteral(":Порт открыт")),
                                                   " St:1 :atzELM327 v1.5>", " St:2 :AT DPAUTO>"}));
    }

    // ---- Hex text -------------------------------------------------------------------------

    void hexToIntReadsTheLastEightDigitsAsA32BitTwosComplementNumber_data()
    {
        // hexToInt reads hex digits as a 32-bit two's complement number and keeps only the last
        // eight digits.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("upper case") << QByteArray("1AF8") << 6904;
        QTest::newRow("lower case") << QByteArray("1af8") << 6904;
        QTest::newRow("empty") << QByteArray() << 0;
        // Nine digits keep the last eight: 0x23456789 is 591751049.
        QTest::newRow("nine digits") << QByteArray("123456789") << 591751049;
        // Eight F wrap to -1, and 80000000 gives the smallest int rather than a large positive
        // value.
        QTest::newRow("eight F") << QByteArray("FFFFFFFF") << -1;
        QTest::newRow("largest positive")
            << QByteArray("7FFFFFFF") << std::numeric_limits<int>::max();
        QTest::newRow("smallest negative")
            << QByteArray("80000000") << std::numeric_limits<int>::min();
        QTest::newRow("bytes 00 7F 80 FF") << QByteArray("007F80FF") << 0x007F80FF;
        // A character that is not a hex digit still takes a digit's place, worth zero: "1G" reads
        // as 0x10, "G1" as 0x01, "1 F" as 0x10F, and a byte above 0x7F counts as zero too.
        QTest::newRow("non-hex last") << QByteArray("1G") << 0x10;
        QTest::newRow("non-hex first") << QByteArray("G1") << 0x01;
        QTest::newRow("blank in the middle") << QByteArray("1 F") << 0x10F;
        QTest::newRow("high byte") << QByteArray("1\xC0") << 0x10;
    }
    void hexToIntReadsTheLastEightDigitsAsA32BitTwosComplementNumber()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        QCOMPARE(HexText::hexToInt(text), value);
    }

    // stripSpaces removes only the blank, 0x20; a tab stays, and a text of blanks becomes empty.
    void stripSpacesRemovesBlanksAndNothingElse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("stripped");
        QTest::newRow("reply line") << QByteArray("1A F8 00 FF ") << QByteArray("1AF800FF");
        QTest::newRow("tab stays") << QByteArray("1A\tF8 ") << QByteArray("1A\tF8");
        QTest::newRow("only blanks") << QByteArray("   ") << QByteArray("");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void stripSpacesRemovesBlanksAndNothingElse()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stripped);
        QCOMPARE(HexText::stripSpaces(text), stripped);
    }

    // ---- Connection -----------------------------------------------------------------------

    void theLinkGoesFromTheStartUpOpenToPollingWithTheseBytesOnTheWire()
    {
        // Follows the whole start-up: open, reset, protocol command, probe and polling, checking
        // the bytes written after each step.
        Rig rig;
        // pollingStarted must fire once, and only when the probe is answered.
        QSignalSpy started(&rig.connection, &AdapterConnection::pollingStarted);
        // A nonzero counter, so the probe tick can be seen setting it back to 0.
        rig.poller.setPollCounter(9);

        rig.openAtStartup();
        QCOMPARE(rig.device.opens, QStringList{QStringLiteral("/dev/ttyS1@38400")});
        QCOMPARE(rig.connection.linkState(), LinkState::WaitAdapter);
        // takeWrites returns the writes and clears them, so each check sees only the bytes of its
        // own step.
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"atz\r"});
        // The timer stays off while the reset is unanswered; it is the banner answer that starts
        // it.
        QCOMPARE(rig.connection.timerIni().isActive(), false);

        rig.answer("atz\r\rELM327 v1.5\r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::SetProtocol);
        // The banner moves the link to SetProtocol and starts the tick timer, but nothing is
        // written until a tick comes.
        QCOMPARE(rig.connection.timerIni().isActive(), true);
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{});

        // Ticks are called directly rather than waiting for the timer, so each step's writes are
        // known exactly.
        rig.connection.TimerIniTimer();
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"AT DP\r"});
        rig.answer("AT DP\rAUTO\r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::WaitEcu);
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{});

        rig.connection.TimerIniTimer();
        // The tick in WaitEcu sends the probe "01 00 1", stops the timer and sets the poll counter
        // to 0; the ECU lamp is not lit yet.
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"01 00 1\r"});
        QCOMPARE(rig.connection.timerIni().isActive(), false);
        QCOMPARE(rig.poller.pollCounter(), 0);
        QCOMPARE(rig.lamps(), (QList<bool>{true, true, false}));
        QCOMPARE(started.count(), 0);

        // The probe reply reaches Polling: the first request is the intake air "01 0F", the signal
        // fires once and the trip is told of the open port and a new trip.
        rig.answer("01 00 1\r41 00 BE 3F A8 13 \r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"01 0F\r"});
        QCOMPARE(started.count(), 1);
        QCOMPARE(rig.trip.calls, (QStringList{"portOpened", "startTrip"}));
        QCOMPARE(rig.errors.reportCount(), 0);
    }

    // Lets the real 400 ms timer tick. When a tick cannot write because the device was closed
    // under the link, the failure goes to the error reporter instead of leaving the slot as an
    // exception.
    void theTimerDrivesTheTicksAndATickThatCannotWriteIsReportedNotThrown()
    {
        Rig rig;
        rig.openAtStartup();
        rig.answer("atz\r\rELM327 v1.5\r\r>");
        rig.device.writes.clear();
        QCOMPARE(rig.connection.timerIni().interval(), 400);
        // The timer's own tick writes the protocol command within the two seconds allowed.
        QTRY_COMPARE_WITH_TIMEOUT(rig.device.writes, QByteArrayList{"AT DP\r"}, 2000);

        // The device is gone behind the link's back: the next tick, once the command is
        // answered, cannot write.
        rig.answer("?\r\r>");
        rig.device.close();
        // Exactly one report, for the failed write; the state stays SetProtocol and no bytes reach
        // the closed device.
        QTRY_COMPARE_WITH_TIMEOUT(rig.errors.reportCount(), 1, 2000);
        QCOMPARE(rig.connection.linkState(), LinkState::SetProtocol);
        QCOMPARE(rig.device.writes, QByteArrayList{"AT DP\r"});
    }

    void theProtocolCommandGoesOutAgainOnlyOnceAnswered_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("command");
        // Index 0 chooses the automatic search "AT DP"; indices 1 to 9 send "AT SP" with that
        // number and no blank.
        QTest::newRow("automatic") << 0 << QByteArray("AT DP\r");
        for (int i = 1; i <= 9; ++i)
            QTest::addRow("protocol %d", i) << i << "AT SP" + QByteArray::number(i) + "\r";
    }
    void theProtocolCommandGoesOutAgainOnlyOnceAnswered()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, command);
        Rig rig;
        rig.settings.setComboBoxProtokol(index);
        rig.openAtStartup();
        rig.answer("atz\r\rELM327 v1.5\r\r>");
        rig.device.writes.clear();

        // A slow adapter gets no second command over the first: their answers would run
        // together.
        rig.connection.TimerIniTimer();
        // The second tick sees the command still unanswered and writes nothing, so only one
        // command is on the wire.
        rig.connection.TimerIniTimer();
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{command});
        // An answer without the echo (one left over) moves nothing on; the command goes out
        // again at the next tick.
        rig.answer("?\r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::SetProtocol);
        // The tick after an answer without the echo repeats the same command.
        rig.connection.TimerIniTimer();
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{command});
        // The echo followed by any reply moves the link to WaitEcu; the probe then waits for the
        // next tick.
        rig.answer(command + "OK\r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::WaitEcu);
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{});
    }

    void theCustomListSendsOneLinePerTickAndStopsTheTimerWhenExhausted_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty list") << QStringList{};
        QTest::newRow("three lines, one empty")
            << QStringList{QStringLiteral("AT E1"), QString(), QStringLiteral("AT H0")};
    }
    void theCustomListSendsOneLinePerTickAndStopsTheTimerWhenExhausted()
    {
        QFETCH(QStringList, lines);
        Rig rig;
        // kProtokolFromFile makes the protocol step send the user's lines in place of AT DP or AT
        // SP.
        rig.settings.setComboBoxProtokol(SettingsState::kProtokolFromFile);
        rig.settings.setListBox1(lines);
        rig.openAtStartup();
        rig.answer("atz\r\rELM327 v1.5\r\r>");
        rig.device.writes.clear();

        for (int i = 0; i < lines.size(); ++i) {
            rig.connection.TimerIniTimer();
            // Each line goes out in Windows-1251 with a CR, an empty line as a bare CR;
            // initLineIndex counts the lines already sent, and the timer stays on.
            QCOMPARE(rig.device.takeWrites(), QByteArrayList{w1251(lines.at(i)) + "\r"});
            QCOMPARE(rig.connection.initLineIndex(), i + 1);
            QCOMPARE(rig.connection.timerIni().isActive(), true);
            // The next line waits for this one's answer.
            rig.connection.TimerIniTimer();
            QCOMPARE(rig.device.takeWrites(), QByteArrayList{});
            // The echo and OK let the next tick send the following line.
            rig.answer(w1251(lines.at(i)) + "\rOK\r\r>");
        }
        // With the list used up, the tick writes nothing and stops the timer; the state stays
        // SetProtocol because none of these lines holds an AT SP command.
        rig.connection.TimerIniTimer();
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{});
        QCOMPARE(rig.connection.timerIni().isActive(), false);
        QCOMPARE(rig.connection.linkState(), LinkState::SetProtocol);
    }

    // Only a line holding "AT SP" in capitals with the blank moves the link to WaitEcu on its
    // echo; "ATSP6" and "at sp 6" leave it in SetProtocol, and a line the ECU answers with a probe
    // reply goes straight to Polling.
    void anEchoedCustomLineMovesOnOnlyWhenItHoldsAtSpInCapitalsWithTheBlank_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<LinkState>("state");
        QTest::newRow("AT SP 6") << QStringLiteral("AT SP 6") << QByteArray("AT SP 6\rOK\r\r>")
                                 << LinkState::WaitEcu;
        QTest::newRow("ATSP6") << QStringLiteral("ATSP6") << QByteArray("ATSP6\rOK\r\r>")
                               << LinkState::SetProtocol;
        QTest::newRow("at sp 6") << QStringLiteral("at sp 6") << QByteArray("at sp 6\rOK\r\r>")
                                 << LinkState::SetProtocol;
        QTest::newRow("01 00 answered by the ECU")
            << QStringLiteral("01 00") << QByteArray("01 00\r41 00 BE 3F A8 13 \r\r>")
            << LinkState::Polling;
    }
    void anEchoedCustomLineMovesOnOnlyWhenItHoldsAtSpInCapitalsWithTheBlank()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, answer);
        QFETCH(LinkState, state);
        Rig rig;
        rig.settings.setComboBoxProtokol(SettingsState::kProtokolFromFile);
        rig.settings.setListBox1({line});
        rig.openAtStartup();
        rig.answer("atz\r\rELM327 v1.5\r\r>");
        // Set after the banner, so a change could only come from the answer handling.
        rig.poller.setPollCounter(7);
        rig.connection.TimerIniTimer();
        rig.answer(answer);
        QCOMPARE(rig.connection.linkState(), state);
        // Only the probe tick resets the counter; a custom line that reaches polling keeps it.
        QCOMPARE(rig.poller.pollCounter(), 7);
    }

    // Each row sets a state, feeds one answer and expects the next state and writes. BUS INIT OK,
    // a 7F refusal or a probe reply reach Polling and send "01 0F"; BUS INIT ERROR and UNABLE TO
    // CONNECT fall to Reconnect.
    void theConnectionBranchesAreTriedInTheirOrder_data()
    {
        QTest::addColumn<LinkState>("from");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<LinkState>("to");
        QTest::addColumn<QByteArrayList>("writes");
        const QByteArrayList first{"01 0F\r"};
        QTest::newRow("BUS INIT OK in WaitEcu")
            << LinkState::WaitEcu << QByteArray("01 00 1\rBUS INIT: ...OK\r\r>")
            << LinkState::Polling << first;
        QTest::newRow("BUS INIT ERROR in WaitEcu")
            << LinkState::WaitEcu << QByteArray("01 00 1\rBUS INIT: ...ERROR\r\r>")
            << LinkState::Reconnect << QByteArrayList{};
        // BUS INIT with neither OK nor ERROR changes nothing: the link waits on in WaitEcu.
        QTest::newRow("BUS INIT without OK")
            << LinkState::WaitEcu << QByteArray("01 00 1\rBUS INIT: ...\r\r>") << LinkState::WaitEcu
            << QByteArrayList{};
        // A 7F refusal to the probe still counts as an ECU that answers.
        QTest::newRow("negative response in WaitEcu")
            << LinkState::WaitEcu << QByteArray("01 00 1\r7F 01 12 \r\r>") << LinkState::Polling
            << first;
        // A probe reply or BUS INIT OK also counts in SetProtocol, skipping WaitEcu.
        QTest::newRow("41 00 in SetProtocol")
            << LinkState::SetProtocol << QByteArray("41 00 BE 3F A8 13 \r\r>") << LinkState::Polling
            << first;
        QTest::newRow("BUS INIT OK in SetProtocol")
            << LinkState::SetProtocol << QByteArray("BUS INIT: ...OK\r\r>") << LinkState::Polling
            << first;
        // Answers a state does not expect are ignored there: a probe reply in WaitAdapter, a
        // banner in SetProtocol, the protocol echo in WaitEcu.
        QTest::newRow("41 00 in WaitAdapter is ignored")
            << LinkState::WaitAdapter << QByteArray("41 00 BE 3F A8 13 \r\r>")
            << LinkState::WaitAdapter << QByteArrayList{};
        QTest::newRow("banner in SetProtocol is ignored")
            << LinkState::SetProtocol << QByteArray("ELM327 v1.5\r\r>") << LinkState::SetProtocol
            << QByteArrayList{};
        QTest::newRow("AT DP echo in WaitEcu is ignored")
            << LinkState::WaitEcu << QByteArray("AT DP\rAUTO\r\r>") << LinkState::WaitEcu
            << QByteArrayList{};
        // In Polling no answer is ignored: one it does not understand starts the link again.
        QTest::newRow("banner in Polling is not understood: the link starts again")
            << LinkState::Polling << QByteArray("ELM327 v1.5\r\r>") << LinkState::Reconnect
            << QByteArrayList{};
        // The error word on the last line decides, despite SEARCHING... before it.
        QTest::newRow("searching, then unable to connect")
            << LinkState::WaitEcu << QByteArray("01 00 1\rSEARCHING...\rUNABLE TO CONNECT\r\r>")
            << LinkState::Reconnect << QByteArrayList{};
    }
    void theConnectionBranchesAreTriedInTheirOrder()
    {
        QFETCH(LinkState, from);
        QFETCH(QByteArray, answer);
        QFETCH(LinkState, to);
        QFETCH(QByteArrayList, writes);
        Rig rig;
        rig.openAtStartup();
        // setLinkState jumps straight to the row's state; the writes are cleared afterwards so
        // only the answer's writes are compared.
        rig.connection.setLinkState(from);
        rig.device.writes.clear();
        rig.answer(answer);
        QCOMPARE(rig.connection.linkState(), to);
        QCOMPARE(rig.device.writes, writes);
    }

    void anErrorAnswerInAnyStateSendsTheLinkToReconnectWithTheTimerOn_data()
    {
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<QByteArray>("word");
        // One row per error word and state: 11 words times 5 states, less NO DATA in Polling,
        // gives 54 rows.
        const QList<QPair<const char*, LinkState>> states{{"Reconnect", LinkState::Reconnect},
                                                          {"WaitAdapter", LinkState::WaitAdapter},
                                                          {"SetProtocol", LinkState::SetProtocol},
                                                          {"WaitEcu", LinkState::WaitEcu},
                                                          {"Polling", LinkState::Polling}};
        for (const char* word :
             {"NO DATA", "UNABLE TO CONNECT", "STOPPED", "RESET", "ERROR", "CAN ERROR",
              "BUS INIT: ...ERROR", "LV RESET", "<RX ERROR", "BUFFER FULL", "ERR94"}) {
            for (const auto& [name, state] : states) {
                // While polling, NO DATA is a missing reading (see the polling tests).
                if (QByteArray(word) != "NO DATA" || state != LinkState::Polling)
                    QTest::addRow("%s in %s", word, name) << state << QByteArray(word);
            }
        }
    }
    // Each error word sends the link to Reconnect with the tick timer running, writes nothing,
    // sets the speed label to 0 and counts one error answer.
    void anErrorAnswerInAnyStateSendsTheLinkToReconnectWithTheTimerOn()
    {
        QFETCH(LinkState, state);
        QFETCH(QByteArray, word);
        Rig rig;
        rig.openAtStartup();
        rig.connection.setLinkState(state);
        rig.device.writes.clear();
        // The answer also holds a banner, a probe reply, a reading and a voltage echo: the error
        // word comes first whatever else is there.
        rig.answer("ELM327 41 00 41 0D 32 at rv\r" + word + "\r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
        QCOMPARE(rig.connection.timerIni().isActive(), true);
        QCOMPARE(rig.device.writes, QByteArrayList{});
        QCOMPARE(rig.display.text(DisplayId::LabelSpeed), QStringLiteral("0"));
        // figures() takes the current tick, so the quality figures are computed for that moment of
        // the fake clock.
        QCOMPARE(rig.connection.quality().figures(rig.clock.tickMs()).errorAnswers, quint64(1));
    }

    // Answers are timed from their request on the fake clock: 12 ms, then 30 ms, so the worst is
    // 30. The STOPPED answer counts as one error answer and the reopen after it as one
    // reconnection.
    void theLinkQualityTimesEachAnswerFromItsRequestAndCountsTheReconnections()
    {
        Rig rig;
        // A pause of 0, so the very next tick reopens the port.
        rig.settings.setPauseMs(0);
        QVERIFY(rig.toPolling()); // "01 0F" has just gone out
        rig.clock.advance(12);
        rig.answer("01 0F\r41 0F 3C \r\r>");
        rig.clock.advance(30);
        rig.answer("01 0C\rSTOPPED\r\r>");
        rig.connection.TimerIniTimer(); // the port opens again at once
        // The reopened session starts again with the reset command.
        QCOMPARE(rig.device.writes.last(), QByteArray("atz\r"));
        const LinkQuality::Figures f = rig.connection.quality().figures(rig.clock.tickMs());
        QCOMPARE(f.worstAnswerMs, quint32(30));
        QCOMPARE(f.errorAnswers, quint64(1));
        QCOMPARE(f.reconnections, quint64(1));
    }

    void anErrorAnswerEndsOnlyATripThatHasUsedFuel_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<double>("fuel");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("activeAfter");
        // Polling is stopped in every row; only an active trip that has used fuel is ended, and it
        // is then no longer active.
        QTest::newRow("active trip with fuel")
            << true << 0.5 << QStringList{"pollingStopped", "endTrip"} << false;
        QTest::newRow("active trip without fuel")
            << true << 0.0 << QStringList{"pollingStopped"} << true;
        QTest::newRow("no trip") << false << 0.5 << QStringList{"pollingStopped"} << false;
    }
    void anErrorAnswerEndsOnlyATripThatHasUsedFuel()
    {
        QFETCH(bool, active);
        QFETCH(double, fuel);
        QFETCH(QStringList, calls);
        QFETCH(bool, activeAfter);
        Rig rig;
        QVERIFY(rig.toPolling());
        rig.trip.active = active;
        rig.trip.fuel = fuel;
        rig.answer("01 0C\rCAN ERROR\r\r>");
        QCOMPARE(rig.trip.calls, calls);
        QCOMPARE(rig.trip.active, activeAfter);
    }

    // The reconnect tick closes the port and returns; a later tick opens it once the pause has
    // passed on the clock, and nothing sleeps in between.
    void aReconnectTickClosesThePortAndOpensItWhenThePauseIsOver()
    {
        Rig rig;
        rig.settings.setPauseMs(200);
        rig.enableTrace();
        QVERIFY(rig.toPolling());
        rig.answer("01 0C\r41 0C 1A F8 \r\r>"); // lights the ECU lamp
        // STOPPED, here in answer to the voltage request, sends the link to Reconnect.
        rig.answer("at rv\rSTOPPED\r\r>");
        QCOMPARE(rig.lamps(), (QList<bool>{true, true, true}));
        QStringList journal;
        // The journal records device calls in order: "close", "open" with path and rate, and each
        // write as "> " and its text.
        rig.device.journal = &journal;
        rig.device.writes.clear();
        // Trace lines from before the reconnect are skipped by mid(traced).
        const qsizetype traced = rig.traceLines().size();

        // The pause does not hold the thread: the tick closes the port and returns.
        rig.connection.TimerIniTimer();
        QCOMPARE(journal, QStringList{"close"});
        QCOMPARE(rig.connection.reopenPending(), true);
        QCOMPARE(rig.lamps(), (QList<bool>{false, false, false}));
        // At 199 ms the pause is not over, so the tick does nothing.
        rig.clock.advance(199);
        rig.connection.TimerIniTimer();
        QCOMPARE(journal, QStringList{"close"});

        // At exactly 200 ms the tick opens the port and sends the reset in the same tick.
        rig.clock.advance(1);
        rig.connection.TimerIniTimer();
        QCOMPARE(journal, (QStringList{"close", "open /dev/ttyS1@38400", "> atz"}));
        // sleptMs of 0 shows the pause was never slept out on the clock.
        QCOMPARE(rig.clock.sleptMs, 0);
        QCOMPARE(rig.connection.reopenPending(), false);
        // The pause lies between the close and the open.
        QCOMPARE(rig.traceLines().mid(traced),
                 (QByteArrayList{"0" + w1251(QStringLiteral(":Порт закрыт")),
                                 "200" + w1251(QStringLiteral(":Порт открыт"))}));
        QCOMPARE(rig.connection.linkState(), LinkState::WaitAdapter);
        QCOMPARE(rig.connection.timerIni().isActive(), true);
        // Reset, lit by the open, then the WaitAdapter block of the same tick.
        QCOMPARE(rig.lamps(), (QList<bool>{true, false, false}));
        QCOMPARE(rig.trip.calls.last(), QStringLiteral("portOpened"));
    }

    // Three ways a pending reopen ends: its own timer, stopTimers, or a port change.
    void aPauseIsEndedByItsTimerAndCancelledByClosingOrAPortChange()
    {
        // The real clock: the pause timer itself opens the port.
        {
            Rig rig;
            // A SystemClock and a separate AdapterConnection over the rig's parts, so the pause
            // runs in real time.
            SystemClock clock;
            AdapterConnection connection{rig.link,  rig.framing,  rig.poller,
                                         rig.trip,  rig.settings, rig.display,
                                         rig.trace, rig.errors,   clock};
            rig.settings.setPauseMs(50);
            connection.setLinkState(LinkState::Reconnect);
            // From Reconnect the tick closes the port and leaves a 50 ms reopen pending; no
            // further tick is called, so the open seen within 5 s comes from the pause timer.
            connection.TimerIniTimer();
            QCOMPARE(connection.reopenPending(), true);
            QTRY_COMPARE_WITH_TIMEOUT(rig.device.opens.size(), qsizetype(1), 5000);
            QCOMPARE(connection.linkState(), LinkState::WaitAdapter);
        }
        // A long pause is no reason to wait when the program closes.
        {
            Rig rig;
            rig.settings.setPauseMs(20000);
            QVERIFY(rig.toPolling());
            rig.answer("01 0D\rSTOPPED\r\r>");
            rig.connection.TimerIniTimer();
            QCOMPARE(rig.connection.reopenPending(), true);
            // stopTimers drops the pending reopen, so even 20 s later a tick adds no open to the
            // one from start-up.
            rig.connection.stopTimers();
            QCOMPARE(rig.connection.reopenPending(), false);
            rig.clock.advance(20000);
            rig.connection.TimerIniTimer();
            QCOMPARE(rig.device.opens.size(), qsizetype(1));
        }
        // A port chosen by the user during the pause opens at once.
        {
            Rig rig;
            rig.settings.setPauseMs(20000);
            QVERIFY(rig.toPolling());
            rig.answer("01 0D\rSTOPPED\r\r>");
            rig.connection.TimerIniTimer();
            rig.settings.setComPortNumText(QStringLiteral("COM4"));
            rig.settings.setComPortBaudText(QStringLiteral("9600"));
            // ComPortBaudChange returns a Result whose ok() is true for texts that read; the new
            // port opens at once, not after the 20 s pause, and the pending reopen is dropped.
            QVERIFY(rig.connection.ComPortBaudChange().ok());
            QCOMPARE(rig.connection.reopenPending(), false);
            // COM4 at 9600 opens /dev/ttyS3, as port 2 opened /dev/ttyS1.
            QCOMPARE(rig.device.opens.last(), QStringLiteral("/dev/ttyS3@9600"));
            QCOMPARE(rig.connection.linkState(), LinkState::WaitAdapter);
        }
    }

    // ---- Answer watchdog -------------------------------------------------------------------

    void theWatchdogResetsTheLinkOnlyOnceTheStatesLimitHasPassed_data()
    {
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<int>("limitMs");
        // Limits per state: 10 s for the reset and the protocol command, 30 s for the probe, 5 s
        // for a reading while polling.
        QTest::newRow("WaitAdapter") << LinkState::WaitAdapter << 10000;
        QTest::newRow("SetProtocol") << LinkState::SetProtocol << 10000;
        QTest::newRow("WaitEcu") << LinkState::WaitEcu << 30000;
        QTest::newRow("Polling") << LinkState::Polling << 5000;
    }
    void theWatchdogResetsTheLinkOnlyOnceTheStatesLimitHasPassed()
    {
        QFETCH(LinkState, state);
        QFETCH(int, limitMs);
        Rig rig;
        // Each state is reached by its own last request: the reset, the protocol command, the
        // probe, a reading.
        rig.openAtStartup();
        // Each block answers the previous step and ticks, so the state is entered by a real
        // request and the watchdog times from it.
        if (state != LinkState::WaitAdapter) {
            rig.answer("atz\r\rELM327 v1.5\r\r>");
            rig.connection.TimerIniTimer();
        }
        if (state == LinkState::WaitEcu || state == LinkState::Polling) {
            rig.answer("AT DP\rAUTO\r\r>");
            rig.connection.TimerIniTimer();
        }
        if (state == LinkState::Polling)
            rig.answer("01 00 1\r41 00 BE 3F A8 13 \r\r>");
        QCOMPARE(rig.connection.linkState(), state);
        // The timer is stopped so no real tick writes during the check; the trip calls are cleared
        // so only the reset's calls could show.
        rig.connection.timerIni().stop();
        rig.trip.calls.clear();

        // One millisecond short of the limit the state holds; at the limit exactly it drops to
        // Reconnect with the tick timer on and no error report.
        rig.clock.advance(limitMs - 1);
        rig.connection.AnswerWatchdogTimer();
        QCOMPARE(rig.connection.linkState(), state);
        rig.clock.advance(1);
        rig.connection.AnswerWatchdogTimer();
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
        QCOMPARE(rig.connection.timerIni().isActive(), true);
        QCOMPARE(rig.errors.reportCount(), 0);
    }

    // The stall leaves a partial answer in the framing buffer; the reopen clears it, so the banner
    // after the reset is read alone and reaches SetProtocol.
    void aPartialAnswerLeftByAStallIsNotPartOfTheNextSessionsFirstAnswer()
    {
        Rig rig;
        QVERIFY(rig.toPolling());
        rig.answer("01 0F\r41 0F C0"); // the prompt never comes
        rig.clock.advance(5000);
        rig.connection.AnswerWatchdogTimer();
        rig.connection.TimerIniTimer(); // reopens
        QCOMPARE(rig.framing.rxBuffer(), QByteArray());
        rig.answer("atz\r\rELM327 v1.5\r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::SetProtocol);
    }

    // Bytes still unread at the port when the limit passes show the answer is arriving; the
    // watchdog reads them and counts its limit again from that moment.
    void bytesWaitingAtThePortMeanTheAnswerIsNotOverdue()
    {
        Rig rig;
        QVERIFY(rig.toPolling());
        // The event loop was held: part of the answer waits unread when the limit passes.
        rig.clock.advance(5000);
        // stash leaves bytes at the fake port without delivering them, as when the event loop is
        // held.
        rig.device.stash("01 0F\r41 0F ");
        rig.connection.AnswerWatchdogTimer();
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        // The limit counts again from those bytes.
        rig.clock.advance(4999);
        rig.connection.AnswerWatchdogTimer();
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        // The rest of the answer, also unread: it is handled and the cycle goes on.
        rig.clock.advance(1);
        rig.device.stash("3C \r\r>");
        rig.connection.AnswerWatchdogTimer();
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        QCOMPARE(rig.device.writes.size(), qsizetype(1));
        // The completed answer decodes to 20 (0x3C is 60, less 40) and the next request goes out:
        // one write in all.
        QCOMPARE(rig.poller.readings().intakeAirTemperature, 20);
        // With nothing more arriving, 5000 ms later the watchdog drops to Reconnect.
        rig.clock.advance(5000);
        rig.connection.AnswerWatchdogTimer();
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
    }

    void aStallContinuesTheTripWhenPollingIsBackUnlessItLastedTooLong_data()
    {
        QTest::addColumn<qint64>("breakMs");
        QTest::addColumn<QByteArray>("duringRecovery");
        QTest::addColumn<QStringList>("calls");
        // A stall that ends in polling within nine minutes continues the trip; after eleven it
        // ends and a new one starts. An error answer during the recovery ends the trip at once,
        // and the later return starts a new one.
        const QStringList reopen{"pollingStopped", "portOpened"};
        QTest::newRow("back at once")
            << qint64(0) << QByteArray() << reopen + QStringList{"continueTrip"};
        QTest::newRow("back after nine minutes")
            << qint64(9 * 60000) << QByteArray() << reopen + QStringList{"continueTrip"};
        QTest::newRow("back after eleven minutes")
            << qint64(11 * 60000) << QByteArray() << reopen + QStringList{"endTrip", "startTrip"};
        QTest::newRow("an error answer while reconnecting")
            << qint64(0) << QByteArray("atz\rUNABLE TO CONNECT\r\r>")
            << reopen + QStringList{"pollingStopped", "endTrip", "portOpened", "startTrip"};
    }
    void aStallContinuesTheTripWhenPollingIsBackUnlessItLastedTooLong()
    {
        QFETCH(qint64, breakMs);
        QFETCH(QByteArray, duringRecovery);
        QFETCH(QStringList, calls);
        Rig rig;
        QVERIFY(rig.toPolling());
        // Fuel used, so this is a trip an error answer would end.
        rig.trip.fuel = 0.4;
        rig.clock.advance(5000);
        // A watchdog stall does not end the trip: it stays active and tripContinues is set.
        rig.connection.AnswerWatchdogTimer();
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
        QCOMPARE(rig.trip.active, true);
        QCOMPARE(rig.connection.tripContinues(), true);

        // breakMs of clock time pass before the reopen tick; the reconnect then runs the whole
        // start-up.
        rig.clock.advance(breakMs);
        rig.connection.TimerIniTimer();
        if (!duringRecovery.isEmpty()) {
            rig.answer(duringRecovery);
            rig.connection.TimerIniTimer();
        }
        rig.answer("atz\r\rELM327 v1.5\r\r>");
        rig.connection.TimerIniTimer();
        rig.answer("AT DP\rAUTO\r\r>");
        rig.connection.TimerIniTimer();
        rig.answer("01 00 1\r41 00 BE 3F A8 13 \r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        QCOMPARE(rig.trip.calls, calls);
        QCOMPARE(rig.trip.active, true);
        // Once polling is back the flag is cleared in every row.
        QCOMPARE(rig.connection.tripContinues(), false);
    }

    void aSuspendStopsPollingAndWritesTheTripAsAnErrorAnswerDoes()
    {
        Rig rig;
        QVERIFY(rig.toPolling());
        rig.trip.fuel = 0.4;
        // suspend stops polling and ends a trip that has used fuel, as an error answer does, yet
        // it leaves the port open.
        rig.connection.suspend();
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
        QCOMPARE(rig.trip.calls, (QStringList{"pollingStopped", "endTrip"}));
        QCOMPARE(rig.trip.active, false);
        // The port stays open until the resume's tick reopens it.
        QCOMPARE(rig.link.isOpen(), true);
    }

    void aFailedReopenIsSwallowedAndTriedAgainAtTheNextTick()
    {
        Rig rig;
        QVERIFY(rig.toPolling());
        rig.answer("01 0D\rSTOPPED\r\r>");
        rig.device.failOpen = true;

        // The first open was at start-up; these two ticks each try once and fail, three attempts
        // in all, with no error report and the timer still on.
        rig.connection.TimerIniTimer();
        rig.connection.TimerIniTimer();
        QCOMPARE(rig.device.openAttempts(), 3);
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
        QCOMPARE(rig.connection.timerIni().isActive(), true);
        QCOMPARE(rig.link.isOpen(), false);
        QCOMPARE(rig.lamps(), (QList<bool>{false, false, false}));
        QCOMPARE(rig.device.writes, QByteArrayList{});
        QCOMPARE(rig.errors.reportCount(), 0);

        rig.device.failOpen = false;
        // Once the device opens again, the same tick writes the reset.
        rig.connection.TimerIniTimer();
        QCOMPARE(rig.connection.linkState(), LinkState::WaitAdapter);
        QCOMPARE(rig.device.opens.last(), QStringLiteral("/dev/ttyS1@38400"));
        QCOMPARE(rig.device.writes, QByteArrayList{"atz\r"});
    }

    void aFailedOpenAtStartUpIsSwallowedAndLeavesTheTimerOff_data()
    {
        QTest::addColumn<quint16>("port");
        QTest::addColumn<bool>("failOpen");
        QTest::addColumn<int>("attempts");
        // With the device missing one open is tried; port 0 means no port is chosen and nothing is
        // tried. Both end in Reconnect with the timer off.
        QTest::newRow("device missing") << quint16(2) << true << 1;
        QTest::newRow("no port chosen") << quint16(0) << false << 0;
    }
    void aFailedOpenAtStartUpIsSwallowedAndLeavesTheTimerOff()
    {
        QFETCH(quint16, port);
        QFETCH(bool, failOpen);
        QFETCH(int, attempts);
        Rig rig;
        // Both the chosen port and the link's port take the row's number, keeping the rest of each
        // setting.
        rig.settings.setPort(rig.settings.port().withPortOf(PortSetting::fromNumber(port)));
        rig.settings.setLinkPort(rig.settings.linkPort().withPortOf(PortSetting::fromNumber(port)));
        rig.device.failOpen = failOpen;
        rig.openAtStartup();
        QCOMPARE(rig.device.openAttempts(), attempts);
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
        QCOMPARE(rig.connection.timerIni().isActive(), false);
        QCOMPARE(rig.link.isOpen(), false);
        QCOMPARE(rig.errors.reportCount(), 0);
    }

    void aDeviceThatFailsWhileOpenIsClosedAndReconnectedLikeAnErrorAnswer()
    {
        Rig rig;
        rig.enableTrace();
        QVERIFY(rig.toPolling());
        rig.trip.fuel = 0.3;
        const int closes = rig.device.closes;

        // fail() makes the open fake device report an error; the link closes it at once and
        // handles it like an error answer.
        rig.device.fail(QStringLiteral("Input/output error"));
        QCOMPARE(rig.device.closes, closes + 1);
        QCOMPARE(rig.link.isOpen(), false);
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
        QCOMPARE(rig.connection.timerIni().isActive(), true);
        QCOMPARE(rig.trip.calls, (QStringList{"pollingStopped", "endTrip"}));
        QCOMPARE(rig.trip.active, false);
        QCOMPARE(rig.traceTexts().last(), w1251(QStringLiteral(":Порт закрыт")));
        QCOMPARE(rig.errors.reportCount(), 0);
        // The window says so while the port is away.
        const QString key = QLatin1String(AdapterConnection::kPortCondition);
        QCOMPARE(rig.errors.condition(key),
                 QStringLiteral("Serial port /dev/ttyS1 stopped working (Input/output error); it "
                                "is opened again as soon as it is back."));

        rig.connection.TimerIniTimer();
        QCOMPARE(rig.errors.isRaised(key), false);
        QCOMPARE(rig.device.opens.size(), qsizetype(2));
        QCOMPARE(rig.device.writes, QByteArrayList{"atz\r"});
        QCOMPARE(rig.connection.linkState(), LinkState::WaitAdapter);
    }

    void changingThePortOrRateReopensThePortOrStopsAtABadText_data()
    {
        // Columns: the texts typed, whether the reopen fails, the opens expected, the port setting
        // afterwards, the state, whether the port is open, the new trace texts and the number of
        // errors reported.
        QTest::addColumn<QString>("portText");
        QTest::addColumn<QString>("baudText");
        QTest::addColumn<bool>("failOpen");
        QTest::addColumn<QStringList>("opens");
        QTest::addColumn<quint16>("portNumber");
        QTest::addColumn<QString>("portPath");
        QTest::addColumn<qint32>("baudRate");
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QByteArrayList>("trace");
        QTest::addColumn<int>("errors");

        const QByteArray closed = w1251(QStringLiteral(":Порт закрыт"));
        const QByteArray opened = w1251(QStringLiteral(":Порт открыт"));
        // "COM4" and a bare "4" both give port 4, traced as "4,9600" after the close and open
        // lines.
        QTest::newRow("item COM4")
            << "COM4"
            << "9600" << false << QStringList{"/dev/ttyS3@9600"} << quint16(4) << QString() << 9600
            << LinkState::WaitAdapter << true
            << QByteArrayList{closed, opened, w1251(QStringLiteral(": Порт: 4,9600"))} << 0;
        QTest::newRow("bare 4") << "4"
                                << "9600" << false << QStringList{"/dev/ttyS3@9600"} << quint16(4)
                                << QString() << 9600 << LinkState::WaitAdapter << true
                                << QByteArrayList{closed, opened,
                                                  w1251(QStringLiteral(": Порт: 4,9600"))}
                                << 0;
        // A device path is kept as the path, with port number 0.
        QTest::newRow("device path")
            << "/dev/pts/7"
            << "38400" << false << QStringList{"/dev/pts/7@38400"} << quint16(0) << "/dev/pts/7"
            << 38400 << LinkState::WaitAdapter << true
            << QByteArrayList{closed, opened, w1251(QStringLiteral(": Порт: /dev/pts/7,38400"))}
            << 0;
        // A port text that does not convert changes nothing: the link keeps polling on the old
        // port and rate and one error is reported.
        QTest::newRow("xCOM4 fails to convert")
            << "xCOM4"
            << "9600" << false << QStringList{} << quint16(2) << QString() << 38400
            << LinkState::Polling << true << QByteArrayList{} << 1;
        // A rate that does not read, "96OO" with letters or 0, opens nothing and keeps 38400,
        // though the port number already reads as 4.
        QTest::newRow("bad rate after a good port")
            << "COM4"
            << "96OO" << false << QStringList{} << quint16(4) << QString() << 38400
            << LinkState::Polling << true << QByteArrayList{} << 1;
        QTest::newRow("rate 0") << "COM4"
                                << "0" << false << QStringList{} << quint16(4) << QString() << 38400
                                << LinkState::Polling << true << QByteArrayList{} << 1;
        // The failed reopen keeps the new settings, leaves Reconnect with the timer on, and traces
        // only the close.
        QTest::newRow("the reopen fails")
            << "COM4"
            << "9600" << true << QStringList{} << quint16(4) << QString() << 9600
            << LinkState::Reconnect << false << QByteArrayList{closed} << 0;
    }
    void changingThePortOrRateReopensThePortOrStopsAtABadText()
    {
        QFETCH(QString, portText);
        QFETCH(QString, baudText);
        QFETCH(bool, failOpen);
        QFETCH(QStringList, opens);
        QFETCH(quint16, portNumber);
        QFETCH(QString, portPath);
        QFETCH(qint32, baudRate);
        QFETCH(LinkState, state);
        QFETCH(bool, open);
        QFETCH(QByteArrayList, trace);
        QFETCH(int, errors);

        Rig rig;
        rig.enableTrace();
        QVERIFY(rig.toPolling());
        rig.trip.fuel = 0.5;
        const QStringList opensBefore = rig.device.opens;
        const qsizetype traced = rig.traceLines().size();
        rig.device.failOpen = failOpen;
        rig.settings.setComPortNumText(portText);
        rig.settings.setComPortBaudText(baudText);

        // A text that does not read comes back to be reported, as the program does.
        if (const Result<void> changed = rig.connection.ComPortBaudChange(); !changed)
            rig.errors.report(changed.error());
        // Only opens made by this change are compared.
        QCOMPARE(rig.device.opens.mid(opensBefore.size()), opens);
        QCOMPARE(rig.settings.port().number(), portNumber);
        QCOMPARE(rig.settings.port().path(), portPath);
        QCOMPARE(rig.settings.port().baud(), baudRate);
        QCOMPARE(rig.connection.linkState(), state);
        QCOMPARE(rig.link.isOpen(), open);
        QCOMPARE(rig.device.writes, opens.isEmpty() ? QByteArrayList{} : QByteArrayList{"atz\r"});
        QCOMPARE(rig.traceTexts().mid(traced), trace);
        QCOMPARE(rig.errors.reportCount(), errors);
        // A change that goes through to the port writes the trip so far first, and the lamps
        // show the new port's state: lit by the open, dark when it failed, and then the port
        // is tried again at every tick. A text that does not convert changes nothing.
        const bool changed = !opens.isEmpty() || failOpen;
        QCOMPARE(rig.trip.calls.contains(QStringLiteral("endTrip")), changed);
        // The trip so far is written before the new port opens.
        if (!opens.isEmpty())
            QVERIFY(rig.trip.calls.indexOf(QStringLiteral("endTrip")) <
                    rig.trip.calls.indexOf(QStringLiteral("portOpened")));
        QCOMPARE(rig.connection.timerIni().isActive(), failOpen);
        // Why the port is not open is shown while it lasts, not as a box per attempt.
        QCOMPARE(rig.errors.condition(QLatin1String(AdapterConnection::kPortCondition)),
                 failOpen ? QStringLiteral(
                                "Cannot open serial port /dev/ttyS3: No such file or directory")
                          : QString());
        // Unchanged rows keep the polling lamps, port and adapter lit; a failed open leaves all
        // dark; a good one lights the port lamp only.
        const QList<bool> lamps = !changed   ? QList<bool>{true, true, false}
                                  : failOpen ? QList<bool>{false, false, false}
                                             : QList<bool>{true, false, false};
        QCOMPARE(rig.lamps(), lamps);
    }

    void aReconnectAfterAPortChangeOpensTheNewPort()
    {
        // A later reconnect opens the port chosen by the change, not the start-up one, and the
        // link's port holds 4 at 9600.
        Rig rig;
        QVERIFY(rig.toPolling());
        rig.settings.setComPortNumText(QStringLiteral("COM4"));
        rig.settings.setComPortBaudText(QStringLiteral("9600"));
        QVERIFY(rig.connection.ComPortBaudChange().ok());
        // NO DATA outside polling is an error answer, so the link goes to Reconnect and the tick
        // reopens.
        rig.answer("atz\r\rNO DATA\r\r>");
        rig.connection.TimerIniTimer();
        QCOMPARE(rig.device.opens,
                 (QStringList{"/dev/ttyS1@38400", "/dev/ttyS3@9600", "/dev/ttyS3@9600"}));
        QCOMPARE(rig.settings.linkPort().number(), quint16(4));
        QCOMPARE(rig.settings.linkPort().baud(), 9600);
    }

    // ---- Real adapters ----------------------------------------------------------------------

    void anIsolatedNoDataIsAMissingReadingAndFiveInARowEndPolling()
    {
        // NO DATA while polling is a missing reading, not an error answer, until kNoDataLimit of
        // them come in a row.
        Rig rig;
        QVERIFY(rig.toPolling());
        rig.trip.active = true;
        rig.trip.fuel = 0.5;
        rig.answer("01 0F\r41 0F 3C \r\r>");
        rig.answer("01 0C\r41 0C 1A F8 \r\r>");
        rig.answer("at rv\r12.6V\r\r>");
        rig.device.writes.clear();
        rig.trip.calls.clear();

        // The speed is missing: it keeps its value, no sample, and the fuel of this pass waits
        // for the next sample, whose interval covers both passes.
        rig.answer("01 0D\rNO DATA\r\r>");
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"01 0B\r"});
        rig.answer("01 0B\r41 0B 23 \r\r>");
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"01 0C\r"});
        QCOMPARE(rig.trip.calls, QStringList{});
        // 0x23 gives 35 on the pressure label.
        QCOMPARE(rig.display.text(DisplayId::Pressure), QStringLiteral("35"));
        // The engine speed is missing: the pass goes on, its counter too.
        const int counter = rig.poller.pollCounter();
        rig.answer("01 0C\rNO DATA\r\r>");
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"at rv\r"});
        // The counter still rises by one for the pass whose engine speed is missing.
        QCOMPARE(rig.poller.pollCounter(), counter + 1);
        // engineSpeed keeps the 1726 of the earlier answer.
        QCOMPARE(rig.poller.readings().engineSpeed, 1726.0);
        rig.answer("at rv\r12.6V\r\r>");
        rig.answer("01 0D\r41 0D 32 \r\r>");
        rig.answer("01 0B\rNO DATA\r\r>");
        // The speed answered now gives one speed sample and then one fuel model update; the
        // manifold-pressure NO DATA adds nothing.
        QCOMPARE(rig.trip.calls.size(), 2);
        QVERIFY(rig.trip.calls.at(0).startsWith(QStringLiteral("processSpeedSample")));
        QCOMPARE(rig.trip.calls.at(1), QStringLiteral("updateFuelModel"));
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        // The error count stays 0, and three readings are missing: speed, engine speed and
        // manifold pressure.
        QCOMPARE(rig.connection.quality().figures(rig.clock.tickMs()).errorAnswers, quint64(0));
        QCOMPARE(rig.poller.missingReadings(), quint64(3));

        // The engine is switched off: every request NO DATA. The voltage still answers and
        // does not break the run; the fifth NO DATA in a row ends the trip.
        rig.trip.calls.clear();
        QByteArray request = rig.device.writes.last();
        int noData = 1; // the manifold pressure's, just before
        // Every request but the voltage gets NO DATA; the loop ends when the link leaves Polling,
        // and the QVERIFY inside fails if the run goes past kNoDataLimit.
        while (rig.connection.linkState() == LinkState::Polling) {
            request = rig.device.writes.last();
            if (request == "at rv\r") {
                rig.answer("at rv\r12.4V\r\r>");
            } else {
                ++noData;
                rig.answer(request.chopped(1) + "\rNO DATA\r\r>");
            }
            QVERIFY(noData <= PidPoller::kNoDataLimit);
        }
        // Polling ends exactly at the limit, ending the trip and raising the answer condition,
        // which names NO DATA.
        QCOMPARE(noData, PidPoller::kNoDataLimit);
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
        QCOMPARE(rig.trip.calls, (QStringList{"pollingStopped", "endTrip"}));
        QVERIFY(rig.errors.condition(AdapterConnection::kAnswerCondition)
                    .contains(QStringLiteral("NO DATA")));
    }

    void anAnswerIsReadWhateverItsBlanksHeadersAndOtherUnits_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<double>("rpm"); // 0: missing, the reading keeps its value
        // 0x0B6C is 2924, a quarter of it 731 rpm.
        const double rpm = 0x0B6C / 4.0;
        QTest::newRow("blanks") << QByteArray("41 0C 0B 6C") << rpm;
        QTest::newRow("no blanks") << QByteArray("410C0B6C") << rpm;
        QTest::newRow("small letters") << QByteArray("41 0c 0b 6c") << rpm;
        QTest::newRow("echo run into the reply") << QByteArray("01 0C41 0C 0B 6C") << rpm;
        // When several units answer, the row names say which reading is taken: 7E8 over 7E9, the
        // 10 sender among 29-bit headers, the first line when there are no headers.
        QTest::newRow("CAN 11-bit header and padding")
            << QByteArray("7E8 04 41 0C 0B 6C 00 00 00") << rpm;
        QTest::newRow("CAN 11-bit header, no blanks") << QByteArray("7E804410C0B6C000000") << rpm;
        QTest::newRow("gearbox first, the engine preferred")
            << QByteArray("7E9 04 41 0C 00 00 00 00 00\r7E8 04 41 0C 0B 6C 00 00 00") << rpm;
        QTest::newRow("CAN 29-bit, the engine preferred")
            << QByteArray("18 DA F1 18 04 41 0C 00 00 AA AA AA\r18 DA F1 10 04 41 0C 0B 6C AA "
                          "AA AA")
            << rpm;
        QTest::newRow("CAN 29-bit, no blanks") << QByteArray("18DAF11004410C0B6CAAAAAA") << rpm;
        QTest::newRow("J1850 VPW header and checksum")
            << QByteArray("48 6B 10 41 0C 0B 6C 2E") << rpm;
        QTest::newRow("J1850 PWM header") << QByteArray("41 6B 10 41 0C 0B 6C 2E") << rpm;
        QTest::newRow("KWP header") << QByteArray("84 F1 10 41 0C 0B 6C 2F") << rpm;
        QTest::newRow("two units without headers: the first")
            << QByteArray("41 0C 0B 6C\r41 0C 00 00") << rpm;
        QTest::newRow("searching first") << QByteArray("SEARCHING...\r41 0C 0B 6C") << rpm;
        QTest::newRow("bus init first") << QByteArray("BUS INIT: ...OK\r41 0C 0B 6C") << rpm;
        QTest::newRow("a refusal beside the reply") << QByteArray("7F 01 12\r41 0C 0B 6C") << rpm;
        // Malformed replies are missing readings: the reading keeps its value, 0 here, and one
        // missing reading is counted.
        QTest::newRow("an incomplete byte is missing, the next line not read")
            << QByteArray("41 0C 000\r7F 01 12") << 0.0;
        QTest::newRow("one byte short is missing") << QByteArray("41 0C 0B") << 0.0;
        QTest::newRow("line noise glued to the reply is missing")
            << QByteArray("\x85Q41 0C 0B 6C") << 0.0;
        QTest::newRow("a refusal alone is missing") << QByteArray("7F 01 12") << 0.0;
        QTest::newRow("CAN frame shorter than its length is missing")
            << QByteArray("7E8 04 41 0C 0B") << 0.0;
    }
    void anAnswerIsReadWhateverItsBlanksHeadersAndOtherUnits()
    {
        QFETCH(QByteArray, answer);
        QFETCH(double, rpm);
        Rig rig;
        QVERIFY(rig.toPolling());
        rig.answer("01 0F\r41 0F 3C \r\r>");
        // The intake air answer moves the cycle on, so the next request is the engine speed.
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"01 0C\r"});
        // With line ends as an adapter sends them, and as a trace keeps them (run together).
        rig.answer((answer.startsWith("01 0C") ? answer : "01 0C\r" + answer) + "\r\r>");
        QCOMPARE(rig.poller.readings().engineSpeed, rpm);
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"at rv\r"});
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        // One missing reading for a row with rpm 0 and none otherwise; the link stays polling
        // either way.
        QCOMPARE(rig.poller.missingReadings(), quint64(rpm == 0.0 ? 1 : 0));
    }

    void aSeveralPidAnswerIsReadByTheSameRules_data()
    {
        // lines are one reply to a request for PIDs 0C, 0D and 0B; values lists each PID found
        // with its data bytes in hex.
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QString>("values");
        QTest::newRow("headers, padding, the engine first")
            << QByteArrayList{"7E9 03 41 0D 00 00 00 00 00", "7E8 06 41 0C 0B 6C 0D 32 00"}
            << QStringLiteral("0C=0B6C 0D=32");
        // A first frame "10 08", announcing 8 bytes, and a consecutive frame "21" are joined
        // before reading.
        QTest::newRow("headers, a first and a consecutive frame")
            << QByteArrayList{"7E8 10 08 41 0C 0B 6C 0D 32", "7E8 21 0B 23 00 00 00 00 00"}
            << QStringLiteral("0C=0B6C 0D=32 0B=23");
        // Without headers the adapter puts the byte count "008" first and numbers each frame line.
        QTest::newRow("no blanks, numbered lines")
            << QByteArrayList{"008", "0:410C0B6C0D32", "1:0B23555555555555"}
            << QStringLiteral("0C=0B6C 0D=32 0B=23");
    }
    void aSeveralPidAnswerIsReadByTheSameRules()
    {
        QFETCH(QByteArrayList, lines);
        QFETCH(QString, values);
        const QList<quint8> asked{0x0C, 0x0D, 0x0B};
        // read takes the lines, the request text and the PIDs asked; value(pid) is empty for a PID
        // not found.
        const ObdAnswer answer = ObdAnswer::read(lines, "01 0C 0D 0B", asked);
        QStringList got;
        for (quint8 pid : asked) {
            // Each value is printed with twice as many hex digits as the PID's data bytes, e.g. 0C
            // with two bytes as 0B6C.
            if (const auto v = answer.value(pid))
                got << QStringLiteral("%1=%2")
                           .arg(pid, 2, 16, QLatin1Char('0'))
                           .arg(*v, 2 * ObdAnswer::dataBytes(pid), 16, QLatin1Char('0'))
                           .toUpper();
        }
        QCOMPARE(got.join(QLatin1Char(' ')), values);
    }

    void theProbeIsRecognisedWhateverItsForm_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("blanks") << QByteArray("41 00 BE 3F A8 13");
        // Two units answering without blanks, the second line with one blank inside.
        QTest::newRow("no blanks, two units") << QByteArray("4100BE3FA813\r41009818 0013");
        QTest::newRow("CAN header") << QByteArray("SEARCHING...\r7E8 06 41 00 BE 3F A8 13 00");
        QTest::newRow("CAN header, no blanks") << QByteArray("7E8064100BE3FA81300");
        QTest::newRow("small letters") << QByteArray("41 00 be 3f a8 13");
    }
    void theProbeIsRecognisedWhateverItsForm()
    {
        QFETCH(QByteArray, answer);
        Rig rig;
        rig.openAtStartup();
        rig.answer("atz\r\rELM327 v2.1\r\r>");
        rig.connection.TimerIniTimer();
        rig.answer("AT DP\rAUTO\r\r>");
        rig.connection.TimerIniTimer();
        rig.device.writes.clear();
        // In any of these forms the probe reply reaches Polling and the first request goes out.
        rig.answer("01 00 1\r" + answer + "\r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        QCOMPARE(rig.device.writes, QByteArrayList{"01 0F\r"});
    }

    void anAnswerThatIsNotUnderstoodStartsTheLinkAgainAndSaysWhy_data()
    {
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        // "?" is the adapter's sign that it did not understand the command.
        QTest::newRow("a question mark to the probe")
            << LinkState::WaitEcu << QByteArray("01 00 1") << QByteArray("01 00 1\r?\r\r>");
        QTest::newRow("a bare question mark to the probe")
            << LinkState::WaitEcu << QByteArray("01 00 1") << QByteArray("?\r\r>");
        QTest::newRow("no banner after the reset")
            << LinkState::WaitAdapter << QByteArray("atz") << QByteArray("atz\r?\r\r>");
        QTest::newRow("busy bus while polling")
            << LinkState::Polling << QByteArray("01 0C") << QByteArray("01 0C\rBUS BUSY\r\r>");
        // A reply for PID 2F, which is not in the cycle, is not taken as any reading.
        QTest::newRow("a reading for no PID of the cycle")
            << LinkState::Polling << QByteArray("01 0C") << QByteArray("01 0C\r41 2F 80\r\r>");
    }
    void anAnswerThatIsNotUnderstoodStartsTheLinkAgainAndSaysWhy()
    {
        QFETCH(LinkState, state);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        Rig rig;
        rig.enableTrace();
        QVERIFY(rig.toPolling());
        rig.connection.setLinkState(state);
        // The request is sent through the link so the connection knows what was asked; the
        // condition quotes it in double quotes and the trace's last line holds it.
        rig.link.sendText(request + '\r');
        rig.answer(answer);
        QCOMPARE(rig.connection.linkState(), LinkState::Reconnect);
        QCOMPARE(rig.connection.timerIni().isActive(), true);
        const QString condition = rig.errors.condition(AdapterConnection::kAnswerCondition);
        QVERIFY2(
            condition.contains(QLatin1Char('"') + QString::fromLatin1(request) + QLatin1Char('"')),
            qPrintable(condition));
        QVERIFY(rig.traceTexts().last().contains(request));

        // Polling back: the condition is over.
        rig.settings.setPauseMs(0);
        rig.connection.TimerIniTimer();
        rig.answer("atz\r\rELM327 v1.5\r\r>");
        rig.connection.TimerIniTimer();
        rig.answer("AT DP\rAUTO\r\r>");
        rig.connection.TimerIniTimer();
        rig.answer("01 00 1\r41 00 BE 3F A8 13 \r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        QCOMPARE(rig.errors.isRaised(AdapterConnection::kAnswerCondition), false);
    }

    void aLonePromptIsFramingNoise()
    {
        Rig rig;
        QVERIFY(rig.toPolling());
        // "\0>" becomes a lone prompt once the control byte is dropped; empty answers are ignored
        // while polling, nothing is written, and the real answer after them is handled as usual.
        rig.answer(QByteArray("\0>", 2));
        rig.answer(">");
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        QCOMPARE(rig.device.writes, QByteArrayList{});
        rig.answer("01 0F\r41 0F 3C \r\r>");
        QCOMPARE(rig.device.writes, QByteArrayList{"01 0C\r"});
    }

    void onlyThePidsTheCarReportsAreAsked_data()
    {
        QTest::addColumn<QByteArray>("bitmap");
        QTest::addColumn<bool>("map");
        // bitmap is the probe reply's four data bytes; map picks MAP or MAF; requests are the
        // eight after the first "0F"; unsupported items show "--"; message is part of the sensor
        // condition text.
        QTest::addColumn<QByteArrayList>("requests"); // after the first "0F", two passes
        QTest::addColumn<QStringList>("unsupported");
        QTest::addColumn<QString>("message"); // a part of the lasting message, or empty
        const QByteArrayList full{"01 0C\r", "at rv\r", "01 0D\r", "01 0B\r",
                                  "01 0C\r", "at rv\r", "01 0D\r", "01 0B\r"};
        // "BE 3F A8 13" is the bitmap the other tests use; the other rows leave out the PIDs their
        // names list.
        QTest::newRow("all reported: the cycle as ever")
            << QByteArray("BE 3F A8 13") << true << full << QStringList{} << QString();
        // Without manifold pressure under MAP the pass drops 0B and the condition suggests the MAF
        // method; without air flow under MAF it suggests MAP.
        QTest::newRow("no manifold pressure, MAP chosen")
            << QByteArray("BE 1F A8 13") << true
            << QByteArrayList{"01 0C\r", "at rv\r", "01 0D\r", "01 0C\r",
                              "at rv\r", "01 0D\r", "01 0C\r", "at rv\r"}
            << QStringList{"Pressure"} << QStringLiteral("choose the MAF method");
        QTest::newRow("no air flow, MAF chosen")
            << QByteArray("BE 3E A8 13") << false
            << QByteArrayList{"01 0C\r", "at rv\r", "01 0D\r", "01 0C\r",
                              "at rv\r", "01 0D\r", "01 0C\r", "at rv\r"}
            << QStringList{} << QStringLiteral("choose the MAP method");
        // Without speed and temperatures the pass is 0C, voltage, 0B, and the speed and
        // temperature items show "--".
        QTest::newRow("no speed, no temperatures")
            << QByteArray("00 30 00 00") << true
            << QByteArrayList{"01 0C\r", "at rv\r", "01 0B\r", "01 0C\r",
                              "at rv\r", "01 0B\r", "01 0C\r", "at rv\r"}
            << QStringList{"LabelSpeed", "airTemp", "LabelTempEng"} << QString();
    }
    void onlyThePidsTheCarReportsAreAsked()
    {
        QFETCH(QByteArray, bitmap);
        QFETCH(bool, map);
        QFETCH(QByteArrayList, requests);
        QFETCH(QStringList, unsupported);
        QFETCH(QString, message);
        Rig rig;
        rig.settings.setMapMaf(map ? SettingsState::kMap : SettingsState::kMaf);
        rig.openAtStartup();
        rig.answer("atz\r\rELM327 v1.5\r\r>");
        rig.connection.TimerIniTimer();
        rig.answer("AT DP\rAUTO\r\r>");
        rig.connection.TimerIniTimer();
        rig.device.writes.clear();
        rig.answer("01 00 1\r41 00 " + bitmap + " \r\r>");
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
        // The first request: the intake air, or the first pass when the car lacks it.
        QByteArrayList sent = rig.device.takeWrites();
        if (sent == QByteArrayList{"01 0F\r"}) {
            rig.answer(adapterAnswer(sent.first()));
            sent = rig.device.takeWrites();
        }
        // Answers the last request each time and gathers what follows, until the list holds at
        // least the expected number.
        while (!sent.isEmpty() && sent.size() < requests.size()) {
            rig.answer(adapterAnswer(sent.last()));
            sent += rig.device.takeWrites();
        }
        // Only the first eight requests are compared, since the last answer may have sent one
        // more.
        QCOMPARE(sent.mid(0, requests.size()), requests);
        for (const QString& item : unsupported)
            QCOMPARE(rig.display.text(displayId(item)), QStringLiteral("--"));
        const QString condition = rig.errors.condition(AdapterConnection::kSensorCondition);
        // With no message expected, the sensor condition must not be raised at all.
        if (message.isEmpty())
            QCOMPARE(rig.errors.isRaised(AdapterConnection::kSensorCondition), false);
        else
            QVERIFY2(condition.contains(message), qPrintable(condition));
    }

    // Adapter output recorded from real cars and adapters (tests/data/adapter_sessions: each
    // file names its source), through the link as the adapter sent it.
    void recordedAdapterSessionsRunThroughTheLink_data()
    {
        QTest::addColumn<QString>("path");
        // QFINDTESTDATA locates the folder; at least eight session files are required, so a lost
        // folder fails instead of running no rows.
        const QDir dir(QFINDTESTDATA("data/adapter_sessions"));
        const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files);
        QVERIFY(files.size() >= 8);
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << dir.filePath(file);
    }
    void recordedAdapterSessionsRunThroughTheLink()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QMap<QByteArray, QByteArray> values;
        QList<QPair<QByteArray, QByteArray>> answers;      // PID, answer
        QList<QPair<QByteArray, QByteArray>> expectations; // PID, value or "missing"
        bool source = false;
        // Lines read as "key: value"; lines starting with '#' are skipped, but one must begin "#
        // source: "; '|' in a value stands for a CR.
        for (QByteArray line : file.readAll().split('\n')) {
            source = source || line.startsWith("# source: ");
            if (line.startsWith('#') || !line.contains(": "))
                continue;
            const QByteArray key = line.left(line.indexOf(": "));
            const QByteArray value = line.mid(key.size() + 2).replace('|', '\r');
            // A two-character key is a PID with its recorded answer, kept in file order; "expect "
            // with a two-character PID is an expectation; any other key, such as banner, probe,
            // method, expect, expect message or voltage, is a single value.
            if (key.size() == 2)
                answers << qMakePair(key, value);
            else if (key.startsWith("expect ") && key.size() == 9)
                expectations << qMakePair(key.mid(7), value);
            else
                values.insert(key, value);
        }
        QVERIFY(source);

        Rig rig;
        // Any method other than "MAF", or none at all, chooses MAP.
        rig.settings.setMapMaf(values.value("method") == "MAF" ? SettingsState::kMaf
                                                               : SettingsState::kMap);
        rig.openAtStartup();
        rig.answer("atz\r\r" + values.value("banner") + "\r\r>");
        rig.connection.TimerIniTimer();
        rig.answer("AT DP\rAUTO\r\r>");
        rig.connection.TimerIniTimer();
        QCOMPARE(rig.device.writes.last(), QByteArray("01 00 1\r"));
        rig.answer("01 00 1\r" + values.value("probe") + "\r\r>");
        // "expect: polling" means the probe reply must reach Polling; otherwise Reconnect is
        // expected and the cycle is not run.
        const bool polling = values.value("expect") == "polling";
        QCOMPARE(rig.connection.linkState(), polling ? LinkState::Polling : LinkState::Reconnect);
        if (values.contains("expect message")) {
            // The expected message may be in any raised condition, so all of them are joined
            // before searching.
            QStringList all = rig.errors.conditions();
            QVERIFY2(all.join(QLatin1Char('\n'))
                         .contains(QString::fromLatin1(values.value("expect message"))),
                     qPrintable(all.join(QLatin1Char('\n'))));
        }
        if (!polling)
            return;

        // The cycle runs on the simulated car; each recorded answer answers its PID's next
        // request.
        for (const auto& [pid, answer] : answers) {
            // Answers the cycle's requests from the fake car, and the voltage from the recording
            // when it has one, until this PID's request is the last written; 200 answers bound the
            // wait.
            for (int i = 0; i < 200 && !rig.device.writes.last().startsWith("01 " + pid); ++i) {
                const QByteArray out = rig.device.writes.last();
                rig.answer(out == "at rv\r" && values.contains("voltage")
                               ? "at rv\r" + values.value("voltage") + "\r\r>"
                               : adapterAnswer(out));
            }
            QVERIFY(rig.device.writes.last().startsWith("01 " + pid));
            // Readings and missing count before the recorded answer, to tell a missing reading
            // from a decoded one.
            const LiveReadings before = rig.poller.readings();
            const quint64 missing = rig.poller.missingReadings();
            rig.answer("01 " + pid + "\r" + answer + "\r\r>");
            QCOMPARE(rig.connection.linkState(), LinkState::Polling);
            for (const auto& [expectedPid, expected] : expectations) {
                if (expectedPid != pid)
                    continue;
                // A missing reading adds one to the count and leaves the engine speed as it was;
                // otherwise 0C is checked against the engine speed and 10 against the air flow.
                if (expected == "missing") {
                    QCOMPARE(rig.poller.missingReadings(), missing + 1);
                    QCOMPARE(rig.poller.readings().engineSpeed, before.engineSpeed);
                } else if (pid == "0C") {
                    QCOMPARE(rig.poller.readings().engineSpeed, expected.toDouble());
                } else if (pid == "10") {
                    QCOMPARE(rig.poller.readings().airFlow, expected.toDouble());
                }
            }
        }
        // No recorded answer may count as an error answer.
        QCOMPARE(rig.connection.quality().figures(rig.clock.tickMs()).errorAnswers, quint64(0));
    }

    // ---- Polling --------------------------------------------------------------------------

    void eachAnswerIsDecodedShownAndFollowedByItsRequest_data()
    {
        // options set up the settings or the counter; texts and values are display text and number
        // by item name; readings are by field name; next is the one request written after the
        // answer.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("readings");
        QTest::addColumn<QByteArray>("next");

        const QStringList none;
        // row() returns the QTestData so the columns can be streamed onto it.
        auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

        // Answers are given as the framing delivers them, echo and reply run together; 1A F8 is
        // 6904, a quarter of it 1726.
        row("engine speed") << none << QByteArray("01 0C41 0C 1A F8 ")
                            << QStringList{"LabelRPM=1726"} << none
                            << QStringList{"engineSpeed=1726"} << QByteArray("at rv\r");
        // The fast suffix " 1" stays in the echo "01 0C 1" and runs into the reply "41 0C".
        row("engine speed, fast polling")
            << QStringList{"FastPulling"} << QByteArray("01 0C 141 0C 1A F8 ")
            << QStringList{"LabelRPM=1726"} << none << QStringList{"engineSpeed=1726"}
            << QByteArray("at rv\r");
        // 1A FA gives 1726.5, shown 1727, and 1A FE gives 1727.5, shown 1728: on the engine speed
        // label halves go up.
        row("engine speed 1726.5 shows 1727")
            << none << QByteArray("01 0C41 0C 1A FA ") << QStringList{"LabelRPM=1727"} << none
            << QStringList{"engineSpeed=1726.5"} << QByteArray("at rv\r");
        row("engine speed 1727.5 shows 1728")
            << none << QByteArray("01 0C41 0C 1A FE ") << QStringList{"LabelRPM=1728"} << none
            << QStringList{"engineSpeed=1727.5"} << QByteArray("at rv\r");
        // FF FF gives 16383.75, the top of the range, shown 16384.
        row("engine speed FF FF") << none << QByteArray("01 0C41 0C FF FF ")
                                  << QStringList{"LabelRPM=16384"} << none
                                  << QStringList{"engineSpeed=16383.75"} << QByteArray("at rv\r");
        // With no data bytes the reading is missing: the label keeps its untouched text and the
        // reading stays 0, yet the next request still goes out.
        row("engine speed without data bytes is missing")
            << none << QByteArray("01 0C41 0C ") << QStringList{"LabelRPM=LabelRPM"} << none
            << QStringList{"engineSpeed=0"} << QByteArray("at rv\r");
        row("engine speed with an incomplete byte is missing")
            << none << QByteArray("01 0C41 0C 000\r7F 01 12 ") << QStringList{"LabelRPM=LabelRPM"}
            << none << QStringList{"engineSpeed=0"} << QByteArray("at rv\r");
        // The first unit's reply is used; the second's zeros are not.
        row("engine speed from two control units")
            << none << QByteArray("01 0C41 0C 1A F8 41 0C 00 00 ") << QStringList{"LabelRPM=1726"}
            << none << QStringList{"engineSpeed=1726"} << QByteArray("at rv\r");
        // The data bytes 41 0C of an air flow answer are not taken for an engine speed reply:
        // 0x410C is 16652, over 100 gives 166.52.
        row("air flow bytes 41 0C are air flow")
            << none << QByteArray("01 1041 10 41 0C ") << QStringList{"LabelRPM=LabelRPM"} << none
            << QStringList{"engineSpeed=0", "airFlow=166.52"} << QByteArray("01 0C\r");

        row("vehicle speed") << none << QByteArray("01 0D41 0D 32 ") << QStringList{"LabelSpeed=50"}
                             << none << QStringList{"vehicleSpeed=50"} << QByteArray("01 0B\r");
        // KSpeed 1.5 scales the speed: 3 gives 4.5, shown 4, and 5 gives 7.5, shown 8; here halves
        // go to the even number, and the reading is stored rounded too.
        row("vehicle speed x1.5, raw 3 halves to even")
            << QStringList{"KSpeed=1.5"} << QByteArray("01 0D41 0D 03 ")
            << QStringList{"LabelSpeed=4"} << none << QStringList{"vehicleSpeed=4"}
            << QByteArray("01 0B\r");
        row("vehicle speed x1.5, raw 5 halves to even")
            << QStringList{"KSpeed=1.5"} << QByteArray("01 0D41 0D 05 ")
            << QStringList{"LabelSpeed=8"} << none << QStringList{"vehicleSpeed=8"}
            << QByteArray("01 0B\r");
        row("vehicle speed FF") << none << QByteArray("01 0D41 0D FF ")
                                << QStringList{"LabelSpeed=255"} << none
                                << QStringList{"vehicleSpeed=255"} << QByteArray("01 0B\r");
        // After the speed the air request depends on the method: 0B for MAP, 10 for MAF; mode 21
        // sends "21 0B".
        row("vehicle speed, MAF method")
            << QStringList{"MAF"} << QByteArray("01 0D41 0D 32 ") << QStringList{"LabelSpeed=50"}
            << none << QStringList{"vehicleSpeed=50"} << QByteArray("01 10\r");
        row("vehicle speed, mode 21") << QStringList{"Toyota21"} << QByteArray("21 0D61 0D 32 ")
                                      << QStringList{"LabelSpeed=50"} << none
                                      << QStringList{"vehicleSpeed=50"} << QByteArray("21 0B\r");
        row("vehicle speed from two control units")
            << none << QByteArray("01 0D41 0D 32 41 0D 00 ") << QStringList{"LabelSpeed=50"} << none
            << QStringList{"vehicleSpeed=50"} << QByteArray("01 0B\r");
        // A non-hex digit makes the reading missing, though hexToInt alone would count it as zero.
        row("vehicle speed with a non-hex digit is missing")
            << none << QByteArray("01 0D41 0D 3G ") << QStringList{"LabelSpeed=0"} << none
            << QStringList{"vehicleSpeed=0"} << QByteArray("01 0B\r");

        row("manifold pressure") << none << QByteArray("01 0B41 0B 23 ")
                                 << QStringList{"Pressure=35"} << QStringList{"GaugePressure=35"}
                                 << QStringList{"manifoldPressure=35"} << QByteArray("01 0C\r");
        // The poll counter picks what follows the air reading: under MAP the intake air 0F at 0
        // and the coolant 05 at 15, otherwise the next engine speed.
        row("manifold pressure at PollCounter 0")
            << QStringList{"PollCounter=0"} << QByteArray("01 0B41 0B 23 ")
            << QStringList{"Pressure=35"} << QStringList{"GaugePressure=35"}
            << QStringList{"manifoldPressure=35"} << QByteArray("01 0F\r");
        row("manifold pressure at PollCounter 15")
            << QStringList{"PollCounter=15"} << QByteArray("01 0B41 0B 23 ")
            << QStringList{"Pressure=35"} << QStringList{"GaugePressure=35"}
            << QStringList{"manifoldPressure=35"} << QByteArray("01 05\r");
        row("manifold pressure at PollCounter 30")
            << QStringList{"PollCounter=30"} << QByteArray("01 0B41 0B 23 ")
            << QStringList{"Pressure=35"} << QStringList{"GaugePressure=35"}
            << QStringList{"manifoldPressure=35"} << QByteArray("01 0C\r");
        // 0x80 is 128 on the label and in the reading, but the gauge stops at 100.
        row("manifold pressure 80 beyond the gauge")
            << none << QByteArray("01 0B41 0B 80 ") << QStringList{"Pressure=128"}
            << QStringList{"GaugePressure=100"} << QStringList{"manifoldPressure=128"}
            << QByteArray("01 0C\r");

        // 01 F4 is 500, over 100 gives 5; under MAF the coolant follows at counter 30 instead of
        // 15.
        row("air flow") << QStringList{"MAF"} << QByteArray("01 1041 10 01 F4 ") << none << none
                        << QStringList{"airFlow=5"} << QByteArray("01 0C\r");
        row("air flow at PollCounter 0")
            << QStringList{"MAF", "PollCounter=0"} << QByteArray("01 1041 10 01 F4 ") << none
            << none << QStringList{"airFlow=5"} << QByteArray("01 0F\r");
        row("air flow at PollCounter 15")
            << QStringList{"MAF", "PollCounter=15"} << QByteArray("01 1041 10 01 F4 ") << none
            << none << QStringList{"airFlow=5"} << QByteArray("01 0C\r");
        row("air flow at PollCounter 30")
            << QStringList{"MAF", "PollCounter=30"} << QByteArray("01 1041 10 01 F4 ") << none
            << none << QStringList{"airFlow=5"} << QByteArray("01 05\r");
        row("air flow from two control units")
            << QStringList{"MAF"} << QByteArray("01 1041 10 01 F4 41 10 00 00 ") << none << none
            << QStringList{"airFlow=5"} << QByteArray("01 0C\r");

        // 0x3C is 60, less 40 gives 20; 7F gives 87 the same way.
        row("intake air") << none << QByteArray("01 0F41 0F 3C ") << QStringList{"airTemp=20"}
                          << QStringList{"ThermometerAirTemp=20"}
                          << QStringList{"intakeAirTemperature=20"} << QByteArray("01 0C\r");
        row("intake air 7F") << none << QByteArray("01 0F41 0F 7F ") << QStringList{"airTemp=87"}
                             << QStringList{"ThermometerAirTemp=87"}
                             << QStringList{"intakeAirTemperature=87"} << QByteArray("01 0C\r");
        row("intake air without data bytes is missing")
            << none << QByteArray("01 0F41 0F ") << QStringList{"airTemp=0"}
            << QStringList{"ThermometerAirTemp=0"} << QStringList{"intakeAirTemperature=0"}
            << QByteArray("01 0C\r");
        // Coolant 0x7B gives 83 on both engine temperature items.
        row("coolant") << none << QByteArray("01 0541 05 7B ")
                       << QStringList{"LabelTempEng=83", "LabelTempEng1=83"}
                       << QStringList{"ThermometerEng=83", "ThermometerTempEng1=83"} << none
                       << QByteArray("01 0C\r");

        // The voltage without its V shows on label and gauge; the vehicle speed request follows.
        row("voltage") << none << QByteArray("at rv12.6V") << QStringList{"LabelNapr=12.6"}
                       << QStringList{"GaugeNapr=12.6"} << none << QByteArray("01 0D\r");
        row("voltage, mode 21 and fast polling")
            << QStringList{"Toyota21", "FastPulling"} << QByteArray("at rv12.6V")
            << QStringList{"LabelNapr=12.6"} << QStringList{"GaugeNapr=12.6"} << none
            << QByteArray("21 0D 1\r");
        // An unreadable voltage shows its text "?" on the label, but the gauge keeps the 13.1 set
        // before the answer.
        row("unreadable voltage") << none << QByteArray("at rv?") << QStringList{"LabelNapr=?"}
                                  << QStringList{"GaugeNapr=13.1"} << none << QByteArray("01 0D\r");
    }
    void eachAnswerIsDecodedShownAndFollowedByItsRequest()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, values);
        QFETCH(QStringList, readings);
        QFETCH(QByteArray, next);

        Rig rig;
        QVERIFY(rig.toPolling());
        // Preset so a row can show the gauge left unchanged.
        rig.display.setValue(DisplayId::GaugeNapr, 13.1);
        // Counter 5 is none of 0, 15 or 30, so the plain order applies unless a row sets one.
        rig.poller.setPollCounter(5);
        for (const QString& option : options) {
            const QString key = option.section(QLatin1Char('='), 0, 0);
            const QString value = option.section(QLatin1Char('='), 1);
            if (key == QLatin1String("FastPulling"))
                rig.settings.setFastPulling(true);
            else if (key == QLatin1String("Toyota21"))
                rig.settings.setToyota21(true);
            else if (key == QLatin1String("MAF"))
                rig.settings.setMapMaf(SettingsState::kMaf);
            else if (key == QLatin1String("KSpeed"))
                rig.settings.setSpinValue(SettingsState::Spin::KSpeed, value.toDouble());
            else if (key == QLatin1String("PollCounter"))
                rig.poller.setPollCounter(value.toInt());
            else
                QFAIL(qPrintable(QStringLiteral("unknown option ") + option));
        }

        rig.answer(answer + "\r\r>");
        for (const QString& t : texts) {
            const DisplayId id = displayId(t.section(QLatin1Char('='), 0, 0));
            QCOMPARE(rig.display.text(id), t.section(QLatin1Char('='), 1));
        }
        for (const QString& v : values) {
            const DisplayId id = displayId(v.section(QLatin1Char('='), 0, 0));
            QCOMPARE(rig.display.value(id), v.section(QLatin1Char('='), 1).toDouble());
        }
        for (const QString& r : readings)
            QCOMPARE(reading(rig.poller.readings(), r.section(QLatin1Char('='), 0, 0)),
                     r.section(QLatin1Char('='), 1).toDouble());
        // Exactly one request follows each answer.
        QCOMPARE(rig.device.writes, next.isEmpty() ? QByteArrayList{} : QByteArrayList{next});
        QCOMPARE(rig.connection.linkState(), LinkState::Polling);
    }

    void anEngineSpeedAnswerMovesTheNeedleLightsTheEcuLampAndCountsThePass_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // Each engine speed answer adds one to the counter; from 30 it wraps to 0, a period of 31
        // passes.
        QTest::newRow("0 to 1") << 0 << 1;
        QTest::newRow("14 to 15") << 14 << 15;
        QTest::newRow("29 to 30") << 29 << 30;
        QTest::newRow("30 wraps to 0") << 30 << 0;
    }
    void anEngineSpeedAnswerMovesTheNeedleLightsTheEcuLampAndCountsThePass()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        Rig rig;
        QVERIFY(rig.toPolling());
        // Gives the reading a known previous value: 0x0FA0 is 4000, a quarter of it 1000.
        rig.answer("01 0C\r41 0C 0F A0 \r\r>"); // 1000 rpm
        // The ECU lamp is dimmed so the check sees the engine speed answer light it again.
        rig.link.dimLamp(Lamp::Ecu);
        rig.poller.setPollCounter(before);
        QSignalSpy needle(&rig.poller, &PidPoller::engineSpeedDecoded);

        rig.answer("01 0C\r41 0C 1A F8 \r\r>");
        QCOMPARE(needle.count(), 1);
        // previousEngineSpeed holds the value from before the latest answer.
        QCOMPARE(rig.poller.readings().previousEngineSpeed, 1000.0);
        QCOMPARE(rig.poller.readings().engineSpeed, 1726.0);
        QCOMPARE(rig.display.caption(DisplayId::GaugeRPM), QStringLiteral("1726"));
        QCOMPARE(rig.link.isLit(Lamp::Ecu), true);
        QCOMPARE(rig.poller.pollCounter(), after);
    }

    void requestsCarryTheModePrefixAndTheFastPollingSuffix_data()
    {
        QTest::addColumn<bool>("fast");
        QTest::addColumn<bool>("mode21");
        QTest::addColumn<QByteArray>("engineRequest");
        // Mode 21 replaces the 01 prefix and fast polling adds " 1" before the CR.
        QTest::newRow("plain") << false << false << QByteArray("01 0C\r");
        QTest::newRow("fast polling") << true << false << QByteArray("01 0C 1\r");
        QTest::newRow("mode 21") << false << true << QByteArray("21 0C\r");
        QTest::newRow("mode 21, fast polling") << true << true << QByteArray("21 0C 1\r");
    }
    void requestsCarryTheModePrefixAndTheFastPollingSuffix()
    {
        QFETCH(bool, fast);
        QFETCH(bool, mode21);
        QFETCH(QByteArray, engineRequest);
        Rig rig;
        QVERIFY(rig.toPolling());
        rig.settings.setFastPulling(fast);
        rig.settings.setToyota21(mode21);
        const QByteArray reply = mode21 ? "61" : "41";

        // The intake air answer takes the row's prefix and suffix so its echo matches the request
        // that went out.
        rig.answer(engineRequest.left(2) + " 0F" + (fast ? " 1" : "") + "\r" + reply +
                   " 0F 3C \r\r>");
        QCOMPARE(rig.display.text(DisplayId::airTemp), QStringLiteral("20"));
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{engineRequest});

        rig.answer(engineRequest.chopped(1) + "\r" + reply + " 0C 1A F8 \r\r>");
        QCOMPARE(rig.display.text(DisplayId::LabelRPM), QStringLiteral("1726"));
        QCOMPARE(rig.device.takeWrites(), QByteArrayList{"at rv\r"});
    }

    void aVoltageAnswerOutsidePollingIsShownAndFollowedBySpeedButOtherReadingsAreIgnored_data()
    {
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("napr");
        QTest::addColumn<QString>("rpm");
        QTest::addColumn<QByteArrayList>("writes");
        const QByteArray voltage("at rv\r12.6V\r\r>");
        const QByteArray engine("01 0C\r41 0C 1A F8 \r\r>");
        const QByteArrayList speed{"01 0D\r"};
        // A voltage answer in any state short of polling is shown and followed by the speed
        // request, the state unchanged; an engine speed answer there changes no label, the voltage
        // label keeping its text, and writes nothing.
        QTest::newRow("voltage in Reconnect") << LinkState::Reconnect << voltage << "12.6"
                                              << "LabelRPM" << speed;
        QTest::newRow("voltage in WaitAdapter") << LinkState::WaitAdapter << voltage << "12.6"
                                                << "LabelRPM" << speed;
        QTest::newRow("voltage in SetProtocol") << LinkState::SetProtocol << voltage << "12.6"
                                                << "LabelRPM" << speed;
        QTest::newRow("voltage in WaitEcu") << LinkState::WaitEcu << voltage << "12.6"
                                            << "LabelRPM" << speed;
        QTest::newRow("engine speed in WaitEcu") << LinkState::WaitEcu << engine << "0.0"
                                                 << "LabelRPM" << QByteArrayList{};
        QTest::newRow("engine speed in WaitAdapter") << LinkState::WaitAdapter << engine << "0.0"
                                                     << "LabelRPM" << QByteArrayList{};
    }
    void aVoltageAnswerOutsidePollingIsShownAndFollowedBySpeedButOtherReadingsAreIgnored()
    {
        QFETCH(LinkState, state);
        QFETCH(QByteArray, answer);
        QFETCH(QString, napr);
        QFETCH(QString, rpm);
        QFETCH(QByteArrayList, writes);
        Rig rig;
        rig.openAtStartup();
        rig.connection.setLinkState(state);
        rig.device.writes.clear();
        rig.answer(answer);
        QCOMPARE(rig.display.text(DisplayId::LabelNapr), napr);
        QCOMPARE(rig.display.text(DisplayId::LabelRPM), rpm);
        QCOMPARE(rig.device.writes, writes);
        QCOMPARE(rig.connection.linkState(), state);
    }

    void anUnreadableVoltageMakesThePointTheDecimalSeparator()
    {
        // German uses a comma as the decimal separator; an unreadable voltage makes the default
        // locale's separator a point, so later voltages such as 12.6 read.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Rig rig;
        QVERIFY(rig.toPolling());
        rig.answer("at rv\r?\r\r>");
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral("."));
        rig.answer("at rv\r12.6V\r\r>");
        QCOMPARE(rig.display.value(DisplayId::GaugeNapr), 12.6);
    }

    void theCycleAsksForTheTemperaturesOncePerPeriodOf31Passes_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("fastMode21");
        QTest::addColumn<QByteArray>("airPid");
        QTest::addColumn<int>("coolantPass");
        // The coolant comes in pass 15 under MAP and pass 30 under MAF; the intake air closes the
        // period after pass 31.
        QTest::newRow("MAP: coolant in the pass that raised the counter to 15")
            << SettingsState::kMap << false << QByteArray("0B") << 15;
        QTest::newRow("MAF: coolant in the pass that raised the counter to 30")
            << SettingsState::kMaf << false << QByteArray("10") << 30;
        QTest::newRow("MAP, mode 21 with fast polling: the same order")
            << SettingsState::kMap << true << QByteArray("0B") << 15;
    }
    void theCycleAsksForTheTemperaturesOncePerPeriodOf31Passes()
    {
        QFETCH(int, method);
        QFETCH(bool, fastMode21);
        QFETCH(QByteArray, airPid);
        QFETCH(int, coolantPass);
        // Builds a request in the row's form: "21 .. 1" for mode 21 with fast polling, "01 .."
        // otherwise.
        const auto request = [&](const QByteArray& pid) -> QByteArray {
            return fastMode21 ? QByteArray("21 " + pid + " 1\r") : QByteArray("01 " + pid + "\r");
        };

        QByteArrayList expected;
        // Expected writes for 31 passes: engine speed, voltage, speed and air in each pass, the
        // coolant in its pass and the intake air after the last.
        for (int pass = 1; pass <= 31; ++pass) {
            expected << request("0C") << "at rv\r" << request("0D") << request(airPid);
            if (pass == coolantPass)
                expected << request("05");
            if (pass == 31)
                expected << request("0F");
        }

        Rig rig;
        rig.settings.setMapMaf(method);
        rig.settings.setToyota21(fastMode21);
        rig.settings.setFastPulling(fastMode21);
        int answered = 0;
        // Answers the first "0F" and every request after it except the last one expected.
        rig.device.responder = [&](const QByteArray& request) {
            // Once every expected request is answered the responder returns nothing, so the cycle
            // halts with the last request unanswered.
            if (answered == expected.size())
                return QByteArray();
            const QByteArray a = adapterAnswer(request);
            // Null answers, for requests the fake car does not know, are not counted.
            if (!a.isNull())
                ++answered;
            return a;
        };
        // toPolling is given the row's form of the first request.
        QVERIFY(rig.toPolling(request("0F")));
        // The real event loop drives the cycle; QTRY waits until all expected writes are out, and
        // qWait(10) lets a stray extra write show.
        QTRY_COMPARE_WITH_TIMEOUT(rig.device.writes.size(), expected.size(), 20000);
        QTest::qWait(10);
        QCOMPARE(rig.device.writes, expected);
        // Each pass gives one speed sample and one fuel model update, and the counter is back at 0
        // after 31 passes.
        QCOMPARE(rig.trip.calls.count(QStringLiteral("processSpeedSample(1000,50)")),
                 qsizetype(31));
        QCOMPARE(rig.trip.calls.count(QStringLiteral("updateFuelModel")), qsizetype(31));
        QCOMPARE(rig.display.text(DisplayId::LabelTempEng), QStringLiteral("83"));
        QCOMPARE(rig.poller.pollCounter(), 0);
        QCOMPARE(rig.errors.reportCount(), 0);
    }

    void theSpeedSampleComesBeforeTheNextRequestAndTheFuelModelAfterIt_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("airRequest");
        QTest::newRow("MAP") << SettingsState::kMap << QStringLiteral("> 01 0B");
        QTest::newRow("MAF") << SettingsState::kMaf << QStringLiteral("> 01 10");
    }
    void theSpeedSampleComesBeforeTheNextRequestAndTheFuelModelAfterIt()
    {
        QFETCH(int, method);
        QFETCH(QString, airRequest);
        Rig rig;
        rig.settings.setMapMaf(method);
        // The tick is 16 short of the 32-bit wrap, 4294967280; the speed sample receives it as it
        // stands.
        rig.clock.tick = 0xFFFFFFF0u;
        QStringList journal;
        int answered = 0;
        // "0F" and one pass: engine speed, voltage, vehicle speed, air.
        rig.device.responder = [&](const QByteArray& request) {
            // Five answers: the first "0F" and one pass of four requests, after which the cycle
            // halts.
            if (answered == 5)
                return QByteArray();
            const QByteArray a = adapterAnswer(request);
            if (!a.isNull())
                ++answered;
            return a;
        };
        QVERIFY(rig.toPolling());
        // Device writes and trip calls go to the same journal, so their order can be compared.
        rig.device.journal = &journal;
        rig.trip.journal = &journal;
        QTRY_VERIFY(journal.contains(QStringLiteral("updateFuelModel")));
        QTest::qWait(10);
        // The speed sample comes after the speed answer and before the air request; the fuel model
        // update comes after the next engine speed request.
        QCOMPARE(journal,
                 (QStringList{"> 01 0C", "> at rv", "> 01 0D", "processSpeedSample(4294967280,50)",
                              airRequest, "> 01 0C", "updateFuelModel"}));
    }
};

// QTEST_GUILESS_MAIN runs the tests with a core application and no GUI; the moc include supplies
// the meta-object code for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestLink)
#include "test_link.moc"
