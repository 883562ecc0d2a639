/*
 * Tests a simulated ELM327 adapter at two levels: in process, through the answer builder, the
 * driving scenario and the trace replay, and as the running elmsim program behind a
 * pseudo-terminal. The in-process tests feed commands to one ElmInterpreter with fixed readings
 * and compare the echo and answer byte for byte, so each interpreter's state carries from one
 * command to the next. The process tests go through SimulatorRun. It starts elmsim, takes the
 * device path from the first line elmsim prints, opens that device as a serial port, and steers
 * the program with text commands on its stdin. start must succeed before exchange, send or control
 * are used. Acknowledgements, request logs and new device paths all share elmsim's stdout, so
 * control sets aside every line that is not an OK or ERR.
 */
#include "DriveScenario.h"
#include "ElmInterpreter.h"
#include "TraceReplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Fixed readings make the expected hex bytes exact. Traced through the standard OBD-II scalings:
// rpm 1726×4 = 6904 = 0x1AF8 gives "0C 1A F8"; speed 60 = 0x3C; MAP 40 = 0x28; intake 25+40 =
// 0x41; coolant 88+40 = 0x80; MAF 12.34×100 = 1234 = 0x04D2.
Readings pinnedReadings()
{
    Readings r;
    r.rpm = 1726;
    r.speedKmh = 60;
    r.mapKpa = 40;
    r.mafGs = 12.34;
    r.intakeC = 25;
    r.coolantC = 88;
    r.volts = 12.6;
    return r;
}

// A trace as "tachora test" writes it: Windows-1251 events, answers with the echo run in.
const QByteArray kTrace =
    QByteArray("0:\xD1\xF2\xE0\xF0\xF2\r\n") + "3:\xCF\xEE\xF0\xF2 \xEE\xF2\xEA\xF0\xFB\xF2\r\n" +
    "40 St:1 :atzELM327 v1.5>\r\n" + "180 St:2 :AT DPOK>\r\n" +
    "4294967290 St:4 :01 0C41 0C 1A F8 >\r\n"                       // the counter wraps after this
    + "25 St:4 :01 0D41 0D 3C >\r\n" + "61 St:4 :41 0C 1B 00 >\r\n" // echo off from here
    + "61:\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xE7\xE0\xEA\xF0\xFB\xF2\xE0\r\n";

// The wire carries the echo before the answer, so the tables compare both together.
QByteArray fullReply(const ElmInterpreter::Reply& reply)
{
    return QByteArray::fromStdString(reply.echo + reply.answer);
}

// Every call passes the same pinned readings, so only the interpreter's own state changes between
// calls.
QByteArray ask(ElmInterpreter& elm, const QByteArray& command)
{
    return fullReply(elm.handle(command.toStdString(), pinnedReadings()));
}

// TACHORA_BUILD_DIR wins when set. Otherwise elmsim is looked for next to the test binary.
QString simulatorPath()
{
    QString dir = qEnvironmentVariable("TACHORA_BUILD_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath(); // tests are built next to it
    return dir + QStringLiteral("/elmsim");
}

// The real simulator process and one client on its device, as the application will be.
class SimulatorRun
{
public:
    // Ask politely first, force after three seconds, then wait again so the child is reaped before
    // QProcess goes away.
    ~SimulatorRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    // Starts elmsim and opens the device it names (or `openPath` when given). Returns an
    // error text, empty on success.
    QString start(const QStringList& arguments, const QString& openPath = {})
    {
        const QString program = simulatorPath();
        if (!QFileInfo(program).isExecutable())
            return QStringLiteral("%1 is missing: build the elmsim target").arg(program);
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(3000))
            return QStringLiteral("elmsim did not start: %1").arg(m_process.errorString());
        // elmsim must print its pseudo-terminal path first. On timeout nextLine gives an empty
        // string, which fails the /dev/ check below.
        devicePath = nextLine();
        if (!devicePath.startsWith(QStringLiteral("/dev/")))
            return QStringLiteral("first line is not a device: '%1'").arg(devicePath);
        // openPath lets a test open the device through a symlink instead of the raw path.
        return openDevice(openPath.isEmpty() ? devicePath : openPath);
    }

    QString openDevice(const QString& path)
    {
        // Closing first lets a test call this again to reopen after a hangup.
        m_port.close();
        m_port.setPortName(path);
        if (!m_port.open(QIODevice::ReadWrite))
            return QStringLiteral("cannot open %1: %2").arg(path, m_port.errorString());
        // Setting DTR/RTS fails on a pty; the line settings themselves take.
        m_port.setBaudRate(QSerialPort::Baud38400);
        m_port.setDataBits(QSerialPort::Data8);
        m_port.setParity(QSerialPort::NoParity);
        m_port.setStopBits(QSerialPort::OneStop);
        m_port.setFlowControl(QSerialPort::NoFlowControl);
        return {};
    }

    void send(const QByteArray& bytes)
    {
        m_port.write(bytes);
        // Blocks up to a second so the bytes are on the device before any timing starts.
        m_port.waitForBytesWritten(1000);
    }

    // Everything that arrives until the data ends with `suffix` or the time is up.
    QByteArray readUntil(const QByteArray& suffix, int timeoutMs = 2000)
    {
        QByteArray data;
        QElapsedTimer timer;
        timer.start();
        // Stops on the suffix or on timeout. On timeout it returns whatever arrived, so a failing
        // compare shows the partial reply.
        while (!data.endsWith(suffix) && timer.elapsed() < timeoutMs) {
            if (m_port.bytesAvailable() == 0)
                m_port.waitForReadyRead(
                    static_cast<int>(std::max<qint64>(1, timeoutMs - timer.elapsed())));
            // Reads even when the wait timed out, so late bytes are not left behind for the next
            // exchange.
            data += m_port.readAll();
        }
        return data;
    }

    QByteArray exchange(const QByteArray& command)
    {
        send(command);
        // Every complete answer ends with the ">" prompt. Only a trailing prompt stops the read,
        // so a '>' in the middle of the data does not.
        return readUntil(">");
    }

    QString nextLine(int timeoutMs = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        // Waits for a whole line. The result is trimmed, and empty on timeout.
        while (!m_process.canReadLine() && timer.elapsed() < timeoutMs)
            m_process.waitForReadyRead(
                static_cast<int>(std::max<qint64>(1, timeoutMs - timer.elapsed())));
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    // Sends one stdin command and returns its acknowledgement; other lines are kept in `log`.
    QString control(const QString& command)
    {
        // Reads lines until an acknowledgement, or until a timed-out empty line, so a silent
        // program cannot hang the loop. REQ and other lines land in log.
        m_process.write(command.toUtf8() + '\n');
        for (;;) {
            const QString line = nextLine();
            if (line.isEmpty() || line.startsWith(QStringLiteral("OK ")) ||
                line.startsWith(QStringLiteral("ERR ")))
                return line;
            log << line;
        }
    }

    QProcess& process() { return m_process; }
    QSerialPort& port() { return m_port; }

    // Set by start from elmsim's first line. openDevice does not change it.
    QString devicePath;
    QStringList log;

private:
    QProcess m_process;
    QSerialPort m_port;
};

} // namespace

