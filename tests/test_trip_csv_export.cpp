/*
 * Checks TripCsvExport from end to end. Trips are stored through a real TripLog, written out
 * either by the static write() or by an exporter started on its own thread, and the file is parsed
 * back by a strict local CSV reader and compared field by field. init() gives every test a fresh
 * temporary directory, error reporter and opened log. cleanup() destroys the log and fails the
 * test if any message was shown. A German default locale is set once before all tests, so a number
 * written with a decimal comma shows up as a failed comparison. The cases cover quoting, number
 * round trips, the optional cost column, period filtering, the overwrite rule, a full disk, a
 * concurrent writer, a missing or foreign log, and the threaded path.
 */
#include "common/ErrorReporter.h"
#include "support/FakeClock.h"
#include "support/SmallDisk.h"
#include "trip/TripCsvExport.h"
#include "trip/TripLog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// 2026-12-09, the fake clock's day.
const QDate kToday(2026, 12, 9);

// The header row an export without a fuel price must write, in column order. With a price, one
// more column, Cost, follows these.
const QStringList kHeader = {
    QStringLiteral("Id"),
    QStringLiteral("StartDate"),
    QStringLiteral("StartTime"),
    QStringLiteral("TimeAll"),
    QStringLiteral("TimeTraff"),
    QStringLiteral("Distance (km)"),
    QStringLiteral("Rashod (l)"),
    QStringLiteral("RashodTraff (l)"),
    QStringLiteral("FuelTank (l)"),
    QStringLiteral("MPG (l/100 km)"),
    QStringLiteral("MPG_Traff (l/100 km)"),
    QStringLiteral("AverageSpeed (km/h)"),
    QStringLiteral("MaxSpeed (km/h)"),
};

