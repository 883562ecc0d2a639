/*
 * Tests the trace log, a timestamped text file named after the clock's start time. Each test
 * builds a FakeClock and a TraceLog over a temporary directory, calls create(), writes lines made
 * by TraceLog's static text builders, and reads the file back byte for byte. Only create() makes
 * the file: it fails, and leaves the log disabled, when the directory is missing or a link of
 * another user stands at the name. Once the log is disabled, later writeLine calls write nothing.
 */
#include "platform/TraceLog.h"
#include "support/FakeClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestTraceLog : public QObject
{
    Q_OBJECT

    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

private Q_SLOTS:
    void theFileIsNamedAfterTheStartAndBeginsWithTheStartLine()
    {
        QTemporaryDir dir;
        FakeClock clock;
        TraceLog trace(clock, dir.path());
        QVERIFY(trace.create().ok());
        // The name comes from the FakeClock's start time and sits in the directory given to the
        // constructor. The file begins with one fixed start line stamped 0 ms and ending in CR LF.
        QCOMPARE(trace.fileName(), dir.filePath(QStringLiteral("091226_154512.tst")));
        QCOMPARE(readAll(trace.fileName()), QByteArray("0:\xD1\xF2\xE0\xF0\xF2\r\n"));
    }

    void linesCarryTheElapsedMillisecondsAcrossACounterWrap()
    {
        QTemporaryDir dir;
        FakeClock clock;
        clock.tick = 0xFFFFFF00u; // 256 ms before the 32-bit counter wraps
        TraceLog trace(clock, dir.path());
        QVERIFY(trace.create().ok());
        // Stamps count milliseconds since create(), so this line reads 100.
        clock.advance(100);
        trace.writeLine(TraceLog::portOpenedText());
        // The raw counter is now 0xFFFFFF00 + 500 = 2^32 + 244, so it has wrapped to 244. The
        // expected stamp of 500 shows that elapsed time is measured from the tick taken at
        // create(), across the wrap.
        clock.advance(400); // past the wrap
        // Answer lines have no colon after the stamp: stamp, " St:", the number passed, " :", then
        // the received bytes.
        trace.writeLine(TraceLog::answerText(1, QByteArray("atzELM327 v1.5>")));
        clock.advance(7);
        // The port change line carries the port name and the baud rate after a colon and a space,
        // separated by a comma.
        trace.writeLine(TraceLog::portChangedText(QStringLiteral("4"), 9600));
        // With no advance between them, these lines all share the stamp 507.
        trace.writeLine(TraceLog::portClosedText());
        trace.writeLine(TraceLog::sleepText());
        trace.writeLine(TraceLog::closedText());
        const QByteArray expected =
            QByteArray("0:\xD1\xF2\xE0\xF0\xF2\r\n") +
            "100:\xCF\xEE\xF0\xF2 \xEE\xF2\xEA\xF0\xFB\xF2\r\n" + "500 St:1 :atzELM327 v1.5>\r\n" +
            "507: \xCF\xEE\xF0\xF2: 4,9600\r\n" +
            "507:\xCF\xEE\xF0\xF2 \xE7\xE0\xEA\xF0\xFB\xF2\r\n" +
            "507:\xD3\xF5\xEE\xE4\xE8\xEC \xE2 \xF1\xEE\xED\r\n" +
            "507:\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xE7\xE0\xEA\xF0\xFB\xF2\xE0\r\n";
        QCOMPARE(readAll(trace.fileName()), expected);
    }

    void receivedBytesAreWrittenAsTheyCame()
    {
        QTemporaryDir dir;
        FakeClock clock;
        TraceLog trace(clock, dir.path());
        QVERIFY(trace.create().ok());
        // The bytes 0x80 and 0xFF must reach the file unchanged, not re-encoded as text.
        trace.writeLine(TraceLog::answerText(4, QByteArray("01 0C41 0C \x80\xFF >")));
        QVERIFY(readAll(trace.fileName()).endsWith("0 St:4 :01 0C41 0C \x80\xFF >\r\n"));
    }

    void aSecondCreateInTheSameSecondEmptiesTheFile()
    {
        QTemporaryDir dir;
        FakeClock clock;
        TraceLog first(clock, dir.path());
        QVERIFY(first.create().ok());
        first.writeLine(TraceLog::portOpenedText());
        // Both logs share a clock that has not moved, so both create the same name. The second
        // create() truncates the file, which leaves only its own start line and drops the line the
        // first log wrote.
        TraceLog second(clock, dir.path());
        QVERIFY(second.create().ok());
        QCOMPARE(readAll(first.fileName()), QByteArray("0:\xD1\xF2\xE0\xF0\xF2\r\n"));
    }

    // The name is predictable from the time: a link another user planted there is refused and
    // its target left alone.
    void aLinkOfAnotherUserAtTheTracesNameIsRefusedAndItsTargetLeftAlone()
    {
        // Only root can hand the link to another user with lchown, so the test is skipped
        // otherwise.
        if (::geteuid() != 0)
            QSKIP("needs root, to give the link to another user");
        QTemporaryDir dir;
        FakeClock clock;
        const QString victim = dir.filePath(QStringLiteral("victim"));
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        const QString name = dir.filePath(QStringLiteral("091226_154512.tst"));
        QVERIFY(QFile::link(victim, name));
        // lchown changes the owner of the link itself, not its target, to uid and gid 65534, which
        // differ from the root user running the test.
        QCOMPARE(::lchown(QFile::encodeName(name).constData(), 65534, 65534), 0);
        TraceLog trace(clock, dir.path());
        const Result<void> created = trace.create();
        QVERIFY(!created.ok());
        QVERIFY2(created.error().contains(QStringLiteral("symbolic link of another user")),
                 qPrintable(created.error()));
        // After the refusal the log is disabled, so the write below must not reach the victim
        // through the link.
        QCOMPARE(trace.isEnabled(), false);
        trace.writeLine(TraceLog::portOpenedText());
        QCOMPARE(readAll(victim), QByteArray("keep me"));
    }

    void withoutCreateNothingIsWritten()
    {
        QTemporaryDir dir;
        FakeClock clock;
        TraceLog trace(clock, dir.path());
        // Without create() the directory must stay empty: writeLine alone makes no file.
        trace.writeLine(TraceLog::portOpenedText());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    }

    void aFileThatCannotBeCreatedIsAnErrorButALostAppendIsNot()
    {
        QTemporaryDir dir;
        FakeClock clock;
        // The parent directory does not exist, so the file cannot be created there.
        TraceLog bad(clock, dir.filePath(QStringLiteral("missing/sub")));
        const Result<void> created = bad.create();
        QVERIFY(!created.ok());
        QVERIFY(created.error().startsWith(QStringLiteral("Cannot create the trace file ")));
        QCOMPARE(bad.isEnabled(), false);

        TraceLog trace(clock, dir.path());
        QVERIFY(trace.create().ok());
        // With the directory gone after a successful create(), the write below has no result to
        // check. The test passes as long as writeLine returns without failing the run.
        QDir(dir.path()).removeRecursively();
        trace.writeLine(TraceLog::portOpenedText()); // the directory is gone: ignored
    }
};

QTEST_GUILESS_MAIN(TestTraceLog)
#include "test_trace_log.moc"