// Each *_data slot fills the table that the slot of the same name reads with QFETCH, once per row.
class TestElmsim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- the answer builder, byte for byte ---------------------------------------------

    void answersAsARealAdapter_data()
    {
        QTest::addColumn<QList<QByteArray>>("before");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("expected");
        const QList<QByteArray> none;
        // Sending 0100 first finishes the automatic protocol search, so later answers carry no
        // SEARCHING... line.
        const QList<QByteArray> found = {"0100"}; // protocol found, no more SEARCHING...

        // Each answer ends in "\r\r>". Each data byte is followed by one blank.
        QTest::newRow("atz banner")
            << none << QByteArray("atz") << QByteArray("atz\r\r\rELM327 v1.5\r\r>");
        QTest::newRow("first request searches")
            << none << QByteArray("01 0C") << QByteArray("01 0C\rSEARCHING...\r41 0C 1A F8 \r\r>");
        QTest::newRow("searching only once")
            << found << QByteArray("01 0C 1") << QByteArray("01 0C 1\r41 0C 1A F8 \r\r>");
        QTest::newRow("sp searches again")
            << QList<QByteArray>{"0100", "AT SP 6"} << QByteArray("010D")
            << QByteArray("010D\rSEARCHING...\r41 0D 3C \r\r>");
        QTest::newRow("atz searches again")
            << QList<QByteArray>{"0100", "ATZ"} << QByteArray("010D")
            << QByteArray("010D\rSEARCHING...\r41 0D 3C \r\r>");
        QTest::newRow("mode 21") << found << QByteArray("21 0d")
                                 << QByteArray("21 0d\r61 0D 3C \r\r>");
        // Bit 7 of the first byte is PID 01. 0x08 sets PID 05. 0x3B = 00111011 over PIDs 09–10
        // sets 0B, 0C, 0D, 0F and 10.
        QTest::newRow("pid bitmap marks 05 0B 0C 0D 0F 10")
            << found << QByteArray("0100") << QByteArray("0100\r41 00 08 3B 00 00 \r\r>");
        QTest::newRow("coolant") << found << QByteArray("0105")
                                 << QByteArray("0105\r41 05 80 \r\r>");
        QTest::newRow("map") << found << QByteArray("010B") << QByteArray("010B\r41 0B 28 \r\r>");
        QTest::newRow("intake") << found << QByteArray("010F")
                                << QByteArray("010F\r41 0F 41 \r\r>");
        QTest::newRow("maf") << found << QByteArray("0110")
                             << QByteArray("0110\r41 10 04 D2 \r\r>");
        QTest::newRow("unsupported pid")
            << found << QByteArray("01 42") << QByteArray("01 42\rNO DATA\r\r>");
        QTest::newRow("other mode")
            << found << QByteArray("0902") << QByteArray("0902\rNO DATA\r\r>");
        QTest::newRow("not a command")
            << none << QByteArray("hello") << QByteArray("hello\r?\r\r>");
        // A trailing response count of 0 is refused with "?".
        QTest::newRow("count digit zero")
            << found << QByteArray("010C0") << QByteArray("010C0\r?\r\r>");
        // Echo changes only after this command, so its own line is still echoed. The next row
        // shows the effect.
        QTest::newRow("ATE0 is still echoed")
            << none << QByteArray("ATE0") << QByteArray("ATE0\rOK\r\r>");
        QTest::newRow("echo off") << QList<QByteArray>{"ATE0"} << QByteArray("ATI")
                                  << QByteArray("ELM327 v1.5\r\r>");
        // With linefeeds on, each CR of the echo and the answer becomes CR LF.
        QTest::newRow("linefeeds") << QList<QByteArray>{"ATL1"} << QByteArray("ATI")
                                   << QByteArray("ATI\r\nELM327 v1.5\r\n\r\n>");
        QTest::newRow("atz after echo off and linefeeds")
            << QList<QByteArray>{"ATE0", "ATL1"} << QByteArray("ATZ")
            << QByteArray("\r\rELM327 v1.5\r\r>");
        QTest::newRow("dp automatic") << none << QByteArray("AT DP")
                                      << QByteArray("AT DP\rAUTO, ISO 15765-4 (CAN 11/500)\r\r>");
        QTest::newRow("dp selected") << QList<QByteArray>{"ATSP3"} << QByteArray("ATDP")
                                     << QByteArray("ATDP\rISO 9141-2\r\r>");
        QTest::newRow("dpn after sp A6")
            << QList<QByteArray>{"AT SP A6"} << QByteArray("ATDPN") << QByteArray("ATDPN\rA6\r\r>");
        // Automatic mode reports the car's protocol prefixed with A. By default that is 6, the CAN
        // 11/500 of the AT DP row.
        QTest::newRow("dpn automatic finds the car's CAN")
            << none << QByteArray("AT DPN") << QByteArray("AT DPN\rA6\r\r>");
        QTest::newRow("several pids in one frame")
            << found << QByteArray("01 0C 0D") << QByteArray("01 0C 0D\r41 0C 1A F8 0D 3C \r\r>");
        // Ten data bytes (41, 0C 1A F8, 0D 3C, 0B 28, 0F 41) give the length 00A. Frame 0 holds
        // six bytes, and frame 1 holds the last four padded with 55 to seven.
        QTest::newRow("several pids beyond a frame: byte count, numbered lines, padding")
            << found << QByteArray("01 0C 0D 0B 0F")
            << QByteArray("01 0C 0D 0B 0F\r00A\r0: 41 0C 1A F8 0D 3C \r1: 0B 28 0F 41 55 55 55 "
                          "\r\r>");
        QTest::newRow("several pids, the unknown one left out")
            << found << QByteArray("01 0C 42 0D")
            << QByteArray("01 0C 42 0D\r41 0C 1A F8 0D 3C \r\r>");
        QTest::newRow("several pids, none known")
            << found << QByteArray("01 42 43") << QByteArray("01 42 43\rNO DATA\r\r>");
        // Several PIDs in one request are answered only on CAN. On ISO 9141-2 the whole request is
        // NO DATA.
        QTest::newRow("several pids on K-line")
            << QList<QByteArray>{"ATSP3", "0100"} << QByteArray("01 0C 0D")
            << QByteArray("01 0C 0D\rNO DATA\r\r>");
        QTest::newRow("several pids in mode 21")
            << found << QByteArray("21 0C 0D") << QByteArray("21 0C 0D\rNO DATA\r\r>");
        // Protocol numbers run up to C, so D is refused.
        QTest::newRow("sp beyond C") << none << QByteArray("ATSPD") << QByteArray("ATSPD\r?\r\r>");
        QTest::newRow("voltage") << none << QByteArray("at rv") << QByteArray("at rv\r12.6V\r\r>");
        QTest::newRow("known setting")
            << none << QByteArray("AT ST 32") << QByteArray("AT ST 32\rOK\r\r>");
        QTest::newRow("unknown AT") << none << QByteArray("ATXYZ") << QByteArray("ATXYZ\r?\r\r>");
        // An empty line echoes only its CR and repeats the last request, here 010D rather than
        // 0100.
        QTest::newRow("bare CR repeats the last request")
            << QList<QByteArray>{"0100", "010D"} << QByteArray() << QByteArray("\r41 0D 3C \r\r>");
        QTest::newRow("bare CR with nothing to repeat")
            << none << QByteArray() << QByteArray("\r>");
        // One byte beyond kMaxLine: the whole line is still echoed, and the answer is "?".
        const QByteArray overlong(ElmInterpreter::kMaxLine + 1, '1');
        QTest::newRow("overlong line") << found << overlong << overlong + "\r?\r\r>";
    }
    void answersAsARealAdapter()
    {
        QFETCH(QList<QByteArray>, before);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, expected);
        ElmInterpreter elm;
        for (const QByteArray& c : before)
            ask(elm, c);
        QCOMPARE(ask(elm, command), expected);
    }

    // Each comma-separated item goes through parseQuirk, which returns an empty string on success
    // and an error text otherwise.
    void quirksChangeTheAnswersAsRealAdaptersDo_data()
    {
        QTest::addColumn<QString>("quirks");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("answer");
        // With headers on, the CAN ID 7E8 and the length byte 03 lead the line. With padding on,
        // the frame is filled to eight bytes with 00.
        QTest::newRow("headers and padding on CAN 11")
            << QStringLiteral("headers=1,padding=1") << QByteArray("010D")
            << QByteArray("010D\r7E8 03 41 0D 3C 00 00 00 00 \r\r>");
        QTest::newRow("no blanks")
            << QStringLiteral("spaces=0") << QByteArray("010D") << QByteArray("010D\r410D3C\r\r>");
        QTest::newRow("a refusing second unit")
            << QStringLiteral("negative=1") << QByteArray("010D")
            << QByteArray("010D\r41 0D 3C \r7F 01 12\r\r>");
        QTest::newRow("an unsupported PID")
            << QStringLiteral("unsupported=0D") << QByteArray("010D")
            << QByteArray("010D\rNO DATA\r\r>");
        QTest::newRow("NO DATA to the first of every one")
            << QStringLiteral("noDataEvery=1") << QByteArray("010D")
            << QByteArray("010D\rNO DATA\r\r>");
        QTest::newRow("the banner") << QStringLiteral("banner=ELM327 v2.1") << QByteArray("ATI")
                                    << QByteArray("ATI\rELM327 v2.1\r\r>");
    }
    void quirksChangeTheAnswersAsRealAdaptersDo()
    {
        QFETCH(QString, quirks);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, answer);
        ElmInterpreter elm;
        ElmInterpreter::Quirks q;
        for (const QString& item : quirks.split(QLatin1Char(',')))
            QCOMPARE(ElmInterpreter::parseQuirk(item.toStdString(), q), std::string());
        elm.setQuirks(q);
        // Without this, the first answer would also carry the SEARCHING... line of the protocol
        // search.
        ask(elm, "0100"); // the protocol search is over
        QCOMPARE(ask(elm, command), answer);
    }

    // The answer text is complete at once. searchingMs tells the caller how long to hold back the
    // lines after SEARCHING..., and only the request that searches carries it.
    void aSlowProtocolSearchHoldsBackTheLinesAfterItsSearching()
    {
        ElmInterpreter elm;
        ElmInterpreter::Quirks q;
        QCOMPARE(ElmInterpreter::parseQuirk("searchingMs=2500", q), std::string());
        elm.setQuirks(q);
        const ElmInterpreter::Reply first = elm.handle("0100", pinnedReadings());
        QVERIFY(QByteArray::fromStdString(first.answer).startsWith("SEARCHING...\r41 00 "));
        QCOMPARE(first.searchingMs, 2500);
        QCOMPARE(elm.handle("010C", pinnedReadings()).searchingMs, 0); // the protocol is found
    }

    // In session text each line is "key: value", and "|" separates the lines of one answer. A line
    // without a colon makes parse return an error.
    void aRecordedSessionAnswersAsItsAdapterDidThenAsEver()
    {
        AdapterSession session;
        QCOMPARE(session.parse("# from a bug report\nbanner: ELM327 v2.1\n"
                               "probe: SEARCHING...|410098180013\nvoltage: 13.3V\n"
                               "0C: 410C0BDC\n0C: 41 0C 000|7F 01 12\nexpect: polling\n"),
                 std::string());
        QVERIFY(!AdapterSession().parse("banner ELM327\n").empty());
        ElmInterpreter elm;
        // Session answers for the same PID are used up in order, one per request. sessionFinished
        // turns true once the last recorded answer has gone out.
        elm.setSession(std::move(session));
        QCOMPARE(ask(elm, "ATZ"), QByteArray("ATZ\r\r\rELM327 v2.1\r\r>"));
        QCOMPARE(ask(elm, "01 00 1"), QByteArray("01 00 1\rSEARCHING...\r410098180013\r\r>"));
        QCOMPARE(ask(elm, "at rv"), QByteArray("at rv\r13.3V\r\r>"));
        QVERIFY(!elm.sessionFinished());
        QCOMPARE(ask(elm, "01 0C"), QByteArray("01 0C\r410C0BDC\r\r>"));
        QCOMPARE(ask(elm, "01 0C"), QByteArray("01 0C\r41 0C 000\r7F 01 12\r\r>"));
        QVERIFY(elm.sessionFinished());
        // The probe again and again; the PIDs from the readings once their answers are used.
        QCOMPARE(ask(elm, "0100"), QByteArray("0100\rSEARCHING...\r410098180013\r\r>"));
        QCOMPARE(ask(elm, "010C"), QByteArray("010C\r41 0C 1A F8 \r\r>"));
    }

    // searchesAgain marks faults after which the adapter has lost the protocol, so the next
    // request searches again.
    void faultsReplaceTheNextAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("searchesAgain");
        QTest::newRow("nodata") << "nodata" << QByteArray("NO DATA\r\r>") << false;
        QTest::newRow("unable") << "unable" << QByteArray("UNABLE TO CONNECT\r\r>") << true;
        QTest::newRow("businit") << "businit" << QByteArray("BUS INIT: ...ERROR\r\r>") << true;
        QTest::newRow("stopped") << "stopped" << QByteArray("STOPPED\r\r>") << true;
        QTest::newRow("question") << "question" << QByteArray("?\r\r>") << false;
        // Silence sends nothing after the echo, not even the prompt.
        QTest::newRow("silence") << "silence" << QByteArray() << false;
    }
    void faultsReplaceTheNextAnswers()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, answer);
        QFETCH(bool, searchesAgain);
        ElmInterpreter elm;
        ask(elm, "0100");
        const auto fault = ElmInterpreter::faultFromName(name.toStdString());
        QVERIFY(fault);
        // A count of 2 replaces the next two OBD answers. AT commands neither take a fault nor use
        // up the count.
        elm.addFault(*fault, 2);

        QCOMPARE(ask(elm, "ATI"), QByteArray("ATI\rELM327 v1.5\r\r>")); // AT commands pass
        QCOMPARE(ask(elm, "010C"), "010C\r" + answer);
        // The second request gets the second fault. For faults that lose the protocol, this
        // request first searches again.
        QCOMPARE(ask(elm, "010C"), "010C\r" + (searchesAgain ? "SEARCHING...\r" + answer : answer));
        // Both faults are used up, so the real answer returns, searching first if the last fault
        // lost the protocol.
        QCOMPARE(ask(elm, "010C"),
                 QByteArray(searchesAgain ? "010C\rSEARCHING...\r41 0C 1A F8 \r\r>"
                                          : "010C\r41 0C 1A F8 \r\r>"));
    }

    void garbageAndSplitStillDeliverTheAnswer()
    {
        ElmInterpreter elm(false, 7);
        ask(elm, "0100");
        elm.addFault(ElmInterpreter::Fault::Garbage, 20);
        // Each garbage answer is noise followed by the intact answer. The noise holds no '>' that
        // could end a client's read early, and has at least one byte ≥ 0x80 and one control byte.
        for (int i = 0; i < 20; ++i) {
            const std::string answer = elm.handle("010C", pinnedReadings()).answer;
            const std::string normal = "41 0C 1A F8 \r\r>";
            QVERIFY(answer.size() > normal.size());
            QVERIFY(answer.ends_with(normal));
            const std::string noise = answer.substr(0, answer.size() - normal.size());
            QVERIFY(noise.find('>') == std::string::npos);
            QVERIFY(
                std::any_of(noise.begin(), noise.end(), [](char c) { return uchar(c) >= 0x80; }));
            QVERIFY(
                std::any_of(noise.begin(), noise.end(), [](char c) { return uchar(c) < 0x20; }));
        }
        elm.clearFaults();
        // Split leaves the answer bytes as they are and sets only the split flag. With a count of
        // 1, the next reply is whole again.
        elm.addFault(ElmInterpreter::Fault::Split, 1);
        const ElmInterpreter::Reply split = elm.handle("010C", pinnedReadings());
        QVERIFY(split.split);
        QCOMPARE(split.answer, std::string("41 0C 1A F8 \r\r>"));
        QVERIFY(!elm.handle("010C", pinnedReadings()).split);
    }

    void aSecondUnitAddsItsOwnLine()
    {
        ElmInterpreter elm(true);
        ask(elm, "0100");
        // The second unit adds its own line with 00 00 for rpm. An unsupported PID still gets only
        // NO DATA.
        QCOMPARE(ask(elm, "01 0C 1"), QByteArray("01 0C 1\r41 0C 1A F8 \r41 0C 00 00 \r\r>"));
        QCOMPARE(ask(elm, "0142"), QByteArray("0142\rNO DATA\r\r>"));
        QCOMPARE(ask(elm, "01 0C 0D"),
                 QByteArray("01 0C 0D\r41 0C 1A F8 0D 3C \r41 0C 00 00 0D 3C \r\r>"));
    }

    void theCarsProtocolIsWhatTheAutomaticSearchFinds()
    {
        ElmInterpreter elm;
        // Protocol 4 is not CAN, so the automatic search reports A4 and requests with several PIDs
        // get NO DATA, while single PIDs still answer.
        elm.setCarProtocol(4);
        QCOMPARE(ask(elm, "AT DPN"), QByteArray("AT DPN\rA4\r\r>"));
        QCOMPARE(ask(elm, "AT DP"), QByteArray("AT DP\rAUTO, ISO 14230-4 (KWP 5BAUD)\r\r>"));
        ask(elm, "0100");
        QCOMPARE(ask(elm, "01 0C 0D"), QByteArray("01 0C 0D\rNO DATA\r\r>"));
        QCOMPARE(ask(elm, "01 0C"), QByteArray("01 0C\r41 0C 1A F8 \r\r>"));
    }

    // --- the driving scenario ---------------------------------------------------------

    void theDriveLoopStaysPlausible()
    {
        // Samples every half second from engine start over two full loops for each seed, checking
        // ranges, jumps and warm-up.
        for (std::uint32_t seed : {1u, 2u, 99u}) {
            const DriveScenario drive(DriveScenario::Kind::Drive, seed);
            double topSpeed = 0;
            double highwayRpm = 0;
            double lastCoolant = -100;
            Readings previous = drive.at(DriveScenario::kEngineStartSeconds);
            for (double t = DriveScenario::kEngineStartSeconds; t < 2 * DriveScenario::kLoopSeconds;
                 t += 0.5) {
                const Readings r = drive.at(t);
                const QString at = QStringLiteral("seed %1 at %2 s").arg(seed).arg(t);
                QVERIFY2(r.rpm >= 750 && r.rpm <= 3200, qPrintable(at));
                QVERIFY2(r.speedKmh >= 0 && r.speedKmh <= 112, qPrintable(at));
                QVERIFY2(r.mapKpa >= 30 && r.mapKpa <= 100, qPrintable(at));
                QVERIFY2(r.mafGs >= 2 && r.mafGs <= 60, qPrintable(at));
                QVERIFY2(r.intakeC >= 20 && r.intakeC <= 35, qPrintable(at));
                QVERIFY2(r.volts >= 13.8 && r.volts <= 14.3, qPrintable(at));
                // Warming up, then swinging around the thermostat's set point.
                QVERIFY2(r.coolantC <= 92 && r.coolantC > lastCoolant - 3.5, qPrintable(at));
                // Half a second apart, nothing jumps further than a gear change.
                QVERIFY2(std::abs(r.speedKmh - previous.speedKmh) < 4, qPrintable(at));
                QVERIFY2(std::abs(r.rpm - previous.rpm) < 1000, qPrintable(at));
                // At a standstill the engine must idle within 40 rpm of 800.
                if (r.speedKmh == 0)
                    QVERIFY2(std::abs(r.rpm - 800) < 40, qPrintable(at)); // idling
                topSpeed = std::max(topSpeed, r.speedKmh);
                if (r.speedKmh > 100)
                    highwayRpm = std::max(highwayRpm, r.rpm);
                lastCoolant = std::max(lastCoolant, r.coolantC);
                previous = r;
            }
            QVERIFY(topSpeed > 100);
            // The highest rpm above 100 km/h must lie between 2600 and 3000.
            QVERIFY(highwayRpm > 2600 && highwayRpm < 3000);
            QVERIFY(lastCoolant > 80); // warmed up over ten minutes
        }
        // At t = 0 the engine is off: no rpm, and the battery sits below the charging range
        // checked in the loop.
        const Readings off = DriveScenario(DriveScenario::Kind::Drive, 1).at(0);
        QCOMPARE(off.rpm, 0.0);
        QVERIFY(off.volts >= 12.3 && off.volts <= 12.5);
        const Readings idle = DriveScenario(DriveScenario::Kind::Idle, 1).at(200);
        QCOMPARE(idle.speedKmh, 0.0);
        QVERIFY(std::abs(idle.rpm - 800) < 40);
    }

    void theSeedDecidesTheVariationAndPinsOverrideIt()
    {
        // a is not const because pin changes it. b, with the same seed, is the unpinned reference.
        DriveScenario a(DriveScenario::Kind::Drive, 5);
        const DriveScenario b(DriveScenario::Kind::Drive, 5);
        const DriveScenario c(DriveScenario::Kind::Drive, 6);
        bool differs = false;
        for (double t = 10; t < 300; t += 7.3) {
            QCOMPARE(a.at(t).rpm, b.at(t).rpm);
            QCOMPARE(a.at(t).mafGs, b.at(t).mafGs);
            // Seed 6 must differ from seed 5 at one sampled time at least.
            differs = differs || a.at(t).rpm != c.at(t).rpm;
        }
        QVERIFY(differs);

        // pin returns an empty string on success. A pinned speed or voltage overrides the scenario
        // and leaves rpm as b has it.
        QCOMPARE(a.pin("speed", "60"), std::string());
        QCOMPARE(a.pin("volts", "12.6"), std::string());
        QCOMPARE(a.at(170).speedKmh, 60.0);
        QCOMPARE(a.at(170).volts, 12.6);
        QCOMPARE(a.at(170).rpm, b.at(170).rpm);
        // "auto" releases the pin, so speed follows the scenario again.
        QCOMPARE(a.pin("speed", "auto"), std::string());
        QCOMPARE(a.at(170).speedKmh, b.at(170).speedKmh);
        // An unknown name, an out-of-range value and an unparsable number each return an error
        // text.
        QVERIFY(!a.pin("boost", "1").empty());
        QVERIFY(!a.pin("speed", "256").empty());
        QVERIFY(!a.pin("rpm", "12x").empty());
    }

    // --- the running program ----------------------------------------------------------

    void aReplayGivesEachRequestTheAnswerItsEchoBeginsWithAtItsRecordedTime()
    {
        TraceReplay replay;
        replay.parse(kTrace.toStdString());
        // Only the five lines with "St:" are answers. The event lines around them are not counted.
        QCOMPARE(replay.size(), std::size_t(5));
        struct Step
        {
            const char* request;
            const char* echo;
            const char* answer;
            qint64 ms;
            bool polling;
        };
        // The recorded counter wraps after 4294967290, so later times are taken past 2^32: 25
        // becomes 4294967296 + 25.
        const Step steps[] = {
            {"atz", "atz\r", "ELM327 v1.5\r\r>", 40, false},
            // The recorded "AT DP" was never asked for this time: passed over.
            {"01 0C", "01 0C\r", "41 0C 1A F8 \r\r>", 4294967290, true},
            {"01 0D", "01 0D\r", "41 0D 3C \r\r>", 4294967296 + 25, true},
            // No answer begins with this request: the next one, as recorded.
            {"01 0C", "", "41 0C 1B 00 \r\r>", 4294967296 + 61, true},
        };
        for (const Step& step : steps) {
            // The search goes forward from the last answer given. Recorded answers it skips over
            // are never offered again.
            const std::optional<TraceReplay::Answer> answer = replay.answer(step.request);
            QVERIFY2(answer.has_value(), step.request);
            QCOMPARE(QByteArray::fromStdString(answer->echo), QByteArray(step.echo));
            QCOMPARE(QByteArray::fromStdString(answer->answer), QByteArray(step.answer));
            QCOMPARE(qint64(answer->ms), step.ms);
            // polling is false for the atz answer and true for the mode 01 answers.
            QCOMPARE(answer->polling, step.polling);
        }
        QVERIFY(replay.finished());
        // Once all answers are given, the replay is finished and every request gets nothing.
        QVERIFY(!replay.answer("01 0C").has_value());
    }

    void theSimulatorReplaysATraceAndSaysWhenItIsOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("121226_205500.tst"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kTrace);
        file.close();
        SimulatorRun sim;
        const QString error = sim.start({"--replay", path, "--fast"});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(sim.exchange("atz\r"), QByteArray("atz\rELM327 v1.5\r\r>"));
        QCOMPARE(sim.exchange("01 0C\r"), QByteArray("01 0C\r41 0C 1A F8 \r\r>"));
        QCOMPARE(sim.exchange("01 0D\r"), QByteArray("01 0D\r41 0D 3C \r\r>"));
        // The trace recorded this answer with echo off, so it comes back without the echo of the
        // request.
        QCOMPARE(sim.exchange("01 0C\r"), QByteArray("41 0C 1B 00 \r\r>"));
        sim.send("01 0C\r");
        // A request after the last recorded answer makes elmsim announce END on stdout.
        QCOMPARE(sim.nextLine(), QStringLiteral("END"));
    }

    void aReplayWithoutAReadableTraceIsRefused_data()
    {
        // An empty row writes no file. Both a missing file and a file without answers must end
        // elmsim with code 2 and a "--replay: " message on stderr.
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("no answers") << QByteArray("0:\xD1\xF2\xE0\xF0\xF2\r\n");
    }
    void aReplayWithoutAReadableTraceIsRefused()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("drive.tst"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QProcess process;
        process.start(simulatorPath(), {"--replay", path});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("--replay: "));
    }

    void theProgramTalksOverItsPseudoTerminal()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("obd"));
        SimulatorRun sim;
        // The client opens the device through the link, and --log-requests makes elmsim print "REQ
        // " and the request for each command.
        const QString error =
            sim.start({"--fixed", "rpm=1726,speed=60", "--link", link, "--log-requests"}, link);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(QFileInfo(link).symLinkTarget(), sim.devicePath);

        const QList<std::pair<QByteArray, QByteArray>> exchanges = {
            {"atz\r", "atz\r\r\rELM327 v1.5\r\r>"},
            {"AT SP 6\r", "AT SP 6\rOK\r\r>"},
            {"01 0C 1\r", "01 0C 1\rSEARCHING...\r41 0C 1A F8 \r\r>"},
            {"\n21 0D\r", "21 0D\r61 0D 3C \r\r>"}, // a stray LF is ignored
            {"ATE0\r", "ATE0\rOK\r\r>"},
            {"010c\r", "41 0C 1A F8 \r\r>"},
        };
        QStringList sent;
        for (const auto& [command, expected] : exchanges) {
            QCOMPARE(sim.exchange(command), expected);
            // CR and LF are stripped, so the row with the stray LF is logged as "21 0D".
            sent << QString::fromLatin1(command).remove('\r').remove('\n');
        }
        QStringList requests;
        // Collects at most as many lines as were sent. A timed-out empty line stops the loop
        // early.
        while (requests.size() < sent.size()) {
            const QString line = sim.nextLine();
            if (line.isEmpty())
                break;
            requests << line;
        }
        for (QString& s : sent)
            s.prepend(QStringLiteral("REQ "));
        QCOMPARE(requests, sent);

        // End of stdin leaves the adapter running; SIGTERM ends it and takes the link away.
        sim.process().closeWriteChannel();
        QTest::qWait(100);
        // Echo is still off from ATE0, so only the answer arrives.
        QCOMPARE(sim.exchange("ATI\r"), QByteArray("ELM327 v1.5\r\r>"));
        sim.process().terminate();
        QVERIFY(sim.process().waitForFinished(3000));
        QCOMPARE(sim.process().exitCode(), 0);
        // Both checks are needed: exists follows the link, so a dangling link would slip past it
        // alone.
        QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    }

    void aSecondUnitAnswersOnTheWireToo()
    {
        SimulatorRun sim;
        // --second-ecu puts the second unit's line on the wire as well.
        const QString error = sim.start({"--second-ecu", "--fixed", "rpm=1726"});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(sim.exchange("01 0C 1\r"),
                 QByteArray("01 0C 1\rSEARCHING...\r41 0C 1A F8 \r41 0C 00 00 \r\r>"));
    }

    void stdinCommandsSteerTheAnswers()
    {
        SimulatorRun sim;
        const QString error = sim.start({"--scenario", "idle"});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The protocol search is done here, so the compared answers have no SEARCHING... line.
        sim.exchange("0100\r");

        QCOMPARE(sim.control("set rpm 3000"), QStringLiteral("OK set rpm 3000"));
        // 3000 rpm × 4 = 12000 = 0x2EE0.
        QCOMPARE(sim.exchange("010C\r"), QByteArray("010C\r41 0C 2E E0 \r\r>"));
        QCOMPARE(sim.control("set volts 12.6"), QStringLiteral("OK set volts 12.6"));
        QCOMPARE(sim.exchange("ATRV\r"), QByteArray("ATRV\r12.6V\r\r>"));

        // The acknowledgement names the count, 1 when none is given. After one NO DATA the real
        // answer returns.
        QCOMPARE(sim.control("fault nodata"), QStringLiteral("OK fault nodata 1"));
        QCOMPARE(sim.exchange("010C\r"), QByteArray("010C\rNO DATA\r\r>"));
        QCOMPARE(sim.exchange("010C\r"), QByteArray("010C\r41 0C 2E E0 \r\r>"));

        // Split: the same bytes, spread over several writes a few ms apart.
        QCOMPARE(sim.control("fault split"), QStringLiteral("OK fault split 1"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(sim.exchange("010C\r"), QByteArray("010C\r41 0C 2E E0 \r\r>"));
        // The split writes are spaced out, so the whole exchange takes at least 12 ms.
        QVERIFY(timer.elapsed() >= 12);

        QCOMPARE(sim.control("fault silence"), QStringLiteral("OK fault silence 1"));
        sim.send("010C\r");
        // With silence only the echo arrives within 300 ms. The next command is answered normally
        // again.
        QCOMPARE(sim.readUntil(">", 300), QByteArray("010C\r"));
        QCOMPARE(sim.exchange("ATI\r"), QByteArray("ATI\rELM327 v1.5\r\r>"));

        QCOMPARE(sim.control("latency 150"), QStringLiteral("OK latency 150"));
        timer.restart();
        QCOMPARE(sim.exchange("ATI\r"), QByteArray("ATI\rELM327 v1.5\r\r>"));
        // A 150 ms latency delays the answer. 145 leaves a little tolerance for the timer.
        QVERIFY(timer.elapsed() >= 145);

        // Unknown values, fault names and commands are answered with ERR and the program keeps
        // running.
        QVERIFY(sim.control("set boost 1").startsWith(QStringLiteral("ERR ")));
        QVERIFY(sim.control("fault fire").startsWith(QStringLiteral("ERR ")));
        QVERIFY(sim.control("jump").startsWith(QStringLiteral("ERR ")));
        // quit ends elmsim with exit code 0.
        QCOMPARE(sim.control("quit"), QStringLiteral("OK quit"));
        QVERIFY(sim.process().waitForFinished(3000));
        QCOMPARE(sim.process().exitCode(), 0);
    }

    void aHangupTakesTheDeviceAwayAndBringsANewOne()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("obd"));
        SimulatorRun sim;
        const QString error = sim.start({"--link", link}, link);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(sim.exchange("ATE0\r"), QByteArray("ATE0\rOK\r\r>"));

        QCOMPARE(sim.control("hangup 300"), QStringLiteral("OK hangup 300"));
        // The link is removed as soon as the hangup starts.
        QVERIFY(!QFileInfo(link).isSymLink());
        // The client sees the line drop: end of data or a read error, never an answer.
        sim.send("ATI\r");
        sim.port().waitForReadyRead(200);
        QCOMPARE(sim.port().readAll(), QByteArray());

        // After the hangup, elmsim reports the new device as "PATH " followed by its path, and
        // mid(5) strips that prefix.
        const QString path = sim.nextLine();
        QVERIFY2(path.startsWith(QStringLiteral("PATH /dev/")), qPrintable(path));
        const QString device = path.mid(5);
        QCOMPARE(QFileInfo(link).symLinkTarget(), device);
        const QString reopen = sim.openDevice(link);
        QVERIFY2(reopen.isEmpty(), qPrintable(reopen));
        // A fresh power-up: echo is on again.
        QCOMPARE(sim.exchange("ATI\r"), QByteArray("ATI\rELM327 v1.5\r\r>"));
    }

    void aClientThatLeftLeavesNothingForTheNext()
    {
        SimulatorRun sim;
        const QString error = sim.start({});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        sim.port().close();
        // Plain descriptors: they neither read in the background nor clear anything on open.
        const QByteArray device = QFile::encodeName(sim.devicePath);
        // This client writes twenty requests and closes without reading their answers.
        const int leaving = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(leaving >= 0);
        const QByteArray requests = QByteArray("0100\r").repeated(20);
        QVERIFY(::write(leaving, requests.constData(), requests.size()) == requests.size());
        QTest::qWait(100);
        ::close(leaving);

        const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        QVERIFY(::write(fd, "ATI\r", 4) == 4);
        QByteArray received;
        // Polls up to 100 times at 10 ms, stopping at the first prompt.
        for (int i = 0; i < 100 && !received.endsWith('>'); ++i) {
            QTest::qWait(10);
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, n);
        }
        ::close(fd);
        // Only the ATI answer may arrive. Answers meant for the client that left must not reach
        // this one.
        QCOMPARE(received, QByteArray("ATI\rELM327 v1.5\r\r>"));
    }

    void baudPacingTakesTheWireTime()
    {
        SimulatorRun sim;
        const QString error = sim.start({"--baud", "9600"});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QElapsedTimer timer;
        timer.start();
        // 4 bytes in and 19 out at 9600 baud, 10 bits each: 24 ms on the wire.
        QCOMPARE(sim.exchange("ATI\r"), QByteArray("ATI\rELM327 v1.5\r\r>"));
        // 23 rather than 24 leaves room for the timer's rounding.
        QVERIFY2(timer.elapsed() >= 23, qPrintable(QString::number(timer.elapsed())));
    }

    void anyBytesFromTheClientAreSurvived()
    {
        SimulatorRun sim;
        const QString error = sim.start({});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A fixed seed makes the junk the same on every run.
        QRandomGenerator random(42);
        QByteArray junk;
        for (int i = 0; i < 4000; ++i)
            junk += char(random.bounded(256));
        junk += QByteArray(1000, 'A') + '\r'; // far past the line limit
        sim.send(junk);
        sim.send("\rATI\r");
        // The prompt must come right before the ATI echo, so the adapter has returned to a clean
        // line after the junk.
        const QByteArray tail = ">ATI\rELM327 v1.5\r\r>";
        QVERIFY(sim.readUntil(tail, 5000).endsWith(tail));
        // The junk must not have crashed or stopped the program.
        QCOMPARE(sim.process().state(), QProcess::Running);
    }
};

// Runs the tests with a QCoreApplication, which applicationDirPath and QProcess use.
QTEST_GUILESS_MAIN(TestElmsim)
#include "test_elmsim.moc"