// RFC 4180 as a strict reader takes it: a row ends at CR LF, a field in quotes holds anything
// with its quotes doubled. A lone CR or LF outside quotes stays in the field, so that a writer
// that lets one through fails the comparison.
QList<QStringList> readCsv(const QByteArray& bytes)
{
    // Complete rows are collected here, and the row being built goes in only when its CR LF is
    // met.
    QList<QStringList> rows;
    QStringList row;
    QByteArray field;
    bool inQuotes = false;
    // Set when the current field opened with a quote. A second quote after the closing one is then
    // kept as text rather than opening a new quoted part.
    bool wasQuoted = false;
    // Ends the current field and adds it to the row. It runs at each comma outside quotes and at
    // each CR LF.
    const auto endField = [&] {
        row << QString::fromUtf8(field);
        field.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // One byte of lookahead, '\0' past the end, so the doubled-quote and CR LF checks fail on
        // the last byte instead of reading beyond it.
        const char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
        if (inQuotes) {
            // Inside quotes, two quotes stand for one literal quote, and the second one is
            // skipped.
            if (c == '"' && next == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                // A single quote inside quotes closes the quoted part. Later bytes up to the comma
                // still go into the same field.
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.isEmpty() && !wasQuoted) {
            // A quote opens a quoted part only as the field's first byte. A quote anywhere else
            // falls to the last branch and stays as text.
            inQuotes = wasQuoted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\r' && next == '\n') {
            // Only the CR LF pair ends a row. A lone CR or LF outside quotes reaches the last
            // branch and becomes part of the field.
            endField();
            rows << row;
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Bytes after the last CR LF, or a quote never closed, mean the writer did not end its last
    // row. The partial row is kept and a marker row is added, so no expected list can compare
    // equal.
    if (!field.isEmpty() || !row.isEmpty() || inQuotes) {
        endField();
        rows << row << QStringList{QStringLiteral("<row without CR LF>")};
    }
    return rows;
}

// A file that cannot be opened reads as a marker text rather than as empty bytes. It therefore
// never matches expected content, not even empty content.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A trip with every field set to fixed values. Only the start is chosen, so the period and order
// tests can tell rows apart by their StartDate column.
TripRecord trip(QDate date, QTime start)
{
    TripRecord r;
    r.startDate = date;
    r.startTime = start;
    r.timeAll = QTime(0, 30);
    r.timeTraffMs = 25 * 60000;
    r.distance = 20.5;
    r.rashod = 1.5;
    r.rashodTraff = 1.25;
    r.fuelTank = 40.0;
    r.mpg = 7.3;
    r.mpgTraff = 6.1;
    r.averageSpeed = 41.0;
    r.maxSpeed = 90.0;
    return r;
}

} // namespace

class TestTripCsvExport : public QObject
{
    Q_OBJECT

private:
    // Replaced in every init(), so each test writes its log and CSV files into an empty directory
    // that is deleted with the object.
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeClock m_clock;
    // Collects what TripLog shows to the user. cleanup() requires the list to be empty at the end
    // of each test.
    std::unique_ptr<ErrorReporter> m_errors;
    // Declared after m_errors, so it is destroyed first: the log holds a reference to the
    // reporter.
    std::unique_ptr<TripLog> m_log;

    QString logPath() const { return m_dir->filePath(TripLog::defaultFileName()); }
    QString target() const { return m_dir->filePath(QStringLiteral("trips.csv")); }

    // Exports every trip, using a default TripLogFilter, from the fixture's log file. By default
    // it refuses to write over an existing target.
    TripCsvExport::Result
    exportAll(const QString& to, TripCsvExport::Existing existing = TripCsvExport::Existing::Refuse)
    {
        return TripCsvExport::write(logPath(), TripLogFilter(), to, existing);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Numbers must not follow the locale: one with a decimal comma is the default here.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void init()
    {
        // A new directory per test: no log file or CSV target carries over from one test to the
        // next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_errors = std::make_unique<ErrorReporter>();
        m_log = std::make_unique<TripLog>(logPath(), m_clock, *m_errors);
        m_log->open();
    }

    void cleanup()
    {
        // Destroyed before the check, so the log has let go of its file and of m_errors by the
        // time the shown messages are compared.
        m_log.reset();
        QCOMPARE(m_errors->shownMessages(), QStringList());
    }

    // ---- the format

    void aFieldIsQuotedOnlyWhereItMustAndReadsBackAsWritten_data()
    {
        // text is what appendField gets, and written is the exact bytes it must produce. Only a
        // comma, quote, CR or LF forces quotes, and an empty text writes no bytes at all.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("plain") << QStringLiteral("12.5") << QByteArray("12.5");
        QTest::newRow("empty") << QString() << QByteArray("");
        QTest::newRow("comma") << QStringLiteral("a,b") << QByteArray("\"a,b\"");
        QTest::newRow("quotes doubled")
            << QStringLiteral("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
        // One quote becomes four bytes: the opening quote, the quote doubled, and the closing
        // quote.
        QTest::newRow("only a quote") << QStringLiteral("\"") << QByteArray("\"\"\"\"");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QByteArray("\"a\r\nb\"");
        QTest::newRow("lone LF") << QStringLiteral("a\nb") << QByteArray("\"a\nb\"");
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << QByteArray("\"a\rb\"");
        // Cyrillic text alone needs no quotes; the comma forces them, and the bytes must be plain
        // UTF-8 with no byte order mark.
        QTest::newRow("UTF-8, comma") << QStringLiteral("Расход, л") << QByteArray("\"Расход, л\"");
    }
    void aFieldIsQuotedOnlyWhereItMustAndReadsBackAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);

        QByteArray field;
        // Appended to an empty buffer, so the bytes compared are exactly one field's.
        TripCsvExport::appendField(field, text);
        QCOMPARE(field, written);

        // Between other fields, in two rows.
        QByteArray csv;
        // Two rows of three fields, with the text both first and last. This proves that a quoted
        // field at the start or end of a row, and the CR LF after it, read back correctly.
        for (int row = 0; row < 2; ++row) {
            TripCsvExport::appendField(csv, text);
            csv += ',';
            TripCsvExport::appendField(csv, QStringLiteral("x"));
            csv += ',';
            TripCsvExport::appendField(csv, text);
            csv += "\r\n";
        }
        const QStringList row{text, QStringLiteral("x"), text};
        QCOMPARE(readCsv(csv), (QList<QStringList>{row, row}));
    }

    void everyFieldOfATripReadsBackFromTheFileWithAPointWhateverTheLocale()
    {
        TripRecord full;
        full.startDate = QDate(2026, 12, 9);
        // A start with milliseconds (42 ms), which the StartTime column must keep.
        full.startTime = QTime(7, 5, 9, 42);
        full.timeAll = QTime(23, 59, 59, 999);
        full.timeTraffMs = 25 * 3600000LL + 1000; // a moving time past a day keeps its hours
        full.distance = 0.1 + 0.2;                // needs 17 digits to read back the same
        full.rashod = 1e-5;
        full.rashodTraff = 123456.789;
        full.fuelTank = 12.0;
        full.mpg = -0.5;
        full.mpgTraff = 7.333333333333333;
        full.averageSpeed = 41.25;
        full.maxSpeed = 131.0;
        const TripRecord empty; // every field emptied by edits
        // Both trips go in with one append call. records() then gives their ids for the expected
        // Id column.
        QVERIFY(m_log->append(QList<TripRecord>{full, empty}));
        const QList<TripLogEntry> entries = m_log->records();
        QCOMPARE(entries.size(), 2);

        const TripCsvExport::Result result = exportAll(target());
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.trips, 2);
        const QList<QStringList> rows = readCsv(fileBytes(target()));
        // The header plus two trips. The trip with no start comes after the dated one.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], kHeader);

        const QStringList& f = rows[1];
        QCOMPARE(f.size(), kHeader.size());
        // Id, date, and then the three times with milliseconds. The moving time of 25 h 1 s is
        // written as 25:00:01.000 and not wrapped past a day.
        QCOMPARE(f.mid(0, 5),
                 (QStringList{QString::number(entries[0].id), QStringLiteral("2026-12-09"),
                              QStringLiteral("07:05:09.042"), QStringLiteral("23:59:59.999"),
                              QStringLiteral("25:00:01.000")}));
        // A very small value is written in exponent form, 1e-05, with no locale decimal comma
        // despite the German default.
        QCOMPARE(f[6], QStringLiteral("1e-05"));
        // A whole number is written with no decimal part: 12, not 12.0.
        QCOMPARE(f[8], QStringLiteral("12"));
        // The eight number columns, Distance through MaxSpeed, in column order starting at index
        // 5.
        const std::optional<double> reals[] = {full.distance,     full.rashod,  full.rashodTraff,
                                               full.fuelTank,     full.mpg,     full.mpgTraff,
                                               full.averageSpeed, full.maxSpeed};
        for (int i = 0; i < 8; ++i) {
            bool ok = false;
            QCOMPARE(f[5 + i].toDouble(&ok), *reals[i]); // QString::toDouble: C locale
            // ok is checked separately, so a field that does not parse, such as one with a decimal
            // comma, fails with its text shown.
            QVERIFY2(ok, qPrintable(f[5 + i]));
        }

        // A trip whose fields are all empty still fills every column. It has its id and then
        // twelve empty fields, one for each remaining header entry.
        QStringList emptyRow(kHeader.size());
        emptyRow[0] = QString::number(entries[1].id);
        QCOMPARE(rows[2], emptyRow);
    }

    void aFuelPriceAddsACostColumnOfEachTripsFuelTimesThePrice()
    {
        TripRecord a = trip(kToday, QTime(8, 0));
        a.rashod = 2.345;
        TripRecord noFuel = trip(kToday, QTime(9, 0));
        // No fuel amount, so this trip's cost field must be empty and not 0.
        noFuel.rashod.reset();
        QVERIFY(m_log->append(QList<TripRecord>{a, noFuel}));

        // The fifth argument is the fuel price per litre. Giving it adds the Cost column after the
        // usual thirteen.
        const TripCsvExport::Result result = TripCsvExport::write(
            logPath(), TripLogFilter(), target(), TripCsvExport::Existing::Refuse, 52.3);
        QVERIFY2(result.ok, qPrintable(result.error));
        const QList<QStringList> rows = readCsv(fileBytes(target()));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], kHeader + QStringList{QStringLiteral("Cost")});
        // Newest first: the trip without fuel has an empty cost; 2.345 l x 52.3 = 122.6435.
        QCOMPARE(rows[1].size(), kHeader.size() + 1);
        QCOMPARE(rows[1].last(), QString());
        // 2.345 × 52.3 = 122.6435, written with two decimals.
        QCOMPARE(rows[2].last(), QStringLiteral("122.64"));
        // The columns before it are those of an export without a price.
        QVERIFY(exportAll(m_dir->filePath(QStringLiteral("plain.csv"))).ok);
        const QList<QStringList> plain = readCsv(fileBytes(m_dir->filePath("plain.csv")));
        QCOMPARE(plain[0], kHeader);
        // plain[2] is the same older trip as rows[2], so its columns must match the priced row up
        // to Cost.
        QCOMPARE(plain[2], rows[2].mid(0, kHeader.size()));
    }

    // ---- which trips

    void aPeriodExportsTheTripsThatStartInIt_data()
    {
        QTest::addColumn<TripLogFilter::Period>("period");
        QTest::addColumn<QStringList>("dates");

        // The expected StartDate texts, named by how many days before kToday each trip starts.
        const QString today = QStringLiteral("2026-12-09");
        const QString sixDaysAgo = QStringLiteral("2026-12-03");
        const QString sevenDaysAgo = QStringLiteral("2026-12-02");
        const QString twentyNineDaysAgo = QStringLiteral("2026-11-10");
        const QString thirtyDaysAgo = QStringLiteral("2026-11-09");
        QTest::newRow("all") << TripLogFilter::Period::All
                             << QStringList{today, sixDaysAgo, sevenDaysAgo, twentyNineDaysAgo,
                                            thirtyDaysAgo};
        QTest::newRow("day") << TripLogFilter::Period::Day << QStringList{today};
        // Week and month count calendar days back from the given day, that day included: 7 days
        // ago and 30 days ago fall outside.
        QTest::newRow("week: today and the 6 days before")
            << TripLogFilter::Period::Week << QStringList{today, sixDaysAgo};
        QTest::newRow("month: today and the 29 days before")
            << TripLogFilter::Period::Month
            << QStringList{today, sixDaysAgo, sevenDaysAgo, twentyNineDaysAgo};
    }
    void aPeriodExportsTheTripsThatStartInIt()
    {
        QFETCH(TripLogFilter::Period, period);
        QFETCH(QStringList, dates);

        QList<TripRecord> trips;
        // Inserted oldest first. The export must still list them newest first, the order of the
        // expected lists.
        for (const int daysAgo : {30, 29, 7, 6, 0})
            trips << trip(kToday.addDays(-daysAgo), QTime(8, 0));
        QVERIFY(m_log->append(trips));

        // The filter counts back from the kToday given here, not from the clock.
        const TripCsvExport::Result result = TripCsvExport::write(
            logPath(), TripLogFilter(period, kToday), target(), TripCsvExport::Existing::Refuse);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.trips, dates.size());
        QList<QStringList> rows = readCsv(fileBytes(target()));
        QCOMPARE(rows.takeFirst(), kHeader);
        QStringList exported;
        // Column 1 is StartDate. value() gives an empty string for a short row instead of failing
        // the test.
        for (const QStringList& row : rows)
            exported << row.value(1);
        QCOMPARE(exported, dates);
    }

    // ---- the file written

    void anExistingFileIsReplacedOnlyWhenAsked()
    {
        QVERIFY(m_log->append(trip(kToday, QTime(8, 0))));
        // A file of the user's own already stands at the target.
        QFile old(target());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the user's own file\n");
        old.close();

        // Refused: ok is false, refused is true, and the message names the path. The file's bytes
        // must be exactly as before.
        const TripCsvExport::Result refused = exportAll(target());
        QVERIFY(!refused.ok);
        QVERIFY(refused.refused);
        QCOMPARE(refused.error, target() + QStringLiteral(" exists already"));
        QCOMPARE(fileBytes(target()), QByteArray("the user's own file\n"));

        const TripCsvExport::Result replaced =
            exportAll(target(), TripCsvExport::Existing::Replace);
        QVERIFY2(replaced.ok, qPrintable(replaced.error));
        // With Replace the target now holds the header and the one trip.
        QCOMPARE(readCsv(fileBytes(target())).size(), 2);
        // Nothing left beside it: no temporary file.
        QCOMPARE(
            QDir(m_dir->path()).entryList({QStringLiteral("trips*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("trips.csv")});
    }

    void aFullDiskFailsTheExportAndLeavesNoFileOrTheOldOne()
    {
        // A small file system of its own, so the export can run out of space; the test is skipped
        // where it cannot be mounted.
        SmallDisk disk(m_dir->filePath(QStringLiteral("disk")));
        if (!disk.isMounted())
            QSKIP("no tmpfs can be mounted here (mounting needs root)");
        // About 2.5 MB of CSV, more than the 1 MiB disk holds.
        QList<TripRecord> trips;
        // 30000 trips, eight a day at 06:00 to 13:00, going back 3750 days from kToday.
        for (int i = 0; i < 30000; ++i)
            trips << trip(kToday.addDays(-i / 8), QTime(6 + i % 8, 0));
        QVERIFY(m_log->append(trips));

        const QString onDisk = disk.filePath(QStringLiteral("trips.csv"));
        // There is no target yet, so the failure comes from the write itself running out of space.
        // The error must carry the system's message.
        const TripCsvExport::Result full = exportAll(onDisk);
        QVERIFY(!full.ok);
        QVERIFY2(full.error.contains(QStringLiteral("No space left on device")),
                 qPrintable(full.error));
        // No partial CSV and no temporary file are left on the small disk.
        QCOMPARE(disk.entries(), QStringList());

        // Now an old file stands at the target. A Replace export that fails must leave it byte for
        // byte as it was.
        QFile old(onDisk);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old\n");
        old.close();
        QVERIFY(!exportAll(onDisk, TripCsvExport::Existing::Replace).ok);
        QCOMPARE(fileBytes(onDisk), QByteArray("old\n"));
        QCOMPARE(disk.entries(), QStringList{QStringLiteral("trips.csv")});
    }

    // ---- reading the log

    void aLogThatAnotherConnectionIsWritingIsReadAsCommitted()
    {
        QVERIFY(m_log->append(
            QList<TripRecord>{trip(kToday.addDays(-1), QTime(8, 0)), trip(kToday, QTime(8, 0))}));
        {
            // Another program in the middle of a write: it holds the write lock.
            QSqlDatabase writer =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            writer.setDatabaseName(logPath());
            QVERIFY(writer.open());
            QSqlQuery q(writer);
            // BEGIN IMMEDIATE takes SQLite's write lock at once. The row inserted below stays
            // uncommitted while the export runs.
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(
                q.exec(QStringLiteral("INSERT INTO MainTable (StartDate) VALUES ('2026-12-10')")));

            const TripCsvExport::Result result = exportAll(target());
            QVERIFY2(result.ok, qPrintable(result.error));
            // Only the two committed trips are exported. The uncommitted insert is not seen, and
            // the held lock does not make the export fail.
            QCOMPARE(result.trips, 2);

            // Rolled back, so the log holds its two trips again before the connection closes.
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            q.finish();
            writer.close();
        }
        // Removed only after the block has ended and the handle is gone, because Qt warns when a
        // named connection is removed while still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        // The log still takes trips: the export let go of it.
        QVERIFY(m_log->append(trip(kToday, QTime(9, 0))));
    }

    void aMissingOrForeignLogFailsAndIsLeftAsItIs_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("error");

        QTest::newRow("no log") << QByteArray() << QStringLiteral("There is no trip log");
        // 8192 bytes of 'x' carry no SQLite header, so the file cannot be opened as a database.
        QTest::newRow("not a database")
            << QByteArray(8192, 'x') << QStringLiteral("cannot be read: file is not a database");
    }
    void aMissingOrForeignLogFailsAndIsLeftAsItIs()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);

        // The fixture's log is closed first, so the file can be removed or replaced under it.
        m_log.reset();
        // The file is either removed now or was never created, since opening the log need not
        // create it.
        QVERIFY(QFile::remove(logPath()) || !QFile::exists(logPath()));
        if (!content.isEmpty()) {
            QFile f(logPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // The export must fail with the case's message and create no target.
        const TripCsvExport::Result result = exportAll(target());
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QVERIFY(!QFile::exists(target()));
        // Nothing is added beside the log: no CSV, no temporary file, and no new log where there
        // was none.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 content.isEmpty() ? QStringList() : QStringList{TripLog::defaultFileName()});
        // A foreign file is only read; its bytes stay exactly as written.
        if (!content.isEmpty())
            QCOMPARE(fileBytes(logPath()), content);
    }

    // ---- the window's way

    void aStartedExportRunsOnItsOwnThreadAndTellsWhenDone()
    {
        QVERIFY(m_log->append(trip(kToday, QTime(8, 0))));
        TripCsvExport exporter;
        QSignalSpy finished(&exporter, &TripCsvExport::finished);
        // start() returns at once with true while the export runs on its own thread.
        QVERIFY(
            exporter.start(logPath(), TripLogFilter(), target(), TripCsvExport::Existing::Refuse));
        QVERIFY(exporter.isRunning());
        // A second start while one is running is refused with false.
        QVERIFY(
            !exporter.start(logPath(), TripLogFilter(), target(), TripCsvExport::Existing::Refuse));
        // Waits up to ten seconds for the finished signal, after which result() holds the outcome.
        QVERIFY(finished.wait(10000));
        QVERIFY(!exporter.isRunning());
        QVERIFY2(exporter.result().ok, qPrintable(exporter.result().error));
        QCOMPARE(exporter.result().trips, 1);
        QCOMPARE(readCsv(fileBytes(target())).size(), 2);

        // Again, onto the file it made: refused this time.
        QVERIFY(
            exporter.start(logPath(), TripLogFilter(), target(), TripCsvExport::Existing::Refuse));
        // The same exporter can run again once it has finished. result() now reports the refusal,
        // because its own earlier file is in the way.
        QVERIFY(finished.wait(10000));
        QVERIFY(exporter.result().refused);
    }
};

// Expands to a main() that runs these tests without a GUI application object.
QTEST_GUILESS_MAIN(TestTripCsvExport)
#include "test_trip_csv_export.moc"
