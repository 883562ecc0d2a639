// The built program as a black box: started as a process, offscreen, in a working and a
// runtime directory of its own.
#include "common/ErrorReporter.h"
#include "platform/Clock.h"
#include "support/SettingsFileBuilder.h"
#include "support/TraceFile.h"
#include "trip/TripLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// The program under test sits in the directory named by TACHORA_BUILD_DIR; initTestCase refuses to
// run if it is not there.
QString programPath()
{
    return qEnvironmentVariable("TACHORA_BUILD_DIR") + QStringLiteral("/tachora");
}

struct Instance
{
    QProcess process;

    // The environment is taken by value, so these inserts never reach the caller's copy. The
    // program runs offscreen, with its runtime directory redirected through TACHORA_RUNTIME_DIR.
    // Its stderr goes to the test's own stderr, while stdout stays readable through the process.
    void start(const QString& work, const QString& runtime, const QStringList& args,
               QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TACHORA_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(work);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(programPath(), args);
    }
};

// A port that is not there: the program starts idle, as without an adapter.
void writeSettings(const QString& dir)
{
    // With the builder's defaults, the settings name a port that does not exist, so the program
    // starts idle instead of opening a real serial port.
    QVERIFY(SettingsFileBuilder().writeTo(dir));
}

struct Outcome
{
    // This stays -1 when the program times out or crashes, so it cannot match any expected exit
    // code.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end without a display of any kind.
Outcome runHeadless(const QString& work, const QString& runtime, const QStringList& args)
{
    // The display variables and QT_QPA_PLATFORM are removed, so a command that needed a window
    // would find none. Stderr is not forwarded here, so it can be captured and compared byte for
    // byte.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("TACHORA_RUNTIME_DIR"), runtime);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work);
    process.start(programPath(), args);
    Outcome outcome;
    // The output is read only after the process ends, within a 20-second bound. A timeout or crash
    // returns the outcome with exitCode -1 and no output.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // "<missing>" lets a QCOMPARE tell a file that was never written from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A trip log with a trip today, 10 days and 40 days ago.
void writeTripLog(const QString& dir)
{
    // Three trips at 08:00, 40, 10 and 0 days before today. The export rows expect all three for
    // every trip, two for month and one for week, so week must leave out 10 days ago and month
    // must leave out 40.
    SystemClock clock;
    ErrorReporter errors;
    TripLog log(QDir(dir).filePath(TripLog::defaultFileName()), clock, errors);
    log.open();
    const QDate today = QDate::currentDate();
    QList<TripRecord> trips;
    for (const int daysAgo : {40, 10, 0}) {
        TripRecord r;
        r.startDate = today.addDays(-daysAgo);
        r.startTime = QTime(8, 0);
        r.distance = 12.5;
        trips << r;
    }
    QVERIFY(log.append(trips));
}

// Every exported CSV starts with these columns; the test checks only this prefix of the header.
const QByteArray kCsvHeader = "Id,StartDate,StartTime,TimeAll,TimeTraff,Distance (km),";

// kStart and kClosed are raw bytes that are compared with the first and last texts of a trace
// file.
const QByteArray kStart = ":\xD1\xF2\xE0\xF0\xF2";
const QByteArray kClosed = ":\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xE7\xE0\xEA\xF0\xFB\xF2\xE0";

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFile::exists(programPath()), qPrintable(programPath())); }

    void theCommandLineRunsWithoutADisplayAndSaysHowItWent_data()
    {
        // The columns are args, exit code, exact stdout, a prefix of stderr, and the number of
        // CRLF line ends in trips.csv. Exit 0 is a written export, 1 a file that exists or cannot
        // be written, and 2 a usage error that ends with the help hint.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<int>("rows"); // of the CSV file written, header included; -1: none

        const QString file = QStringLiteral("trips.csv");
        const QString existing = QStringLiteral("existing.csv");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QByteArray("tachora " TACHORA_VERSION "\n") << QByteArray()
                                 << -1;
        QTest::newRow("every trip")
            << QStringList{QStringLiteral("--export-csv"), file} << 0
            << QByteArray("3 trip(s) written to trips.csv\n") << QByteArray() << 4;
        QTest::newRow("the last week")
            << QStringList{QStringLiteral("--export-csv"), file, QStringLiteral("--period"),
                           QStringLiteral("week")}
            << 0 << QByteArray("1 trip(s) written to trips.csv\n") << QByteArray() << 2;
        QTest::newRow("the last month, options in another order")
            << QStringList{QStringLiteral("--period"), QStringLiteral("month"),
                           QStringLiteral("--export-csv"), file}
            << 0 << QByteArray("2 trip(s) written to trips.csv\n") << QByteArray() << 3;
        // existing.csv holds a user's line. Without --force, the export leaves it as it is and
        // exits with 1.
        QTest::newRow("an existing file is left alone")
            << QStringList{QStringLiteral("--export-csv"), existing} << 1 << QByteArray()
            << QByteArray("tachora: existing.csv exists already; --force replaces it\n") << -1;
        QTest::newRow("an existing file is replaced with --force")
            << QStringList{QStringLiteral("--export-csv"), existing, QStringLiteral("--force")} << 0
            << QByteArray("3 trip(s) written to existing.csv\n") << QByteArray() << -1;
        // Only the start of the message is given, because the system's reason for the failure
        // follows it.
        QTest::newRow("a directory that is not there")
            << QStringList{QStringLiteral("--export-csv"), QStringLiteral("no/such/dir/t.csv")} << 1
            << QByteArray() << QByteArray("tachora: no/such/dir/t.csv cannot be written: ") << -1;
        const QByteArray tryHelp = "\nTry \"tachora --help\".\n";
        QTest::newRow("a bad period")
            << QStringList{QStringLiteral("--export-csv"), file, QStringLiteral("--period"),
                           QStringLiteral("year")}
            << 2 << QByteArray()
            << "tachora: --period takes all, day, week or month, not \"year\"" + tryHelp << -1;
        QTest::newRow("an export without a file")
            << QStringList{QStringLiteral("--export-csv")} << 2 << QByteArray()
            << "tachora: --export-csv needs a value" + tryHelp << -1;
        // The export is a command of its own: anything it does not take is refused.
        QTest::newRow("an export with an unknown option")
            << QStringList{QStringLiteral("--export-csv"), file, QStringLiteral("--perod"),
                           QStringLiteral("week")}
            << 2 << QByteArray() << "tachora: unknown option --perod" + tryHelp << -1;
        QTest::newRow("an export with a word of its own")
            << QStringList{QStringLiteral("x"), QStringLiteral("--export-csv"), file} << 2
            << QByteArray() << "tachora: unexpected argument x" + tryHelp << -1;
        QTest::newRow("an export in a language the window does not speak")
            << QStringList{QStringLiteral("--lang"), QStringLiteral("de"),
                           QStringLiteral("--export-csv"), file}
            << 2 << QByteArray() << "tachora: --lang takes ru or en, not \"de\"" + tryHelp << -1;
        // --lang ru is accepted, but the export's report stays in English.
        QTest::newRow("an export in a language keeps its English")
            << QStringList{QStringLiteral("--lang"), QStringLiteral("ru"),
                           QStringLiteral("--export-csv"), file}
            << 0 << QByteArray("3 trip(s) written to trips.csv\n") << QByteArray() << 4;
        // Qt's own options go before `test` (as the Windows test under Wine passes them).
        QTest::newRow("test after Qt's options is the first argument")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                           QStringLiteral("test"), QStringLiteral("--export-csv"), file}
            << 2 << QByteArray()
            << "tachora: --export-csv runs without the window: it takes neither test nor "
               "--screenshot" +
                   tryHelp
            << -1;
    }
    void theCommandLineRunsWithoutADisplayAndSaysHowItWent()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(int, rows);

        // Every row gets a fresh log and a fresh existing.csv, and the log's bytes are saved
        // before the run so the test can show that the log is left unchanged.
        QTemporaryDir work, runtime;
        writeTripLog(work.path());
        const QString existing = work.filePath(QStringLiteral("existing.csv"));
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the user's own file\n");
        }
        const QByteArray log = fileBytes(work.filePath(QStringLiteral("Tachora.cds")));

        const Outcome outcome = runHeadless(work.path(), runtime.path(), args);
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(outcome.out, out);
        // The captured stderr must start with the expected text, and it must be empty exactly when
        // the expected text is empty.
        QVERIFY2(outcome.err.startsWith(err) && (err.isEmpty() == outcome.err.isEmpty()),
                 outcome.err.constData());
        const QByteArray csv = fileBytes(work.filePath(QStringLiteral("trips.csv")));
        // Only trips.csv is counted. Rows that write existing.csv say -1, because trips.csv must
        // then not exist at all.
        if (rows < 0) {
            QCOMPARE(csv, QByteArray("<missing>"));
        } else {
            QVERIFY(csv.startsWith(kCsvHeader));
            // The header line ends with CRLF as well, so four line ends mean three trips.
            QCOMPARE(csv.count("\r\n"), rows);
        }
        // existing.csv starts with the CSV header only when --force was passed; otherwise it still
        // holds the user's line.
        QCOMPARE(fileBytes(existing).startsWith(kCsvHeader),
                 args.contains(QStringLiteral("--force")));
        // The log is only read; no instance lock, no socket.
        QCOMPARE(fileBytes(work.filePath(QStringLiteral("Tachora.cds"))), log);
        // An empty runtime directory shows that a headless run leaves behind neither a lock nor a
        // socket.
        QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void helpAndTheReadmeListTheSameOptions()
    {
        QTemporaryDir work, runtime;
        const Outcome outcome =
            runHeadless(work.path(), runtime.path(), {QStringLiteral("--help")});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.err, QByteArray());
        // Each option, with the value it takes, must appear in the help text.
        for (const char* option :
             {"test", "--data-dir", "--lang ru|en", "--screenshot FILE", "--page N", "--size WxH",
              "--delay MS", "--export-csv FILE", "--period PERIOD", "all|day|week|month", "--force",
              "--version", "--help"})
            QVERIFY2(outcome.out.contains(option), option);
        QVERIFY(outcome.out.startsWith("usage: tachora "));

        // The README's command line section names the same options as --help.
        QFile readme(QStringLiteral(TACHORA_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        QString section = QString::fromUtf8(readme.readAll());
        // The README part between "## Command line" and the next second-level heading is used. It
        // must not be empty, or the set comparison below would pass with nothing to compare.
        section = section.section(QStringLiteral("## Command line"), 1, 1)
                      .section(QStringLiteral("\n## "), 0, 0);
        QVERIFY(!section.isEmpty());
        // Only names that start with two dashes are collected, so "test" is left out. Sets are
        // compared, so an option missing from either side fails the test.
        const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
        QSet<QString> inHelp, inReadme;
        for (const auto& m : option.globalMatch(QString::fromUtf8(outcome.out)))
            inHelp << m.captured();
        for (const auto& m : option.globalMatch(section))
            inReadme << m.captured();
        QCOMPARE(inReadme, inHelp);
    }

    // A front-end may start the program with arguments of its own: the window starts all the
    // same, with one line on stderr for what it set aside; only `test` as the very first
    // argument writes the trace.
    void argumentsThatAreNotOptionsAreSetAsideAndTheWindowStarts_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("warning"); // the one line on stderr; empty: none
        QTest::addColumn<bool>("trace");

        // Arguments are written as one string and split on blanks; SkipEmptyParts drops empty
        // pieces.
        const auto row = [](const char* name, const QString& args, const char* warning,
                            bool trace) {
            QTest::newRow(name) << args.split(u' ', Qt::SkipEmptyParts)
                                << QString::fromUtf8(warning) << trace;
        };
        row("test", QStringLiteral("test"), "", true);
        row("capital T", QStringLiteral("Test"), "tachora: ignored: unexpected argument Test",
            false);
        row("capitals", QStringLiteral("TEST"), "tachora: ignored: unexpected argument TEST",
            false);
        // The word x stands before test, so test is no longer first: both are set aside, and no
        // trace is written.
        row("test second", QStringLiteral("x test"),
            "tachora: ignored: unexpected argument x; test counts only as the first argument",
            false);
        row("test first, more after it", QStringLiteral("test -fullscreen 1"),
            "tachora: ignored: unknown option -fullscreen; unexpected argument 1", true);
        row("the export's options alone", QStringLiteral("--period day --force"),
            "tachora: ignored: --period goes with --export-csv; --force goes with --export-csv",
            false);
        row("a screenshot's option alone", QStringLiteral("--page 2"),
            "tachora: ignored: --page goes with --screenshot", false);
        // The bad language is set aside, and test behind --lang still writes the trace.
        row("a language the window does not speak", QStringLiteral("--lang de test"),
            "tachora: ignored: --lang takes ru or en, not \"de\"", true);
    }
    void argumentsThatAreNotOptionsAreSetAsideAndTheWindowStarts()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, warning);
        QFETCH(bool, trace);

        QTemporaryDir work, runtime;
        writeSettings(work.path());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TACHORA_RUNTIME_DIR"), runtime.path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(work.path());
        process.start(programPath(), args);
        QVERIFY(process.waitForStarted());
        // Running: it holds the instance lock and its host socket is there.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath(QStringLiteral("instance.lock"))),
                                 10000);
        QCOMPARE(process.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        const QStringList lines =
            QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        // Only lines containing "ignored" are compared, so other messages on stderr do not count.
        const QStringList ours = lines.filter(QStringLiteral("ignored"));
        QCOMPARE(ours, warning.isEmpty() ? QStringList() : QStringList{warning});
        // A trace file has the .tst extension; exactly one of them appears only when trace is
        // expected.
        QCOMPARE(QDir(work.path()).entryList({QStringLiteral("*.tst")}, QDir::Files).size(),
                 trace ? 1 : 0);
    }

    // With --screenshot, the program takes its shot and ends by itself, so it runs to its end like
    // a headless command.
    void theLanguageOptionMayStandBeforeTest()
    {
        QTemporaryDir work, runtime;
        writeSettings(work.path());
        const Outcome outcome =
            runHeadless(work.path(), runtime.path(),
                        {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                         QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("test"),
                         QStringLiteral("--screenshot"), QStringLiteral("shot.png")});
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY(QFileInfo(work.filePath(QStringLiteral("shot.png"))).size() > 0);
        // `test` still counts as the first argument: the trace is written.
        QCOMPARE(QDir(work.path()).entryList({QStringLiteral("*.tst")}, QDir::Files).size(), 1);
    }

    // An export must run beside an instance that holds the lock and has its log open, and the
    // instance must keep running afterwards.
    void anExportRunsBesideARunningInstanceAndWithoutALog()
    {
        QTemporaryDir work, runtime;
        writeSettings(work.path());
        writeTripLog(work.path());
        Instance running;
        running.start(work.path(), runtime.path(), {});
        QVERIFY(running.process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath(QStringLiteral("instance.lock"))),
                                 10000);
        QTest::qWait(300); // let it open its log

        const Outcome outcome = runHeadless(
            work.path(), runtime.path(), {QStringLiteral("--export-csv"), QStringLiteral("t.csv")});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, QByteArray("3 trip(s) written to t.csv\n"));
        QCOMPARE(fileBytes(work.filePath(QStringLiteral("t.csv"))).count("\r\n"), 4);
        QCOMPARE(running.process.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(running.process.processId()), SIGTERM);
        QVERIFY(running.process.waitForFinished(10000));

        // In a directory without a log, the export exits with 1, names the full path of the
        // missing log, and creates nothing there.
        QTemporaryDir empty;
        const Outcome none = runHeadless(empty.path(), runtime.path(),
                                         {QStringLiteral("--export-csv"), QStringLiteral("t.csv")});
        QCOMPARE(none.exitCode, 1);
        QCOMPARE(none.err, QStringLiteral("tachora: There is no trip log %1.\n")
                               .arg(QDir(empty.path()).filePath(QStringLiteral("Tachora.cds")))
                               .toLocal8Bit());
        QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void aSecondInstanceEndsAtOnceAndSigtermClosesTheFirstLikeAUser()
    {
        QTemporaryDir work1, work2, runtime;
        writeSettings(work1.path());
        writeSettings(work2.path());

        Instance first;
        first.start(work1.path(), runtime.path(), {QStringLiteral("test")});
        QVERIFY(first.process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath(QStringLiteral("instance.lock"))),
                                 10000);
        QTest::qWait(300); // let it finish its start-up

        // A second instance in the same runtime directory ends by itself with exit code 0. Its
        // trace holds only the start text, and the first instance keeps running.
        Instance second;
        QElapsedTimer timer;
        timer.start();
        second.start(work2.path(), runtime.path(), {QStringLiteral("test")});
        QVERIFY(second.process.waitForFinished(10000));
        qInfo("second instance ran for %lld ms in all (process start included)", timer.elapsed());
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);
        QCOMPARE(TraceFile::onlyOneIn(work2.path()).texts(), QList<QByteArray>{kStart});
        QCOMPARE(first.process.state(), QProcess::Running);

        ::kill(static_cast<pid_t>(first.process.processId()), SIGTERM);
        QVERIFY(first.process.waitForFinished(10000));
        QCOMPARE(first.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.process.exitCode(), 0);
        // After SIGTERM, the first instance's trace starts with the start text and ends with the
        // closing text, with at least those two texts.
        const QList<QByteArray> texts = TraceFile::onlyOneIn(work1.path()).texts();
        QVERIFY(texts.size() >= 2);
        QCOMPARE(texts.first(), kStart);
        QCOMPARE(texts.last(), kClosed);

        // With the first gone, a new start runs. Its trace's first line says the start-up
        // (and the signal handlers set before it) has come; a busy machine may take seconds.
        QTemporaryDir work3;
        writeSettings(work3.path());
        Instance third;
        third.start(work3.path(), runtime.path(), {QStringLiteral("test")});
        QVERIFY(third.process.waitForStarted());
        // The wait is up to 30 seconds for the first trace text. The program must then still be
        // running 1.5 seconds later, so that SIGINT, and not a start-up failure, is what ends it.
        QTRY_VERIFY_WITH_TIMEOUT(!TraceFile::onlyOneIn(work3.path()).texts().isEmpty(), 30000);
        QVERIFY(!third.process.waitForFinished(1500));
        ::kill(static_cast<pid_t>(third.process.processId()), SIGINT);
        QVERIFY(third.process.waitForFinished(10000));
        QCOMPARE(third.process.exitCode(), 0);
        QCOMPARE(TraceFile::onlyOneIn(work3.path()).texts().last(), kClosed);
    }

    // Every signal whose default action would end the program closes it as SIGTERM does (the
    // running trip saved, the trace's closing line written), or is ignored where that is the
    // convention (SIGXFSZ: a write past the file size limit fails instead).
    void everySignalThatWouldEndTheProgramClosesItLikeSigtermOrIsIgnored_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("closes");
        // These signals must each close the program normally, while SIGXFSZ and SIGPIPE must be
        // ignored.
        const QList<std::pair<const char*, int>> closing{
            {"SIGHUP", SIGHUP},       {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},
            {"SIGTERM", SIGTERM},     {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},
            {"SIGALRM", SIGALRM},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
            {"SIGXCPU", SIGXCPU},     {"SIGIO", SIGIO},         {"SIGPWR", SIGPWR},
            {"SIGSTKFLT", SIGSTKFLT}, {"SIGRTMIN", SIGRTMIN},   {"SIGRTMAX", SIGRTMAX}};
        for (const auto& [name, number] : closing)
            QTest::newRow(name) << number << true;
        QTest::newRow("SIGXFSZ") << int(SIGXFSZ) << false;
        QTest::newRow("SIGPIPE") << int(SIGPIPE) << false;
    }
    void everySignalThatWouldEndTheProgramClosesItLikeSigtermOrIsIgnored()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, closes);
        QTemporaryDir work, runtime;
        writeSettings(work.path());
        Instance program;
        program.start(work.path(), runtime.path(), {QStringLiteral("test")});
        QVERIFY(program.process.waitForStarted());
        // The handlers are set before the start-up, which takes the lock.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.filePath(QStringLiteral("instance.lock"))),
                                 10000);
        ::kill(static_cast<pid_t>(program.process.processId()), signalNumber);
        // An ignored signal must leave the program running for a second. SIGTERM then ends it, so
        // the trace's closing line is still checked.
        if (!closes) {
            QVERIFY(!program.process.waitForFinished(1000));
            ::kill(static_cast<pid_t>(program.process.processId()), SIGTERM);
        }
        QVERIFY(program.process.waitForFinished(10000));
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        QCOMPARE(TraceFile::onlyOneIn(work.path()).texts().last(), kClosed);
    }

    // The menu entry starts the program with --data-dir; from a shell it stays where it is.
    // The trace of the test mode shows where it works. (The settings are written beforehand:
    // the default ones name a real serial port.)
    void aMenuStartWorksInTheDataDirectoryAndAShellStartInTheCurrentOne()
    {
        QTemporaryDir home, work, runtime, out;
        // HOME points at a temporary directory and XDG_DATA_HOME is removed, so the data directory
        // is HOME/.local/share/tachora.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        const QString dataDir = home.filePath(QStringLiteral(".local/share/tachora"));
        QVERIFY(QDir().mkpath(dataDir));
        writeSettings(dataDir);
        writeSettings(work.path());
        const QStringList noFiles;

        Instance menu;
        menu.start(work.path(), runtime.path(),
                   {QStringLiteral("--data-dir"), QStringLiteral("test"),
                    QStringLiteral("--screenshot"), out.filePath(QStringLiteral("menu.png"))},
                   env);
        QVERIFY(menu.process.waitForFinished(20000));
        QCOMPARE(menu.process.exitCode(), 0);
        // With --data-dir, the trace is written in the data directory, and none appears in the
        // current one.
        QCOMPARE(TraceFile::onlyOneIn(dataDir).texts().value(0), kStart);
        QCOMPARE(QDir(work.path()).entryList({QStringLiteral("*.tst")}), noFiles);

        Instance shell;
        shell.start(work.path(), runtime.path(),
                    {QStringLiteral("test"), QStringLiteral("--screenshot"),
                     out.filePath(QStringLiteral("shell.png"))},
                    env);
        QVERIFY(shell.process.waitForFinished(20000));
        QCOMPARE(shell.process.exitCode(), 0);
        // Without the option, the trace is written in the current directory.
        QCOMPARE(TraceFile::onlyOneIn(work.path()).texts().value(0), kStart);

        // A data directory that cannot be made ends the start with the reason.
        QFile blocker(home.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // XDG_DATA_HOME now names a regular file, so no data directory can be made under it. The
        // start must exit with 1 and print the reason.
        env.insert(QStringLiteral("XDG_DATA_HOME"), blocker.fileName());
        // This run uses a bare QProcess rather than Instance, so the offscreen platform is set
        // here.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess failed;
        failed.setProcessEnvironment(env);
        failed.setWorkingDirectory(work.path());
        failed.start(programPath(), {QStringLiteral("--data-dir")});
        QVERIFY(failed.waitForFinished(20000));
        QCOMPARE(failed.exitCode(), 1);
        QVERIFY2(failed.readAllStandardError().contains("cannot create the data directory"),
                 "the reason is printed");
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
