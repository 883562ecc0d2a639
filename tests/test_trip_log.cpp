/*
 * Tests the trip log and the parts built on it. TripLog stores trips in an SQLite file. TripSaver
 * keeps trips in pending, checkpoint and fallback files while the log cannot take them.
 * TripLogModel and TripStatistics show, filter, page and edit the stored trips. init() gives each
 * test a fresh temporary directory, clock, reporter and an unopened log, and cleanup() fails on
 * any message left unacknowledged. RawFile opens a second SQLite connection on the same file to
 * inspect it, change it or hold its lock, and nextStart() opens the file as the program's next run
 * would. Many tests run two starts in a row to prove that recovery happens exactly once.
 */
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "support/AsUser.h"
#include "support/FakeClock.h"
#include "support/SmallDisk.h"
#include "trip/PendingTrips.h"
#include "trip/TripCheckpoint.h"
#include "trip/TripLog.h"
#include "trip/TripLogConversion.h"
#include "trip/TripLogModel.h"
#include "trip/TripLogReader.h"
#include "trip/TripSaver.h"
#include "trip/TripStatistics.h"
#include "trip/TripSummary.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// Lets TripRecord travel in QVariant, so QTest data columns and signal spies can carry it.
Q_DECLARE_METATYPE(TripRecord)

namespace {

// 2026-12-09, the fake clock's day.
const QDate kToday(2026, 12, 9);

// Spells out every field of a record, with '-' for an empty one. Doubles get 17 significant
// digits, so values that differ only in their last bits still print differently.
char* describe(const TripRecord& r)
{
    const auto real = [](const std::optional<double>& v) {
        return v ? QString::number(*v, 'g', 17) : QStringLiteral("-");
    };
    const auto time = [](const std::optional<QTime>& t) {
        return t ? t->toString(QStringLiteral("HH:mm:ss.zzz")) : QStringLiteral("-");
    };
    // %1 to %9 are filled by the first arg() call and %10 to %12 by the second.
    const QString text =
        QStringLiteral("{%1 %2 all %3 traff %4 ms dist %5 fuel %6/%7 tank %8 mpg %9/%10 "
                       "speed %11/%12}")
            .arg(r.startDate ? r.startDate->toString(Qt::ISODate) : QStringLiteral("-"),
                 time(r.startTime), time(r.timeAll),
                 r.timeTraffMs ? QString::number(*r.timeTraffMs) : QStringLiteral("-"),
                 real(r.distance), real(r.rashod), real(r.rashodTraff), real(r.fuelTank),
                 real(r.mpg))
            .arg(real(r.mpgTraff), real(r.averageSpeed), real(r.maxSpeed));
    // QTest frees the returned string with delete[], so it is allocated with qstrdup.
    return qstrdup(text.toUtf8().constData());
}

// A trip with fixed values for every field but its start and tank. The tank is optional, so a test
// can store a trip with that field empty.
TripRecord trip(QDate date, QTime time, std::optional<double> tank = 30.0)
{
    TripRecord r;
    r.startDate = date;
    r.startTime = time;
    r.timeAll = QTime(0, 40);
    r.timeTraffMs = 30 * 60 * 1000;
    r.distance = 20.0;
    r.rashod = 1.6;
    r.rashodTraff = 1.3;
    r.fuelTank = tank;
    r.mpg = 8.0;
    r.mpgTraff = 6.5;
    r.averageSpeed = 30.0;
    r.maxSpeed = 90.0;
    return r;
}

// Sets only the four fields the summary reads. Every other field stays empty.
TripRecord summaryTrip(std::optional<double> fuel, std::optional<double> distance,
                       std::optional<double> averageSpeed, std::optional<double> maxSpeed)
{
    TripRecord r;
    r.rashod = fuel;
    r.distance = distance;
    r.averageSpeed = averageSpeed;
    r.maxSpeed = maxSpeed;
    return r;
}

// A direct look into the file, beside the trip log's own connection.
class RawFile
{
public:
    // Each instance takes its own connection name, raw-1, raw-2 and so on, because Qt allows only
    // one live connection per name.
    explicit RawFile(const QString& path) : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // No test can go on without the file, so a failure to open it ends the whole run.
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
    }
    ~RawFile()
    {
        // Closed through a temporary handle that is gone before removeDatabase runs, so Qt does
        // not warn about a connection still in use.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // false keeps Qt from reopening the connection if it has been closed.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    // Runs a statement; the first column of every row it gives.
    QVariantList column(const QString& sql) const
    {
        QSqlQuery q(db());
        // A statement that fails ends the run, printing the SQL and SQLite's error text.
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        QVariantList values;
        while (q.next())
            values << q.value(0);
        return values;
    }
    QVariant value(const QString& sql) const
    {
        const QVariantList values = column(sql);
        return values.isEmpty() ? QVariant() : values.first();
    }

private:
    // An inline static, so it needs no definition outside the class. It is never reset, so names
    // stay unique across all tests of the run.
    static inline int s_count = 0;
    QString m_name;
};

// A missing or unreadable file reads as empty bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as a failure and ends the run, so no test works from a half-written file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The start of each record, newest first.
QList<QDateTime> starts(const QList<TripLogEntry>& entries)
{
    QList<QDateTime> list;
    // An empty date or time becomes an invalid QDate or QTime, so a record with a missing start
    // still gives one entry in the list.
    for (const TripLogEntry& e : entries)
        list << QDateTime(e.record.startDate.value_or(QDate()),
                          e.record.startTime.value_or(QTime()));
    return list;
}

// The ids of the model's rows, in their order.
QList<qint64> ids(const TripLogModel& model)
{
    QList<qint64> list;
    // idAt() maps a model row to its trip id, so two models can be compared by the trips they
    // list.
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.idAt(row);
    return list;
}

} // namespace

namespace QTest {
// QCOMPARE on two TripRecords prints both through describe() when they differ.
template <> char* toString(const TripRecord& r)
{
    return describe(r);
}
} // namespace QTest

class TestTripLog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeClock m_clock;
    std::unique_ptr<ErrorReporter> m_errors;
    std::unique_ptr<TripLog> m_log;

    // The log of the default file name inside this test's directory. Messages checked below name
    // it Tachora.cds.
    QString path() const { return m_dir->filePath(TripLog::defaultFileName()); }

    // A second log on the same file, as the next start of the program would open it.
    std::unique_ptr<TripLog> nextStart(ErrorReporter& errors)
    {
        // Uses the test's clock but the caller's reporter, so its messages are counted apart from
        // m_errors. It is opened at once.
        auto log = std::make_unique<TripLog>(path(), m_clock, errors);
        log->open();
        return log;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Reset to a new FakeClock each time, so a test that moves the clock leaves no trace in
        // the next.
        m_clock = FakeClock();
        m_errors = std::make_unique<ErrorReporter>();
        // Constructed but not opened. Tests that need an open log call open(), and some tests
        // check what opening itself does.
        m_log = std::make_unique<TripLog>(path(), m_clock, *m_errors);
    }

    void cleanup()
    {
        m_log.reset();
        QCOMPARE(m_errors->shownMessages(), QStringList());
    }

    // ---- the record of a trip

    void theFinishedTripBecomesOneRecord_data()
    {
        QTest::addColumn<qint64>("movingTimeMs");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("fuel");
        QTest::addColumn<double>("fuelMoving");
        QTest::addColumn<qint64>("timeTraffMs");
        QTest::addColumn<QTime>("timeAll");
        QTest::addColumn<double>("mpg");
        QTest::addColumn<double>("mpgTraff");

        // One hour in milliseconds.
        const qint64 h = 3600000;
        // 3 725 400 ms is 1 h 2 min 5.4 s, and the 0.4 s is dropped. Elapsed 2 h gives 02:00.
        // Consumption is 3.0 / 40 × 100 = 7.5 and 2.0 / 40 × 100 = 5.0.
        QTest::newRow("3 725 400 ms moving is 01:02:05, the 400 ms dropped")
            << qint64(3725400) << 2 * h << 40.0 << 3.0 << 2.0 << qint64(3725000) << QTime(2, 0)
            << 7.5 << 5.0;
        // The moving time keeps all 24 hours. Elapsed 24 h 5 s is stored as 00:00:05, because the
        // whole day cannot be kept in a time of day.
        QTest::newRow("24 h moving is kept whole") << 24 * h << 24 * h + 5000 << 40.0 << 3.0 << 2.0
                                                   << 24 * h << QTime(0, 0, 5) << 7.5 << 5.0;
        // 26 h − 1 ms becomes 26 h − 1000 ms, which is 25:59:59: every whole second stays and the
        // 999 ms go. Elapsed 26 h becomes 02:00.
        QTest::newRow("25 h 59 min 59.999 s moving keeps every whole second")
            << 26 * h - 1 << 26 * h << 40.0 << 3.0 << 2.0 << 26 * h - 1000 << QTime(2, 0) << 7.5
            << 5.0;
        QTest::newRow("25 h elapsed is stored as 01:00:00")
            << h << 25 * h << 40.0 << 3.0 << 2.0 << h << QTime(1, 0) << 7.5 << 5.0;
        // With no distance, both consumptions are 0 rather than a division by zero. Ten minutes of
        // elapsed time still give 00:10.
        QTest::newRow("fuel without distance has no consumption")
            << qint64(0) << 10 * 60000LL << 0.0 << 0.5 << 0.0 << qint64(0) << QTime(0, 10) << 0.0
            << 0.0;
    }
    void theFinishedTripBecomesOneRecord()
    {
        QFETCH(qint64, movingTimeMs);
        QFETCH(qint64, elapsedMs);
        QFETCH(double, distance);
        QFETCH(double, fuel);
        QFETCH(double, fuelMoving);
        QFETCH(qint64, timeTraffMs);
        QFETCH(QTime, timeAll);
        QFETCH(double, mpg);
        QFETCH(double, mpgTraff);

        TripTotals t;
        t.tripStart = QDateTime(kToday, QTime(7, 58, 3, 250));
        t.movingTimeMs = movingTimeMs;
        t.elapsedMs = elapsedMs;
        t.distance = distance;
        t.fuelUsed = fuel;
        t.fuelUsedMoving = fuelMoving;
        // A negative tank is passed through as it is.
        t.fuelInTank = -2.5; // not limited
        t.averageSpeed = 41.5;
        t.maxSpeed = 117;
        m_log->open();

        TripRecord expected;
        expected.startDate = kToday;
        expected.startTime = QTime(7, 58, 3, 250);
        expected.timeAll = timeAll;
        expected.timeTraffMs = timeTraffMs;
        expected.distance = distance;
        expected.rashod = fuel;
        expected.rashodTraff = fuelMoving;
        expected.fuelTank = -2.5;
        expected.mpg = mpg;
        expected.mpgTraff = mpgTraff;
        expected.averageSpeed = 41.5;
        expected.maxSpeed = 117.0;
        // Only the conversion is tested here. The expected record is built by hand from the totals
        // above.
        const TripRecord record = TripLogConversion::recordFromTotals(t);
        QCOMPARE(record, expected);

        // Stored and read back unchanged, however long the trip.
        QVERIFY(m_log->append(record));
        // The only trip in the log. value(0) gives an empty entry rather than crashing if nothing
        // was stored, and the comparison then fails.
        QCOMPARE(m_log->records().value(0).record, expected);
    }

    void theFileHoldsOneColumnPerFieldWithTextTimesAndNullForEmptyFields()
    {
        m_log->open();
        TripRecord r = trip(kToday, QTime(7, 58, 3, 250));
        r.timeAll = QTime(1, 0);
        r.timeTraffMs = 25 * 3600000LL;
        r.mpg.reset();
        QVERIFY(m_log->append(r));

        RawFile raw(path());
        // The schema number lives in SQLite's user_version.
        QCOMPARE(raw.value(QStringLiteral("PRAGMA user_version")).toInt(), TripLog::kSchemaVersion);
        QCOMPARE(raw.column(QStringLiteral("SELECT name FROM pragma_table_info('MainTable')")),
                 (QVariantList{"Id", "StartDate", "StartTime", "TimeAll", "TimeTraff", "Distance",
                               "Rashod", "RashodTraff", "FuelTank", "MPG", "MPG_Traff",
                               "AverageSpeed", "MaxSpeed"}));
        // WHERE key leaves out the index's auxiliary rowid column. desc 1 means both StartDate and
        // StartTime are indexed in descending order.
        QCOMPARE(raw.column(QStringLiteral(
                     "SELECT name || ' ' || desc FROM pragma_index_xinfo('MainTableIndex1') "
                     "WHERE key")),
                 (QVariantList{"StartDate 1", "StartTime 1"}));
        // Times are stored as text with milliseconds, and TimeTraff keeps 25 h as 25:00:00.000.
        // Distance is stored as REAL, and an empty MPG as NULL.
        QCOMPARE(raw.column(QStringLiteral(
                     "SELECT StartDate || '|' || StartTime || '|' || TimeAll || '|' || TimeTraff "
                     "|| '|' || typeof(Distance) || '|' || typeof(MPG) FROM MainTable")),
                 (QVariantList{"2026-12-09|07:58:03.250|01:00:00.000|25:00:00.000|real|null"}));
    }

    // ---- order, tank, opening

    void tripsAreListedNewestFirstWhateverTheirInsertOrder()
    {
        const QDate yesterday = kToday.addDays(-1);
        m_log->open();
        // Inserted out of order. The last trip starts 1 ms after the first, so they can be told
        // apart only by milliseconds.
        QVERIFY(m_log->append(trip(kToday, QTime(8, 0))));
        QVERIFY(m_log->append(trip(yesterday, QTime(23, 0))));
        QVERIFY(m_log->append(trip(kToday, QTime(17, 30))));
        QVERIFY(m_log->append(trip(kToday, QTime(8, 0, 0, 1))));

        QList<QDateTime> starts;
        for (const TripLogEntry& e : m_log->records())
            starts << QDateTime(*e.record.startDate, *e.record.startTime);
        // Sorted by start, newest first; 08:00:00.001 must come before 08:00.
        QCOMPARE(starts, (QList<QDateTime>{
                             QDateTime(kToday, QTime(17, 30)), QDateTime(kToday, QTime(8, 0, 0, 1)),
                             QDateTime(kToday, QTime(8, 0)), QDateTime(yesterday, QTime(23, 0))}));
    }

    void openingGivesTheNewestTripsTank_data()
    {
        // Trips as "date time tank" in insert order; "-" for an empty tank field.
        QTest::addColumn<QStringList>("trips");
        // The tank open() must report.
        QTest::addColumn<double>("tank");
        QTest::newRow("newest written last")
            << QStringList{"2026-12-08 09:00 31.5", "2026-12-09 07:10 28.25"} << 28.25;
        QTest::newRow("newest written first")
            << QStringList{"2026-12-09 07:10 28.25", "2026-12-08 09:00 31.5", "2026-11-30 18:00 12"}
            << 28.25;
        QTest::newRow("same day: the later start")
            << QStringList{"2026-12-09 18:00 14", "2026-12-09 07:10 28.25"} << 14.0;
        // When two trips start at the same moment, the one inserted later counts as newer.
        QTest::newRow("same start: the later trip")
            << QStringList{"2026-12-09 07:10 28.25", "2026-12-09 07:10 27"} << 27.0;
        // The newest trip's empty tank gives 0.0. There is no fallback to an older trip's 31.5.
        QTest::newRow("newest tank empty")
            << QStringList{"2026-12-08 09:00 31.5", "2026-12-09 07:10 -"} << 0.0;
        // A negative tank is reported as it is.
        QTest::newRow("negative tank") << QStringList{"2026-12-09 07:10 -3.5"} << -3.5;
        QTest::newRow("no trips") << QStringList{} << 0.0;
    }
    void openingGivesTheNewestTripsTank()
    {
        QFETCH(QStringList, trips);
        QFETCH(double, tank);
        m_log->open();
        for (const QString& t : trips) {
            // Each entry reads as date, time and tank, separated by spaces.
            const QStringList p = t.split(u' ');
            std::optional<double> fuel;
            // "-" leaves the tank empty. Any other text is read as the number of litres.
            if (p[2] != QLatin1String("-"))
                fuel = p[2].toDouble();
            QVERIFY(m_log->append(trip(QDate::fromString(p[0], Qt::ISODate),
                                       QTime::fromString(p[1], QStringLiteral("HH:mm")), fuel)));
        }
        // Opening the already open log again gives the same tank.
        QCOMPARE(m_log->open().tank, tank);
        ErrorReporter errors;
        // A new TripLog on the same file agrees, so the tank is read from the file and not
        // remembered from the appends.
        QCOMPARE(TripLog(path(), m_clock, errors).open().tank, tank);
    }

    void aMissingFileIsAnEmptyLogCreatedAtTheFirstTrip()
    {
        QSignalSpy changed(m_log.get(), &TripLog::changed);
        // A missing file opens as an empty log with tank 0 and is not created yet.
        QCOMPARE(m_log->open().tank, 0.0);
        QCOMPARE(m_log->records(), QList<TripLogEntry>());
        QVERIFY(!QFile::exists(path()));
        // Opening emits changed once.
        QCOMPARE(changed.size(), 1);

        QSignalSpy appended(m_log.get(), &TripLog::tripsAppended);
        QVERIFY(m_log->append(trip(kToday, QTime(9, 0), 44.0)));
        QVERIFY(QFile::exists(path()));
        // The first append creates the file and emits tripsAppended, but not changed.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(appended.size(), 1);
        ErrorReporter errors;
        // The next start finds the trip in the file that the append created.
        QCOMPARE(nextStart(errors)->records().size(), 1);
    }

    void aLogThatCouldNotBeOpenedIsTriedAgainAtTheNextTrip()
    {
        // Something that cannot be opened stands where the log should be (a directory here,
        // as root ignores permissions); once it is gone the next trip reaches the file.
        QVERIFY(QDir().mkpath(path()));
        // takesTrips carries the reason why the log cannot take trips.
        QVERIFY(!m_log->open().takesTrips.error().isEmpty());
        const Result<void> appended = m_log->append(trip(kToday, QTime(8, 0), 40.0));
        // The append fails and gives its reason.
        QVERIFY(!appended && !appended.error().isEmpty());
        // Told by the trip saver, which keeps the trip, not by the log.
        QCOMPARE(m_errors->reportCount(), 0);
        QVERIFY(QDir(path()).removeRecursively());
        // With the directory gone, the next append reaches and creates the file without another
        // open() call.
        QVERIFY(m_log->append(trip(kToday, QTime(9, 0), 44.0)));
        ErrorReporter errors;
        QCOMPARE(TripLog(path(), m_clock, errors).open().tank, 44.0);
    }

    void anEmptyFileIsAnEmptyLogNotADamagedOne()
    {
        // What a crash between creating the file and writing its first page leaves.
        writeFile(path(), {});
        // A file of zero bytes opens as an empty log with tank 0.
        QCOMPARE(m_log->open().tank, 0.0);
        QVERIFY(m_log->append(trip(kToday, QTime(9, 0), 44.0)));
        // No file has been set aside as damaged.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).filter(QStringLiteral("damaged")),
                 QStringList());
        ErrorReporter errors;
        QCOMPARE(TripLog(path(), m_clock, errors).open().tank, 44.0);
    }

    void reopeningReadsTheFileAgainWithoutTheTank()
    {
        m_log->open();
        QVERIFY(m_log->append(trip(kToday, QTime(9, 0), 44.0)));
        {
            ErrorReporter errors;
            auto other = nextStart(errors);
            // A second log on the file appends a trip the fixture's log has not read.
            QVERIFY(other->append(trip(kToday, QTime(10, 0), 41.0)));
        }
        QSignalSpy changed(m_log.get(), &TripLog::changed);
        // reopen() reads the file again, emits changed once, and sees the other log's trip.
        m_log->reopen();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_log->records().size(), 2);
        // The reopened log still takes trips.
        QVERIFY(m_log->append(trip(kToday, QTime(11, 0), 39.0)));
        QCOMPARE(m_log->records().size(), 3);
    }

    // ---- the schema

    void aLogOfSchemaOneIsUpgradedInPlaceWithItsTripsUntouched()
    {
        // Written by the program of schema 1 (tests/triplog_writer, 25 trips).
        const QString written = QFINDTESTDATA("data/triplog-v1.cds");
        // QFINDTESTDATA returns an empty string when the file is not found.
        QVERIFY(!written.isEmpty());
        QVERIFY(QFile::copy(written, path()));
        // The copy may carry the source's read-only mode, and the upgrade must write to the file.
        QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner));
        // Every field of every trip, with quote() keeping NULL, text and REAL apart. A new RawFile
        // for each call closes its connection again before the log opens the file.
        const auto rows = [this] {
            return RawFile(path()).column(
                QStringLiteral("SELECT quote(Id) || ',' || quote(StartDate) || ',' || "
                               "quote(StartTime) || ',' || quote(TimeAll) || ',' || "
                               "quote(TimeTraff) || ',' || quote(Distance) || ',' || quote(Rashod) "
                               "|| ',' || quote(RashodTraff) || ',' || quote(FuelTank) || ',' || "
                               "quote(MPG) || ',' || quote(MPG_Traff) || ',' || "
                               "quote(AverageSpeed) || ',' || quote(MaxSpeed) FROM MainTable "
                               "ORDER BY Id"));
        };
        const QVariantList before = rows();
        QCOMPARE(before.size(), 25);
        // The file is still at schema 1 before the log opens it.
        QCOMPARE(RawFile(path()).value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
        // Read as it is where it is not opened for writing (an export beside the program).
        QList<TripLogEntry> read;
        // The callback takes every entry and returns true for each.
        QVERIFY(TripLogReader::read(path(), {}, [&read](const TripLogEntry& e) {
            read << e;
            return true;
        }));
        QCOMPARE(read.size(), 25);

        // The newest trip, number 25, left 15 l in the tank.
        QCOMPARE(m_log->open().tank, 15.0);
        // Opening has raised user_version to the current schema.
        QCOMPARE(RawFile(path()).value(QStringLiteral("PRAGMA user_version")).toInt(),
                 TripLog::kSchemaVersion);
        // The upgrade left every stored trip field unchanged.
        QCOMPARE(rows(), before);
        // The upgraded log lists the same entries that the reader got from the old file.
        QCOMPARE(m_log->records(), read);
        // The fill-up table added by the upgrade starts out empty.
        QCOMPARE(m_log->fillUps(), QList<FillUp>());

        // The new table takes fill-ups, and the log goes on taking trips.
        FillUp fillUp;
        fillUp.time = QDateTime(QDate(2026, 1, 1), QTime(8, 5, 0, 120));
        fillUp.method = QStringLiteral("MAF");
        fillUp.factor = 1.0;
        fillUp.countFrom = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
        fillUp.carried = 0.75;
        // appendFillUp returns the new row's id.
        const Result<qint64> id = m_log->appendFillUp(fillUp);
        QVERIFY(id);
        // The id is copied in, so the comparison after the next start covers it too.
        fillUp.id = *id;
        QVERIFY(m_log->append(trip(kToday, QTime(9, 0))));
        // Closed so that nextStart() opens the upgraded file fresh.
        m_log->close();

        ErrorReporter errors;
        const auto again = nextStart(errors);
        QCOMPARE(again->fillUps(), QList<FillUp>{fillUp});
        QCOMPARE(again->records().size(), 26);
        // Trips 12 to 25 started at 08:00 or later: 14 of 1.5 l, and the one of today.
        QCOMPARE(again->fuelSince(fillUp.countFrom), 14 * 1.5 + 1.6);
        QCOMPARE(errors.reportCount(), 0);
    }

    void fillUpsAreKeptWithTheirEmptyFieldsNewestFirst()
    {
        m_log->open();
        // A log with no fill-ups has no latest one.
        QCOMPARE(m_log->latestFillUp(), std::nullopt);
        FillUp first;
        first.time = QDateTime(kToday, QTime(7, 0));
        first.method = QStringLiteral("MAP");
        // The factor and the method are stored as given.
        first.factor = 75;
        first.countFrom = first.time;
        // value() takes the new id. An error here would fail the test at this line.
        first.id = m_log->appendFillUp(first).value();
        // Copied from the first, so the fields neither one sets stay empty in both.
        FillUp second = first;
        second.time = QDateTime(kToday, QTime(18, 30, 5, 7));
        second.modelLitres = 41.25;
        second.countFrom = QDateTime(kToday, QTime(18, 2));
        second.carried = 3.5;
        second.id = m_log->appendFillUp(second).value();
        // Ids grow with each append.
        QVERIFY(first.id > 0 && second.id > first.id);
        // Listed newest first by time.
        QCOMPARE(m_log->fillUps(), (QList<FillUp>{second, first}));

        second.pumpLitres = 44.5;
        second.factor = 81;
        second.applied = true;
        // The update rewrites the stored row, including the fields that were empty before.
        QVERIFY(m_log->updateFillUp(second));
        // latestFillUp() now returns the updated second fill-up.
        QCOMPARE(m_log->latestFillUp(), std::optional<FillUp>(second));
        RawFile raw(path());
        // quote() shows the first fill-up's empty pump and model litres as NULL, and the second
        // one's as numbers.
        QCOMPARE(raw.column(QStringLiteral("SELECT quote(PumpLitres) || ' ' || quote(ModelLitres) "
                                           "FROM FillUps ORDER BY Id")),
                 (QVariantList{"NULL NULL", "44.5 41.25"}));
    }

    // ---- failures

    void aDamagedOrForeignFileIsKeptAsideAndAFreshLogStarts_data()
    {
        // Each case builds the file at the given path in its own way.
        QTest::addColumn<std::function<void(const QString&)>>("make");
        QTest::addColumn<QString>("problem");

        QTest::newRow("random bytes") << std::function<void(const QString&)>([](const QString& p) {
            // A fixed seed, so the bytes are the same in every run.
            QRandomGenerator random(4711);
            QByteArray bytes(8192, Qt::Uninitialized);
            for (char& c : bytes)
                c = char(random.bounded(256));
            writeFile(p, bytes);
        }) << QStringLiteral("damaged or not a database");
        QTest::newRow("a trip log cut short")
            << std::function<void(const QString&)>([](const QString& p) {
                   {
                       FakeClock clock;
                       ErrorReporter errors;
                       TripLog log(p, clock, errors);
                       log.open();
                       QList<TripRecord> many;
                       // 2000 trips, four a day at 06:00, 10:00, 14:00 and 18:00.
                       for (int i = 0; i < 2000; ++i)
                           many << trip(kToday.addDays(-i / 4), QTime(6 + i % 4 * 4, 0));
                       if (!log.append(many))
                           qFatal("no trips written");
                   }
                   QFile f(p);
                   // Half of the file is cut off.
                   if (!f.resize(f.size() / 2))
                       qFatal("cannot cut the file");
               })
            << QStringLiteral("damaged");
        // A valid SQLite file with no MainTable in it.
        QTest::newRow("a database of another program")
            << std::function<void(const QString&)>([](const QString& p) {
                   RawFile raw(p);
                   raw.column(QStringLiteral("CREATE TABLE Contacts (Name TEXT, Phone TEXT)"));
                   raw.column(QStringLiteral("INSERT INTO Contacts VALUES ('Ivan', '555')"));
               })
            << QStringLiteral("no trip table");
        QTest::newRow("a table of the same name with other columns")
            << std::function<void(const QString&)>([](const QString& p) {
                   RawFile raw(p);
                   raw.column(QStringLiteral("CREATE TABLE MainTable (Id INTEGER PRIMARY KEY, "
                                             "StartDate TEXT, Km REAL)"));
                   // user_version 1 makes the file claim schema 1, so it is refused because of its
                   // columns.
                   raw.column(QStringLiteral("PRAGMA user_version=1"));
               })
            << QStringLiteral("no column StartTime");
        QTest::newRow("a trip log of a later version")
            << std::function<void(const QString&)>([](const QString& p) {
                   {
                       FakeClock clock;
                       ErrorReporter errors;
                       TripLog log(p, clock, errors);
                       log.open();
                       QVERIFY(log.append(trip(kToday, QTime(9, 0))));
                   }
                   RawFile raw(p);
                   // The schema number is set one past the one this build knows.
                   raw.column(
                       QStringLiteral("PRAGMA user_version=%1").arg(TripLog::kSchemaVersion + 1));
               })
            << QStringLiteral("schema %1, expected %2")
                   .arg(TripLog::kSchemaVersion + 1)
                   .arg(TripLog::kSchemaVersion);
    }
    void aDamagedOrForeignFileIsKeptAsideAndAFreshLogStarts()
    {
        QFETCH(std::function<void(const QString&)>, make);
        QFETCH(QString, problem);
        make(path());
        // SQLite's write-ahead log and shared-memory files are removed, so only the main file's
        // bytes are checked and copied aside.
        QFile::remove(path() + QStringLiteral("-wal"));
        QFile::remove(path() + QStringLiteral("-shm"));
        // The bytes the copy set aside must keep.
        const QByteArray original = readAll(path());
        // A file kept aside earlier in the same second is not touched.
        const QString earlier = path() + QStringLiteral(".damaged-20261209-154512");
        // That name is taken, so the file set aside must get the suffix -2.
        writeFile(earlier, "kept before");

        // Opening sets the bad file aside and starts an empty log with tank 0.
        QCOMPARE(m_log->open().tank, 0.0);

        // Exactly one message reports the problem and where the file went.
        QCOMPARE(m_errors->reportCount(), 1);
        const QString message = m_errors->shownMessages().value(0);
        QVERIFY2(message.contains(problem), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Tachora.cds.damaged-20261209-154512-2")),
                 qPrintable(message));
        QCOMPARE(readAll(earlier), QByteArray("kept before"));
        // The copy set aside holds the original bytes unchanged.
        QCOMPARE(readAll(path() + QStringLiteral(".damaged-20261209-154512-2")), original);
        QCOMPARE(m_log->records(), QList<TripLogEntry>());

        // The fresh log at the old path takes trips, and a next start reads it without complaint.
        QVERIFY(m_log->append(trip(kToday, QTime(9, 0), 44.0)));
        ErrorReporter errors;
        QCOMPARE(TripLog(path(), m_clock, errors).open().tank, 44.0);
        QCOMPARE(errors.reportCount(), 0);
        // Acknowledged, so cleanup() finds nothing left shown.
        m_errors->acknowledge(message);
    }

    void aLogDeletedOrReplacedWhileOpenIsNoticedAndTheTripGoesIntoTheFileNowThere_data()
    {
        QTest::addColumn<QStringList>("removed"); // beside Tachora.cds
        QTest::addColumn<bool>("replaced");
        QTest::newRow("the file deleted, its write-ahead log left")
            << QStringList{QString()} << false;
        QTest::newRow("the file and its companions deleted")
            << QStringList{QString(), "-wal", "-shm"} << false;
        QTest::newRow("the file replaced by another trip log") << QStringList{QString()} << true;
    }
    void aLogDeletedOrReplacedWhileOpenIsNoticedAndTheTripGoesIntoTheFileNowThere()
    {
        QFETCH(QStringList, removed);
        QFETCH(bool, replaced);
        // A second trip log with one trip five days back. It takes the place of the first log in
        // the replacing case.
        const QString other = m_dir->filePath(QStringLiteral("other.cds"));
        {
            ErrorReporter errors;
            TripLog log(other, m_clock, errors);
            log.open();
            QVERIFY(log.append(trip(kToday.addDays(-5), QTime(12, 0), 20.0)));
        }
        TripSaver saver(*m_log, *m_errors);
        saver.open();
        // The first trip goes into the file that is open.
        QVERIFY(saver.append(trip(kToday, QTime(7, 0), 40.0)));

        // An empty suffix removes the main file itself.
        for (const QString& suffix : removed)
            QVERIFY(QFile::remove(path() + suffix));
        if (replaced)
            QVERIFY(QFile::rename(other, path()));
        // The append still succeeds: the trip goes into whatever file now stands at the path.
        QVERIFY(saver.append(trip(kToday, QTime(8, 0), 38.0)));

        // One message says whether the file was deleted or replaced.
        QCOMPARE(m_errors->reportCount(), 1);
        const QString message = m_errors->shownMessages().value(0);
        QVERIFY2(
            message.contains(replaced ? QStringLiteral("replaced") : QStringLiteral("deleted")),
            qPrintable(message));
        m_errors->acknowledge(message);
        // The first trip was lost with the deleted file. A replacing file brings its own trip from
        // five days back.
        const QList<QDateTime> expected =
            replaced ? QList<QDateTime>{QDateTime(kToday, QTime(8, 0)),
                                        QDateTime(kToday.addDays(-5), QTime(12, 0))}
                     : QList<QDateTime>{QDateTime(kToday, QTime(8, 0))};
        QCOMPARE(starts(m_log->records()), expected);
        m_log->close();
        ErrorReporter errors;
        QCOMPARE(starts(nextStart(errors)->records()), expected);
        // The file now at the path passes SQLite's quick_check.
        QCOMPARE(RawFile(path()).value(QStringLiteral("PRAGMA quick_check")).toString(),
                 QStringLiteral("ok"));
        QCOMPARE(errors.reportCount(), 0);
    }

    // ---- a trip the log cannot take now

    void aKeptTripReadsBackFieldForFieldAndAnyDamageToItsLineIsRefused()
    {
        // Odd values: a negative tank, a start time and MPG left empty, a distance that needs 17
        // digits, and a moving time past a day.
        TripRecord odd = trip(kToday, QTime(23, 59, 59, 999), -3.5);
        odd.startTime.reset();
        odd.mpg.reset();
        odd.distance = 0.1 + 0.2;
        odd.timeTraffMs = 25 * 3600000LL + 1000;
        const QByteArray line = PendingTrips::line(odd);
        // Exactly one newline, so a record never spans lines.
        QCOMPARE(line.count('\n'), 1);
        // Every field, including the empty ones, reads back equal.
        QCOMPARE(PendingTrips::parse(line), std::optional<TripRecord>(odd));
        // A record with every field empty also reads back equal.
        QCOMPARE(PendingTrips::parse(PendingTrips::line(TripRecord())),
                 std::optional<TripRecord>(TripRecord()));

        // Cut short anywhere (a crash while it was written), or any one character changed.
        for (qsizetype n = 0; n < line.size(); ++n)
            QVERIFY2(!PendingTrips::parse(line.left(n)), line.left(n).constData());
        // Every byte but the newline is changed in turn. A '7' becomes '8' and anything else
        // becomes '7'; no changed line may parse.
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            QByteArray changed = line;
            changed[i] = changed[i] == '7' ? '8' : '7';
            QVERIFY2(!PendingTrips::parse(changed), changed.constData());
        }
    }

    void aLockedLogFailsAtOnceAndTheTripsAreWrittenOnceWhenTheLockIsReleased()
    {
        TripSaver saver(*m_log, *m_errors);
        saver.open();
        // The first trip is written while nothing holds the lock.
        QVERIFY(saver.append(trip(kToday, QTime(7, 0), 40.0)));
        RawFile other(path());
        other.column(QStringLiteral("BEGIN IMMEDIATE")); // another program writes
        QSignalSpy shown(m_errors.get(), &ErrorReporter::conditionsChanged);

        // With another connection holding the write lock, the append fails at once and the trip is
        // kept.
        QVERIFY(!saver.append(trip(kToday, QTime(8, 0), 38.0)));
        QVERIFY(!saver.append(trip(kToday, QTime(9, 0), 36.0)));
        // Each kept trip changes what the window shows.
        QCOMPARE(shown.size(), 2);
        // The saver's condition gives the lock error and how many trips are kept, and where.
        const QString condition = m_errors->condition(TripSaver::conditionKey());
        QVERIFY2(condition.contains(QStringLiteral("database is locked")) &&
                     condition.contains(QStringLiteral("2 ended trip(s) are kept in "
                                                       "Tachora.cds.pending")),
                 qPrintable(condition));
        PendingTrips file(TripSaver::pendingFileName(path()));
        QCOMPARE(file.load(), 0);
        // The pending file holds both kept trips, in the order they ended.
        QCOMPARE(file.records(), (QList<TripRecord>{trip(kToday, QTime(8, 0), 38.0),
                                                    trip(kToday, QTime(9, 0), 36.0)}));
        // A retry is scheduled at the saver's interval.
        QVERIFY(saver.retryTimer().isActive());
        QCOMPARE(saver.retryTimer().interval(), TripSaver::kRetryIntervalMs);
        // A retry while the lock is still held writes nothing and keeps both trips.
        saver.retry();
        QCOMPARE(saver.pending().size(), 2);

        other.column(QStringLiteral("COMMIT"));
        QSignalSpy notices(m_errors.get(), &ErrorReporter::noticeGiven);
        // Once the lock is released, one retry writes both trips, removes the pending file, clears
        // the condition and gives one notice.
        saver.retry();
        QCOMPARE(saver.pending().size(), 0);
        QVERIFY(!QFile::exists(file.filePath()));
        QCOMPARE(m_errors->conditions(), QStringList());
        QCOMPARE(notices.size(), 1);
        // Nothing is kept, so the retry timer stops.
        QVERIFY(!saver.retryTimer().isActive());
        // A retry with nothing kept must not write anything again. The next start below lists
        // three trips, not five.
        saver.retry();
        ErrorReporter errors;
        QCOMPARE(starts(nextStart(errors)->records()),
                 (QList<QDateTime>{QDateTime(kToday, QTime(9, 0)), QDateTime(kToday, QTime(8, 0)),
                                   QDateTime(kToday, QTime(7, 0))}));
    }

    // A batch fails at one of its rows, as a full disk or an I/O error would fail it there:
    // none of its trips stays in the log, and the whole batch goes in once the log takes
    // writes again.
    void aBatchThatFailsAtAnyRowLeavesNoneOfItsTrips_data()
    {
        QTest::addColumn<bool>("once"); // appendOnce(), as kept trips go in
        QTest::addColumn<int>("failingRow");
        // Both append() and appendOnce() are tried, each failing at the first, second or third
        // row.
        for (const bool once : {false, true}) {
            for (int row = 0; row < 3; ++row)
                QTest::addRow("%s, row %d", once ? "once" : "plain", row + 1) << once << row;
        }
    }
    void aBatchThatFailsAtAnyRowLeavesNoneOfItsTrips()
    {
        QFETCH(bool, once);
        QFETCH(int, failingRow);
        m_log->open();
        QVERIFY(m_log->append(trip(kToday.addDays(-1), QTime(7, 0))));
        const QList<TripRecord> batch{trip(kToday, QTime(8, 0)), trip(kToday, QTime(9, 0)),
                                      trip(kToday, QTime(10, 0))};
        // The same batch is used both for the write that fails and for the retry that succeeds.
        const auto write = [&] { return once ? m_log->appendOnce(batch) : m_log->append(batch); };
        // Aborts an insert once MainTable holds 1 + failingRow rows. With the one earlier trip
        // stored, failingRow 0 fails the batch's first row and 2 fails its third.
        RawFile(path()).column(QStringLiteral("CREATE TRIGGER fault BEFORE INSERT ON MainTable "
                                              "WHEN (SELECT count(*) FROM MainTable) >= %1 "
                                              "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                                   .arg(1 + failingRow));
        QSignalSpy appended(m_log.get(), &TripLog::tripsAppended);

        // The rows inserted before the failure are rolled back: one trip stays and no signal is
        // sent.
        QVERIFY(!write());
        QCOMPARE(m_log->records().size(), 1);
        QCOMPARE(appended.size(), 0);

        // Dropped through a separate connection. The log's next write no longer meets the fault.
        RawFile(path()).column(QStringLiteral("DROP TRIGGER fault"));
        // The whole batch goes in and is announced with a single signal.
        QVERIFY(write());
        QCOMPARE(m_log->records().size(), 4);
        QCOMPARE(appended.size(), 1);
    }

    void keptTripsGoIntoTheLogExactlyOnceAtTheNextStart_data()
    {
        QTest::addColumn<int>("alreadyWritten");
        QTest::addColumn<bool>("tornLine");
        QTest::newRow("none written yet") << 0 << false;
        QTest::newRow("written, the crash came before the file was removed") << 2 << false;
        QTest::newRow("the first written, the second not") << 1 << false;
        QTest::newRow("a last line cut short by a crash") << 0 << true;
    }
    void keptTripsGoIntoTheLogExactlyOnceAtTheNextStart()
    {
        QFETCH(int, alreadyWritten);
        QFETCH(bool, tornLine);
        const TripRecord earlier = trip(kToday.addDays(-1), QTime(18, 0), 45.0);
        const QList<TripRecord> kept{trip(kToday, QTime(8, 0), 40.5),
                                     trip(kToday, QTime(9, 30), 37.25)};
        m_log->open();
        QVERIFY(m_log->append(earlier));
        // These trips were written before the crash that kept the pending file.
        for (int i = 0; i < alreadyWritten; ++i)
            QVERIFY(m_log->append(kept[i]));
        // Closed, so each start below opens the file on its own.
        m_log->close();
        const QString pendingPath = TripSaver::pendingFileName(path());
        PendingTrips file(pendingPath);
        // Both trips are kept in the pending file, whether or not the log already holds them.
        for (const TripRecord& r : kept)
            file.add(r);
        // The pending file was written without a problem.
        QCOMPARE(file.fileProblem(), QString());
        if (tornLine) {
            QFile f(pendingPath);
            QVERIFY(f.open(QIODevice::Append));
            // The first 30 bytes of a further line, with no newline, as a crash in the middle of
            // writing would leave it.
            f.write(PendingTrips::line(trip(kToday, QTime(10, 0))).left(30));
        }

        // Two starts: the first takes up the kept trips, and the second must find nothing left to
        // do.
        for (int run = 1; run <= 2; ++run) {
            ErrorReporter errors;
            TripLog log(path(), m_clock, errors);
            TripSaver saver(log, errors);
            // open() reports the newest trip's tank, 37.25, from the kept trip at 09:30.
            QCOMPARE(saver.open(), 37.25);
            QCOMPARE(
                starts(log.records()),
                (QList<QDateTime>{QDateTime(kToday, QTime(9, 30)), QDateTime(kToday, QTime(8, 0)),
                                  QDateTime(kToday.addDays(-1), QTime(18, 0))}));
            // The newest entry equals the kept trip, field for field.
            QCOMPARE(log.records().value(0).record, kept[1]);
            // The pending file is removed once its trips are in the log.
            QVERIFY(!QFile::exists(pendingPath));
            QCOMPARE(errors.conditions(), QStringList());
            // The cut line is told once: its trip is lost.
            QCOMPARE(errors.reportCount(), tornLine && run == 1 ? 1 : 0);
        }
    }

    void whereNoFileCanHoldThemTripsAreKeptInMemoryUntilTheLogCanTakeThem()
    {
        // The directory does not exist, so neither the log nor a pending file can be created in
        // it.
        const QString dir = m_dir->filePath(QStringLiteral("not-yet"));
        TripLog log(dir + QStringLiteral("/Tachora.cds"), m_clock, *m_errors);
        TripSaver saver(log, *m_errors);
        // With no file, open() reports tank 0.
        QCOMPARE(saver.open(), 0.0);
        // Told at the start, before any trip.
        QVERIFY2(m_errors->condition(TripSaver::conditionKey()).contains(dir),
                 qPrintable(m_errors->condition(TripSaver::conditionKey())));

        QVERIFY(!saver.append(trip(kToday, QTime(8, 0), 40.0)));
        // The trip is kept in memory, since no pending file can be written either.
        QCOMPARE(saver.pending().inMemoryOnly(), 1);
        const QString condition = m_errors->condition(TripSaver::conditionKey());
        QVERIFY2(condition.contains(QStringLiteral("1 ended trip(s) are kept, 1 of them in memory "
                                                   "only (Tachora.cds.pending: No such file")),
                 qPrintable(condition));
        // A retry while the directory is still missing keeps the trip.
        saver.retry();
        QCOMPARE(saver.pending().size(), 1);

        QVERIFY(QDir().mkpath(dir));
        // With the directory made, the retry writes the kept trip and clears the condition.
        saver.retry();
        QCOMPARE(saver.pending().size(), 0);
        QCOMPARE(starts(log.records()), QList<QDateTime>{QDateTime(kToday, QTime(8, 0))});
        QCOMPARE(m_errors->conditions(), QStringList());
        QCOMPARE(m_errors->reportCount(), 0);
    }

    void onAFullDiskTripsAreKeptAndWrittenWhenSpaceReturns()
    {
        SmallDisk disk(m_dir->filePath(QStringLiteral("disk")));
        if (!disk.isMounted())
            QSKIP("no tmpfs can be mounted here (mounting needs root)");
        const QString logPath = disk.filePath(TripLog::defaultFileName());
        TripLog log(logPath, m_clock, *m_errors);
        TripSaver saver(log, *m_errors);
        saver.open();
        QVERIFY(saver.append(trip(kToday, QTime(7, 0), 40.0)));
        // The disk is filled after the first trip, so later writes run out of space.
        disk.fill();
        QSignalSpy shown(m_errors.get(), &ErrorReporter::conditionsChanged);

        // Two trips are kept, and with no space both are kept in memory only.
        QVERIFY(!saver.append(trip(kToday, QTime(8, 0), 38.0)));
        QVERIFY(!saver.append(trip(kToday, QTime(9, 0), 36.0)));
        // Both losses of the ability to write are shown, not only the first.
        QCOMPARE(shown.size(), 2);
        const QString condition = m_errors->condition(TripSaver::conditionKey());
        QVERIFY2(condition.contains(QStringLiteral("full")) &&
                     condition.contains(QStringLiteral("2 ended trip(s) are kept, 2 of them in "
                                                       "memory only")),
                 qPrintable(condition));
        // A retry on the still-full disk keeps both trips.
        saver.retry();
        QCOMPARE(saver.pending().size(), 2);

        disk.empty();
        // With space back, the retry writes both trips, and the condition is cleared.
        saver.retry();
        QCOMPARE(m_errors->conditions(), QStringList());
        QCOMPARE(starts(log.records()),
                 (QList<QDateTime>{QDateTime(kToday, QTime(9, 0)), QDateTime(kToday, QTime(8, 0)),
                                   QDateTime(kToday, QTime(7, 0))}));
        // Closed before the checks, so no connection of the log is left on the file.
        log.close();
        // No pending file was left on the disk.
        QVERIFY(!QFile::exists(TripSaver::pendingFileName(logPath)));
        QCOMPARE(RawFile(logPath).value(QStringLiteral("PRAGMA quick_check")).toString(),
                 QStringLiteral("ok"));
        QCOMPARE(m_errors->reportCount(), 0);
    }

    void aReadOnlyDirectoryStillGivesTheTankAndTellsAtTheStartThatTripsCannotBeSaved_data()
    {
        QTest::addColumn<bool>("crashed"); // the last run left its write-ahead log
        QTest::newRow("the last run closed the log") << false;
        QTest::newRow("the last run crashed") << true;
    }
    void aReadOnlyDirectoryStillGivesTheTankAndTellsAtTheStartThatTripsCannotBeSaved()
    {
        QFETCH(bool, crashed);
        SmallDisk disk(m_dir->filePath(QStringLiteral("disk")));
        if (!disk.isMounted())
            QSKIP("no tmpfs can be mounted here (mounting needs root)");
        const QString logPath = disk.filePath(TripLog::defaultFileName());
        {
            // Written beside, and copied in while open: what a crash leaves.
            ErrorReporter errors;
            // In the crashed case the trips are written in the test directory, and the three files
            // are copied onto the disk while the log is open, so the copy still has its -wal file.
            TripLog log(crashed ? path() : logPath, m_clock, errors);
            log.open();
            QVERIFY(log.append(trip(kToday.addDays(-2), QTime(9, 0), 12.0)));
            QVERIFY(log.append(trip(kToday.addDays(-1), QTime(18, 0), 33.5)));
            // An empty suffix copies the main file; -wal and -shm copy SQLite's companion files.
            for (const QString suffix : {"", "-wal", "-shm"}) {
                if (crashed)
                    QVERIFY(QFile::copy(path() + suffix, logPath + suffix));
            }
        }
        // Only the crashed copy still has its -wal file. The log that closed left none.
        QCOMPARE(QFile::exists(logPath + QStringLiteral("-wal")), crashed);
        QVERIFY(disk.setReadOnly(true));

        TripLog log(logPath, m_clock, *m_errors);
        TripSaver saver(log, *m_errors);
        // The newest trip's tank, 33.5, is read even though the file system is read-only.
        QCOMPARE(saver.open(), 33.5);
        QCOMPARE(log.records().size(), 2);
        // The log knows it cannot write, and the condition names the reason.
        QVERIFY(log.isReadOnly());
        QVERIFY2(m_errors->condition(TripSaver::conditionKey())
                     .contains(QStringLiteral("Read-only file system")),
                 qPrintable(m_errors->condition(TripSaver::conditionKey())));
        // The trip is kept in memory, as no file can be written on the read-only disk.
        QVERIFY(!saver.append(trip(kToday, QTime(8, 0), 31.0)));
        QCOMPARE(saver.pending().inMemoryOnly(), 1);

        QVERIFY(disk.setReadOnly(false));
        // With the disk writable again, one retry writes the kept trip and clears the condition.
        saver.retry();
        QCOMPARE(m_errors->conditions(), QStringList());
        QCOMPARE(starts(log.records()),
                 (QList<QDateTime>{QDateTime(kToday, QTime(8, 0)),
                                   QDateTime(kToday.addDays(-1), QTime(18, 0)),
                                   QDateTime(kToday.addDays(-2), QTime(9, 0))}));
        QCOMPARE(m_errors->reportCount(), 0);
    }

    // ---- the running trip's checkpoint

    void aCheckpointLeftByAKillIsWrittenOnceAtTheNextStart_data()
    {
        // What the killed run left beside the checkpoint of its running trip.
        QTest::addColumn<bool>("endedInLog");     // the trip ended and was written
        QTest::addColumn<bool>("endedKept");      // the trip ended and was kept
        QTest::addColumn<bool>("checkpointKept"); // the start took it up and was killed
        QTest::addColumn<bool>("checkpointInLog");
        QTest::addColumn<bool>("told");
        // Only the checkpoint is left, so its trip is written and the user is told.
        QTest::newRow("killed while driving") << false << false << false << false << true;
        QTest::newRow("killed after the trip ended and was written, before the checkpoint went")
            << true << false << false << false << false;
        QTest::newRow("killed after the trip ended and was kept, before the checkpoint went")
            << false << true << false << false << false;
        QTest::newRow("a start killed after it kept the checkpoint's trip")
            << false << false << true << false << false;
        QTest::newRow("a start killed after it wrote the checkpoint's trip")
            << false << false << true << true << false;
    }
    void aCheckpointLeftByAKillIsWrittenOnceAtTheNextStart()
    {
        QFETCH(bool, endedInLog);
        QFETCH(bool, endedKept);
        QFETCH(bool, checkpointKept);
        QFETCH(bool, checkpointInLog);
        QFETCH(bool, told);
        const TripRecord earlier = trip(kToday.addDays(-1), QTime(18, 0), 45.0);
        TripRecord running = trip(kToday, QTime(8, 0, 1, 234), 41.25);
        running.timeAll = QTime(0, 12, 30, 500);
        running.distance = 0.1 + 0.2;
        // The same trip as it ended: longer, further, and with another tank.
        TripRecord ended = running;
        ended.timeAll = QTime(0, 12, 55);
        ended.distance = 9.75;
        ended.fuelTank = 40.5;
        m_log->open();
        QVERIFY(m_log->append(earlier));
        if (endedInLog)
            QVERIFY(m_log->append(ended));
        if (checkpointInLog)
            QVERIFY(m_log->append(running));
        m_log->close();
        PendingTrips kept(TripSaver::pendingFileName(path()));
        if (endedKept)
            kept.add(ended);
        if (checkpointKept)
            kept.add(running, true);
        TripCheckpoint checkpoint(TripSaver::checkpointFileName(path()));
        // In every case the checkpoint of the running trip remains from the killed run.
        QVERIFY(checkpoint.write(running));

        // An ended trip, whether in the log or kept, takes the place of the checkpoint's trip.
        // Only when there is none is the checkpoint's trip written.
        const TripRecord expected = endedInLog || endedKept ? ended : running;
        for (int run = 1; run <= 2; ++run) {
            ErrorReporter errors;
            TripLog log(path(), m_clock, errors);
            TripSaver saver(log, errors);
            QSignalSpy messages(&errors, &ErrorReporter::messageRaised);
            // The newest trip's tank: 40.5 from the ended trip, or 41.25 from the checkpoint.
            QCOMPARE(saver.open(), *expected.fuelTank);
            // Exactly two trips: the earlier one and the chosen trip, written once.
            QCOMPARE(log.records().size(), 2);
            QCOMPARE(log.records().value(0).record, expected);
            QCOMPARE(log.records().value(1).record, earlier);
            // The checkpoint and the pending file are both gone after each start.
            QVERIFY(!QFile::exists(checkpoint.filePath()));
            QVERIFY(!QFile::exists(kept.filePath()));
            QCOMPARE(errors.conditions(), QStringList());
            // Told only on the first start and only when the checkpoint held the sole copy of the
            // trip.
            QCOMPARE(messages.size(), told && run == 1 ? 1 : 0);
            if (!messages.isEmpty()) {
                const QString message = messages[0][0].toString();
                // The message gives the start to the second and the time driven, 0:12:30 from
                // 00:12:30.500.
                QVERIFY2(message.contains(QStringLiteral("did not close")) &&
                             message.contains(QStringLiteral("started %1 08:00:01")
                                                  .arg(kToday.toString(Qt::ISODate))) &&
                             message.contains(QStringLiteral("0:12:30 driven")),
                         qPrintable(message));
            }
        }
    }

    void theRunningTripEndingReplacesItsCheckpointAndAFailedCheckpointIsToldOnce()
    {
        TripSaver saver(*m_log, *m_errors);
        saver.open();
        TripRecord running = trip(kToday, QTime(8, 0), 41.0);
        // A checkpoint of the running trip is written to the saver's checkpoint file.
        saver.checkpoint(running);
        const QString file = TripSaver::checkpointFileName(path());
        QCOMPARE(saver.checkpointPath(), file);
        // The checkpoint file reads back as the same record.
        QCOMPARE(TripCheckpoint(file).read().record, running);
        // Rewritten whole: the file never grows, and no temporary file stays.
        running.distance = 123.456;
        // A second checkpoint replaces the first in the same file.
        saver.checkpoint(running);
        QCOMPARE(TripCheckpoint(file).read().record, running);
        // Only the checkpoint file itself has a name with .running in it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).filter(u".running"),
                 QStringList{QStringLiteral("Tachora.cds.running")});
        // The trip ending removes its checkpoint and clears the checkpoint path.
        QVERIFY(saver.append(running));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(saver.checkpointPath(), QString());

        // A directory in the checkpoint's place: told once, not at every checkpoint.
        QVERIFY(QDir().mkpath(file + QStringLiteral("/x")));
        // A directory now stands where the checkpoint file goes, so no checkpoint can be written.
        QSignalSpy messages(m_errors.get(), &ErrorReporter::messageRaised);
        saver.checkpoint(running);
        saver.checkpoint(running);
        // Two checkpoints fail, but only one message is raised, and the checkpoint path stays
        // empty.
        QCOMPARE(saver.checkpointPath(), QString());
        QCOMPARE(messages.size(), 1);
        const QString message = messages[0][0].toString();
        QVERIFY2(message.contains(QStringLiteral("cannot be checkpointed")), qPrintable(message));
        m_errors->acknowledge(message);
    }

    void aDamagedCheckpointIsSetAsideAndTold()
    {
        const QString file = TripSaver::checkpointFileName(path());
        // The checkpoint file uses the pending file's line format.
        QByteArray line = PendingTrips::line(trip(kToday, QTime(8, 0)));
        // Byte 12 is changed, so the line no longer parses.
        line[12] = line[12] == '7' ? '8' : '7';
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(line);
        }
        TripSaver saver(*m_log, *m_errors);
        QSignalSpy messages(m_errors.get(), &ErrorReporter::messageRaised);
        // Opening finds the damaged checkpoint.
        saver.open();
        // No trip is written from it.
        QCOMPARE(m_log->records(), QList<TripLogEntry>());
        QVERIFY(!QFile::exists(file));
        // Its bytes are moved to a file with .damaged appended, and they are unchanged.
        QFile aside(file + QStringLiteral(".damaged"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), line);
        // One message says it was damaged and where it now is.
        QCOMPARE(messages.size(), 1);
        const QString message = messages[0][0].toString();
        QVERIFY2(message.contains(QStringLiteral("damaged")) &&
                     message.contains(QStringLiteral("Tachora.cds.running.damaged")),
                 qPrintable(message));
        m_errors->acknowledge(message);
    }

    // ---- kept trips in a file that cannot be read

    void anUnreadablePendingFileIsToldLeftAsItIsAndNewTripsGoBesideIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a directory in its place") << QStringLiteral("directory");
        QTest::newRow("mode 000, as its owner") << QStringLiteral("000");
        QTest::newRow("root's 0600, left by a run under sudo") << QStringLiteral("root 0600");
    }
    void anUnreadablePendingFileIsToldLeftAsItIsAndNewTripsGoBesideIt()
    {
        QFETCH(QString, kind);
        // Both permission cases need the program's part to run as another user; the directory case
        // runs as it is.
        const bool asUser = kind != QLatin1String("directory");
        if (asUser && !AsUser::possible())
            QSKIP("needs root, to run the program's part as another user");
        const QString dir = m_dir->path();
        const TripRecord earlier = trip(kToday.addDays(-1), QTime(18, 0), 45.0);
        const TripRecord unread = trip(kToday.addDays(-1), QTime(20, 0), 44.0);
        const TripRecord later = trip(kToday, QTime(8, 0), 40.0);
        m_log->open();
        QVERIFY(m_log->append(earlier));
        m_log->close();
        // The pending file name the saver uses for this log.
        const QString pending = TripSaver::pendingFileName(path());
        const QByteArray unreadLine = PendingTrips::line(unread);
        if (kind == QLatin1String("directory")) {
            QVERIFY(QDir().mkpath(pending + QStringLiteral("/inside")));
        } else {
            QFile f(pending);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(unreadLine);
        }
        if (asUser) {
            // The directory and the log are the user's; the pending file is the user's with
            // mode 000, or root's.
            QStringList theirs{dir};
            // The test directory and every file in it are handed to the other user.
            for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
                theirs << QDir(dir).filePath(name);
            // In the root 0600 case the pending file stays root's, so the other user cannot read
            // it.
            if (kind != QLatin1String("000"))
                theirs.removeAll(pending);
            for (const QString& name : std::as_const(theirs))
                QCOMPARE(
                    ::chown(QFile::encodeName(name).constData(), AsUser::kNobody, AsUser::kNogroup),
                    0);
            // Mode 000 shuts the owner out. In the root case, 0600 leaves only root able to read
            // it.
            QCOMPARE(::chmod(QFile::encodeName(pending).constData(),
                             kind == QLatin1String("000") ? 0 : 0600),
                     0);
        }
        // Each start appends its messages here, where the test reads them afterwards.
        const QString messagesFile = m_dir->filePath(QStringLiteral("messages.txt"));
        // One start of the program: its messages into a file; the trip `keep` ended while
        // another program held the log locked.
        const auto start = [&](std::optional<TripRecord> keep) {
            // A fresh reporter, log and saver per start, as a new run of the program would have.
            ErrorReporter errors;
            TripLog log(path(), m_clock, errors);
            TripSaver saver(log, errors);
            QStringList messages;
            QObject::connect(&errors, &ErrorReporter::messageRaised,
                             [&messages](const QString& m) { messages << m; });
            saver.open();
            int result = 0;
            // Another connection holds the write lock, so the append fails and the trip is kept.
            if (keep) {
                RawFile other(path());
                other.column(QStringLiteral("BEGIN IMMEDIATE"));
                // 1 if the trip went into the log, 0 if it was kept.
                result = saver.append(*keep) ? 1 : 0;
                other.column(QStringLiteral("COMMIT"));
            }
            QFile out(messagesFile);
            // 2 means the messages file could not be opened, which fails the comparison with 0.
            if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
                return 2;
            out.write(messages.join(u'\n').toUtf8() + '\n');
            return result;
        };
        // Runs the start as the other user where the case needs it, otherwise in this process.
        const auto run = [&](std::optional<TripRecord> keep) {
            return asUser ? AsUser::run([&] { return start(keep); }) : start(keep);
        };

        // The trip was kept, not written.
        QCOMPARE(run(later), 0);
        // Told, left as it was; the trip went beside it.
        QFile told(messagesFile);
        // The messages of the first start.
        QVERIFY(told.open(QIODevice::ReadOnly));
        const QString first = QString::fromUtf8(told.readAll());
        QVERIFY2(first.contains(QStringLiteral("Kept trips in %1 cannot be read").arg(pending)) &&
                     first.contains(QStringLiteral("new kept trips go to %1-2").arg(pending)),
                 qPrintable(first));
        {
            // The trip went into the file beside it, which holds exactly its line.
            QFile f(pending + QStringLiteral("-2"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), PendingTrips::line(later));
        }

        // The next start writes the trip beside it and removes that file, never the other.
        QCOMPARE(run(std::nullopt), 0);
        // The next start wrote the trip from the -2 file and removed that file.
        QVERIFY(!QFile::exists(pending + QStringLiteral("-2")));
        if (kind == QLatin1String("directory")) {
            QVERIFY(QFileInfo(pending).isDir());
        } else {
            // Given read permission so that its bytes can be compared.
            QVERIFY(QFile::setPermissions(pending, QFileDevice::ReadOwner));
            QFile f(pending);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The unreadable file still holds its original bytes.
            QCOMPARE(f.readAll(), unreadLine);
        }
        ErrorReporter errors;
        // The trip from the -2 file is in the log; the unreadable file's trip is not.
        QCOMPARE(starts(nextStart(errors)->records()),
                 (QList<QDateTime>{QDateTime(kToday, QTime(8, 0)),
                                   QDateTime(kToday.addDays(-1), QTime(18, 0))}));
    }

    // A pending file name that another user planted as a link: its target is neither read nor
    // written; trips go beside it.
    void aPendingFileLinkOfAnotherUserIsNeitherReadNorWrittenThrough()
    {
        if (!AsUser::possible())
            QSKIP("needs root, to give the link to another user");
        // The file a planted link points to, with bytes that must never change.
        const QString victim = m_dir->filePath(QStringLiteral("victim"));
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me\n");
        }
        const QString pending = TripSaver::pendingFileName(path());
        const QString beside = pending + QStringLiteral("-2");
        // A symbolic link to the victim. lchown gives the link itself, not its target, to the
        // other user.
        const auto plant = [&victim](const QString& name) {
            return QFile::link(victim, name) && ::lchown(QFile::encodeName(name).constData(),
                                                         AsUser::kNobody, AsUser::kNogroup) == 0;
        };
        // Planted before the start: told at the start, trips go beside it.
        QVERIFY(plant(pending));
        // Constructed after the link is planted, so its start already meets the link.
        TripSaver saver(*m_log, *m_errors);
        QSignalSpy messages(m_errors.get(), &ErrorReporter::messageRaised);
        saver.open();
        // The start gives one message about the link.
        QCOMPARE(messages.size(), 1);
        const QString told = messages[0][0].toString();
        QVERIFY2(told.contains(QStringLiteral("symbolic link of another user")), qPrintable(told));
        m_errors->acknowledge(told);
        RawFile other(path());
        // Another connection takes the write lock, so the next append fails and its trip is kept.
        other.column(QStringLiteral("BEGIN IMMEDIATE"));
        QVERIFY(!saver.append(trip(kToday, QTime(8, 0), 40.0)));
        // The kept trip went into the file beside the link.
        QCOMPARE(saver.pending().filePath(), beside);
        // That file took it, so nothing is kept in memory only.
        QCOMPARE(saver.pending().inMemoryOnly(), 0);
        // Planted while the program runs: the next kept trip is not appended through it.
        QVERIFY(QFile::remove(beside));
        // A link is now planted at the -2 name too.
        QVERIFY(plant(beside));
        // The next kept trip is not written through the link. It stays in memory, and the file
        // problem names the link.
        QVERIFY(!saver.append(trip(kToday, QTime(9, 0), 38.0)));
        QCOMPARE(saver.pending().inMemoryOnly(), 1);
        QVERIFY2(
            saver.pending().fileProblem().contains(QStringLiteral("symbolic link of another user")),
            qPrintable(saver.pending().fileProblem()));
        QFile target(victim);
        QVERIFY(target.open(QIODevice::ReadOnly));
        // The victim's bytes are unchanged.
        QCOMPARE(target.readAll(), QByteArray("keep me\n"));
        other.column(QStringLiteral("COMMIT"));
        // With the lock released, a retry writes both trips from memory and from the -2 file.
        saver.retry();
        QCOMPARE(starts(m_log->records()), (QList<QDateTime>{QDateTime(kToday, QTime(9, 0)),
                                                             QDateTime(kToday, QTime(8, 0))}));
        // The planted link at the pending name is left in place.
        QVERIFY(QFileInfo(pending).isSymLink());
    }

    // ---- a trip that can be written nowhere beside the log

    void aTripTheLogsDirectoryCannotHoldGoesToTheFallbackAndIsWrittenFromThereAtTheNextStart_data()
    {
        QTest::addColumn<bool>("full"); // else read-only
        QTest::newRow("a full disk") << true;
        QTest::newRow("a read-only directory") << false;
    }
    void aTripTheLogsDirectoryCannotHoldGoesToTheFallbackAndIsWrittenFromThereAtTheNextStart()
    {
        QFETCH(bool, full);
        SmallDisk disk(m_dir->filePath(QStringLiteral("disk")));
        if (!disk.isMounted())
            QSKIP("no tmpfs can be mounted here (mounting needs root)");
        const QString logPath = disk.filePath(TripLog::defaultFileName());
        // The fallback directory, outside the small disk, where kept trips and the checkpoint go
        // when the log's directory cannot hold them.
        const QString fallback = m_dir->filePath(QStringLiteral("state/kept"));
        const TripRecord before = trip(kToday, QTime(7, 0), 42.0);
        const TripRecord ended = trip(kToday, QTime(8, 0), 40.0);
        TripRecord running = trip(kToday, QTime(9, 0), 38.0);
        running.distance = 4.5;
        if (!full) {
            // A file system is made read-only only while nothing has a file open to write.
            ErrorReporter errors;
            // The first trip is written and the log closed before the disk is made read-only.
            TripLog log(logPath, m_clock, errors);
            log.open();
            QVERIFY(log.append(before));
            log.close();
            QVERIFY(disk.setReadOnly(true));
        }
        {
            ErrorReporter errors;
            TripLog log(logPath, m_clock, errors);
            // The third argument gives the saver its fallback directory.
            TripSaver saver(log, errors, fallback);
            QSignalSpy messages(&errors, &ErrorReporter::messageRaised);
            saver.open();
            if (full) {
                // The first trip is written while there is still space.
                QVERIFY(saver.append(before));
                disk.fill();
            }
            // The ended trip is kept in a file in the fallback directory, not in memory.
            QVERIFY(!saver.append(ended));
            QCOMPARE(saver.pending().inMemoryOnly(), 0);
            QVERIFY(saver.pending().inFallback());
            // The fallback file's name comes from the fallback directory, the log's path and a
            // suffix.
            const QString fallbackFile =
                TripSaver::fallbackFileName(fallback, logPath, QStringLiteral(".pending"));
            QVERIFY2(errors.condition(TripSaver::conditionKey()).contains(fallbackFile),
                     qPrintable(errors.condition(TripSaver::conditionKey())));
            // The running trip's checkpoint goes there too.
            saver.checkpoint(running);
            // The checkpoint goes to a fallback file with its own suffix.
            QCOMPARE(saver.checkpointPath(),
                     TripSaver::fallbackFileName(fallback, logPath, QStringLiteral(".running")));
            // No file cut to nothing beside the log.
            QCOMPARE(disk.entries().filter(QStringLiteral(".pending")), QStringList());
            // No .pending and no .running file is left on the small disk, not even an empty one.
            QCOMPARE(disk.entries().filter(QStringLiteral(".running")), QStringList());
            // Group and others get no permission on the fallback directory; 0x0077 covers their
            // bits in QFileDevice::Permissions.
            QCOMPARE(QFileInfo(fallback).permissions() & 0x0077, QFileDevice::Permissions());

            // At close the saver tells once where the kept trips are.
            saver.tellAtClose();
            QCOMPARE(messages.size(), 1);
            const QString message = messages[0][0].toString();
            QVERIFY2(message.contains(QStringLiteral("kept in %1").arg(fallbackFile)),
                     qPrintable(message));
            // Killed here: the running trip's checkpoint stays.
        }
        // Space or write access is given back before the next starts.
        if (full)
            disk.empty();
        else
            QVERIFY(disk.setReadOnly(false));

        for (int run = 1; run <= 2; ++run) {
            ErrorReporter errors;
            TripLog log(logPath, m_clock, errors);
            TripSaver saver(log, errors, fallback);
            QSignalSpy messages(&errors, &ErrorReporter::messageRaised);
            // The checkpoint's trip at 09:00 is the newest, so its tank of 38.0 is the one
            // reported.
            QCOMPARE(saver.open(), 38.0);
            QCOMPARE(starts(log.records()), (QList<QDateTime>{QDateTime(kToday, QTime(9, 0)),
                                                              QDateTime(kToday, QTime(8, 0)),
                                                              QDateTime(kToday, QTime(7, 0))}));
            // The newest entry equals the running trip, field for field.
            QCOMPARE(log.records().value(0).record, running);
            // The fallback directory is left with no files.
            QCOMPARE(QDir(fallback).entryList(QDir::Files), QStringList());
            QCOMPARE(errors.conditions(), QStringList());
            // Where the trips were taken from, then the trip the checkpoint kept.
            QCOMPARE(messages.size(), run == 1 ? 2 : 0);
            if (run == 1) {
                QVERIFY2(messages[0][0].toString().contains(fallback),
                         qPrintable(messages[0][0].toString()));
                QVERIFY2(messages[1][0].toString().contains(QStringLiteral("did not close")),
                         qPrintable(messages[1][0].toString()));
            }
        }
    }

    // ---- summary

    void theSummaryFollowsItsRules_data()
    {
        QTest::addColumn<QList<TripRecord>>("records");
        QTest::addColumn<QStringList>("labels"); // fuel, distance, consumption, max, average

        // No trips give 0.0 in all five labels, and no division by zero.
        QTest::newRow("no trip: all five 0.0")
            << QList<TripRecord>{} << QStringList{"0.0", "0.0", "0.0", "0.0", "0.0"};
        // 3 + 1 = 4 l over 40 + 10 = 50 km gives 4 / 50 × 100 = 8.0. The average is the mean of
        // the trips' averages, (50 + 20) / 2 = 35.0, and the maximum speed is the greater one,
        // 100.
        QTest::newRow("consumption of the sums, not the mean of the trips'")
            << QList<TripRecord>{summaryTrip(3.0, 40.0, 50.0, 100.0),
                                 summaryTrip(1.0, 10.0, 20.0, 60.0)}
            << QStringList{"4.0", "50.0", "8.0", "100", "35.0"};
        // The maximum speed is shown whole, and 80.5 gives 80 whichever trip has it.
        QTest::newRow("80.5 and 79 give 80")
            << QList<TripRecord>{summaryTrip(1.0, 10.0, 40.0, 80.5),
                                 summaryTrip(1.0, 10.0, 40.0, 79.0)}
            << QStringList{"2.0", "20.0", "10.0", "80", "40.0"};
        QTest::newRow("79 and 80.5 give 80")
            << QList<TripRecord>{summaryTrip(1.0, 10.0, 40.0, 79.0),
                                 summaryTrip(1.0, 10.0, 40.0, 80.5)}
            << QStringList{"2.0", "20.0", "10.0", "80", "40.0"};
        // 81.5 gives 82, so the whole-number maximum speed rounds a half to the even number.
        QTest::newRow("81.5 gives 82") << QList<TripRecord>{summaryTrip(1.0, 10.0, 40.0, 81.5)}
                                       << QStringList{"1.0", "10.0", "10.0", "82", "40.0"};
        // Fuel with no distance is summed, but consumption stays 0.0.
        QTest::newRow("no distance: the fuel and a consumption of 0.0")
            << QList<TripRecord>{summaryTrip(0.4, 0.0, 0.0, 0.0), summaryTrip(0.3, 0.0, 0.0, 0.0)}
            << QStringList{"0.7", "0.0", "0.0", "0", "0.0"};
        // The empty trip adds no fuel, distance or speed, yet it counts in the average: 60 / 2 =
        // 30.0.
        QTest::newRow("empty fields add nothing but the trip counts")
            << QList<TripRecord>{summaryTrip(2.0, 20.0, 60.0, 100.0),
                                 summaryTrip(std::nullopt, std::nullopt, std::nullopt,
                                             std::nullopt)}
            << QStringList{"2.0", "20.0", "10.0", "100", "30.0"};
        // Values outside their ranges are dropped: 1e300 and infinite fuel, negative and 1e300
        // distance, NaN and 401 average, 1e300 and −1 maximum speed. All three trips still count,
        // so the average is 60 / 3 = 20.0.
        QTest::newRow("stored values outside their range count as empty")
            << QList<TripRecord>{summaryTrip(2.0, 20.0, 60.0, 100.0),
                                 summaryTrip(1e300, -5.0, qQNaN(), 1e300),
                                 summaryTrip(qInf(), 1e300, 401.0, -1.0)}
            << QStringList{"2.0", "20.0", "10.0", "100", "20.0"};
        // The one-decimal labels round halves away from zero: 0.25 gives 0.3, 0.25 / 2 × 100 =
        // 12.5, and (60.5 + 60) / 2 = 60.25 gives 60.3.
        QTest::newRow("halves go away from zero")
            << QList<TripRecord>{summaryTrip(0.25, 2.0, 60.5, 50.0),
                                 summaryTrip(0.0, 0.0, 60.0, 0.0)}
            << QStringList{"0.3", "2.0", "12.5", "50", "60.3"};
    }
    void theSummaryFollowsItsRules()
    {
        QFETCH(QList<TripRecord>, records);
        QFETCH(QStringList, labels);
        // The five labels are computed from the records alone, with no log or display involved.
        const TripSummary s = SummariseTripLog(records);
        QCOMPARE((QStringList{s.fuel, s.distance, s.consumption, s.maxSpeed, s.averageSpeed}),
                 labels);
    }

    // ---- period filter and the statistics page

    void thePeriodFilterCountsCalendarDays_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("item");
        QTest::addColumn<QList<int>>("daysAgo"); // of the trips listed, newest first

        // Trips: today 00:00:05, yesterday 23:59 (ended after midnight), 6, 7, 29 and 30 days ago.
        const QDateTime afterMidnight(kToday, QTime(0, 0, 10));
        // Just after midnight, only the trip started on kToday belongs to the day. The one from
        // 23:59 the day before does not.
        QTest::newRow("day, just after midnight") << afterMidnight << 1 << QList<int>{0};
        // The week is kToday and the six days before it, so 6 days ago counts and 7 does not.
        QTest::newRow("week: 6 days ago counts, 7 does not")
            << afterMidnight << 2 << QList<int>{0, 1, 6};
        QTest::newRow("month: 29 days ago counts, 30 does not")
            << QDateTime(kToday, QTime(23, 59)) << 3 << QList<int>{0, 1, 6, 7, 29};
        QTest::newRow("all") << afterMidnight << 0 << QList<int>{0, 1, 6, 7, 29, 30};
    }
    void thePeriodFilterCountsCalendarDays()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, item);
        QFETCH(QList<int>, daysAgo);
        m_log->open();
        // One trip on kToday at 00:00:05, and one the day before at 23:59.
        QVERIFY(m_log->append(trip(kToday, QTime(0, 0, 5))));
        QVERIFY(m_log->append(trip(kToday.addDays(-1), QTime(23, 59))));
        for (int d : {6, 7, 29, 30})
            QVERIFY(m_log->append(trip(kToday.addDays(-d), QTime(12, 0))));

        DisplayState display;
        // Built on the log and the display; the period is chosen by RadioGroup1.
        TripStatistics statistics(*m_log, display, m_clock, *m_errors);
        m_clock.dateTime = now;
        // Another item first, so that the item under test is a change.
        display.setIndex(DisplayId::RadioGroup1, item == 1 ? 2 : 1);
        // The item under test is chosen after the clock has been set to now.
        display.setIndex(DisplayId::RadioGroup1, item);

        const TripLogModel& model = statistics.model();
        QList<int> listed;
        for (int row = 0; row < model.rowCount(); ++row)
            listed << int(m_log->record(model.idAt(row))->record.startDate->daysTo(kToday));
        QCOMPARE(listed, daysAgo);
        // The distance label sums 20 km per listed trip. Item 0 shows the running trip's labels
        // instead, which start at 0.0.
        QCOMPARE(display.text(DisplayId::LabelDistance2),
                 item == 0 ? QStringLiteral("0.0") : QString::number(20 * daysAgo.size()) + ".0");
    }

    void choosingAnItemWritesTheSummaryAndItsTitle_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("labels"); // LabelRezult and the five
        // The day: 1.5 l over 10 km gives 15.0; the speeds are the one trip's own.
        QTest::newRow("day") << 1
                             << QStringList{"Суточный итог", "1.5", "10.0", "15.0", "92", "60.0"};
        // The week holds both trips: 3.5 l over 40 km is 8.75, shown as 8.8, the maximum is 110,
        // and the average is (60 + 30) / 2 = 45.0.
        QTest::newRow("week") << 2
                              << QStringList{"Недельный итог", "3.5", "40.0", "8.8", "110", "45.0"};
        QTest::newRow("month") << 3
                               << QStringList{"Месячный итог", "3.5", "40.0", "8.8", "110", "45.0"};
        QTest::newRow("all: the running trip's labels start from 0.0")
            << 0 << QStringList{"Текущая поездка", "0.0", "0.0", "0.0", "0.0", "0.0"};
    }
    void choosingAnItemWritesTheSummaryAndItsTitle()
    {
        QFETCH(int, item);
        QFETCH(QStringList, labels);
        m_log->open();
        TripRecord today = trip(kToday, QTime(8, 0));
        // The comma operator sets four fields in one statement.
        today.rashod = 1.5, today.distance = 10.0, today.averageSpeed = 60.0, today.maxSpeed = 92.0;
        TripRecord earlier = trip(kToday.addDays(-3), QTime(8, 0));
        earlier.rashod = 2.0, earlier.distance = 30.0, earlier.averageSpeed = 30.0,
        earlier.maxSpeed = 110.0;
        QVERIFY(m_log->append(today));
        QVERIFY(m_log->append(earlier));

        DisplayState display;
        TripStatistics statistics(*m_log, display, m_clock, *m_errors);
        // Another item is chosen first, so the one under test is a change.
        display.setIndex(DisplayId::RadioGroup1, item == 2 ? 3 : 2);
        display.setIndex(DisplayId::RadioGroup1, item);
        QCOMPARE(
            (QStringList{
                display.text(DisplayId::LabelRezult), display.text(DisplayId::LabelTopl2),
                display.text(DisplayId::LabelDistance2), display.text(DisplayId::LabelRashod2),
                display.text(DisplayId::LabelSpeedMax), display.text(DisplayId::LabelSpeedSr)}),
            labels);
    }

    void aChosenDayStaysWhileTripsArriveAndItsSummaryStaysAsComputed()
    {
        m_log->open();
        QVERIFY(m_log->append(trip(kToday, QTime(8, 0))));
        DisplayState display;
        TripStatistics statistics(*m_log, display, m_clock, *m_errors);
        // A minute before midnight on kToday.
        m_clock.dateTime = QDateTime(kToday, QTime(23, 59));
        // Item 1, the day, fixes its day and computes its summary now.
        display.setIndex(DisplayId::RadioGroup1, 1);
        QCOMPARE(statistics.model().rowCount(), 1);
        QCOMPARE(display.text(DisplayId::LabelDistance2), QStringLiteral("20.0"));

        // Past midnight the chosen day is still the day before.
        m_clock.advance(2 * 60 * 1000);
        // A trip of the chosen day is added to the view; the trip after midnight is not.
        QVERIFY(m_log->append(trip(kToday, QTime(23, 30))));
        QVERIFY(m_log->append(trip(kToday.addDays(1), QTime(0, 0, 30))));
        QCOMPARE(statistics.model().rowCount(), 2);
        QCOMPARE(statistics.filter().today(), kToday);
        // The summary is not recomputed when trips arrive: it is still 20.0 from the one trip.
        QCOMPARE(display.text(DisplayId::LabelDistance2), QStringLiteral("20.0"));

        // Choosing the same item again is no click: nothing moves.
        display.setIndex(DisplayId::RadioGroup1, 1);
        // Choosing the same item again does not move the day forward.
        QCOMPARE(statistics.filter().today(), kToday);
    }

    void clearingRemovesEveryTripButKeepsTheFilterAndTheLabels()
    {
        m_log->open();
        for (int h : {7, 9, 18})
            QVERIFY(m_log->append(trip(kToday, QTime(h, 0))));
        DisplayState display;
        TripStatistics statistics(*m_log, display, m_clock, *m_errors);
        display.setIndex(DisplayId::RadioGroup1, 1);
        const TripLogFilter filter = statistics.filter();

        // This click handler clears the whole log.
        statistics.PngSpeedButton7Click();

        QCOMPARE(m_log->records(), QList<TripLogEntry>());
        QCOMPARE(statistics.model().rowCount(), 0);
        // The filter stays the one chosen before clearing.
        QCOMPARE(statistics.filter(), filter);
        // The labels keep 60.0, computed from the three trips before they were removed.
        QCOMPARE(display.text(DisplayId::LabelDistance2), QStringLiteral("60.0"));
        ErrorReporter errors;
        QCOMPARE(nextStart(errors)->records(), QList<TripLogEntry>());
        // A new log on the cleared file finds no trips and gives tank 0.
        QCOMPARE(TripLog(path(), m_clock, errors).open().tank, 0.0);
    }

    void aFuelPriceShowsTheCostOfTheTripThePeriodsAndEachRowAndNothingWithout()
    {
        m_log->open();
        TripRecord today = trip(kToday, QTime(8, 0));
        today.rashod = 1.5;
        TripRecord earlier = trip(kToday.addDays(-3), QTime(8, 0));
        earlier.rashod = 2.0;
        QVERIFY(m_log->append(today));
        QVERIFY(m_log->append(earlier));
        DisplayState display;
        TripStatistics statistics(*m_log, display, m_clock, *m_errors);
        TripLogModel& model = statistics.model();
        // Checks the model's signals and indexes against Qt's rules through every change below.
        QAbstractItemModelTester tester(&model);

        // Without a price: no cost label, ten columns.
        QCOMPARE(display.isVisible(DisplayId::LabelCost), false);
        // With no price, the cost label and its caption are both hidden.
        QCOMPARE(display.isVisible(DisplayId::LabelCostCaption), false);
        QCOMPARE(model.columnCount(), int(TripLogModel::ColumnCount));
        // The running trip's fuel so far, which the All item's cost uses.
        display.setText(DisplayId::LabelTopl, QStringLiteral("3.20"));
        display.setIndex(DisplayId::RadioGroup1, 2);
        // Without a price the cost label shows 0.00.
        QCOMPARE(display.text(DisplayId::LabelCost), QStringLiteral("0.00"));

        // The week: 3.5 l at 52.3; the rows: 1.5 and 2.0 l.
        statistics.setFuelPrice(52.3);
        QCOMPARE(display.isVisible(DisplayId::LabelCost), true);
        QCOMPARE(display.isVisible(DisplayId::LabelCostCaption), true);
        // The week's 3.5 l × 52.3 = 183.05.
        QCOMPARE(display.text(DisplayId::LabelCost), QStringLiteral("183.05"));
        // The price adds one column at CostColumn.
        QCOMPARE(model.columnCount(), TripLogModel::CostColumn + 1);
        QCOMPARE(model.headerData(TripLogModel::CostColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Стоимость"));
        // 1.5 × 52.3 = 78.45 for the newer trip and 2.0 × 52.3 = 104.60 for the older one.
        QCOMPARE(model.index(0, TripLogModel::CostColumn).data().toString(),
                 QStringLiteral("78.45"));
        QCOMPARE(model.index(1, TripLogModel::CostColumn).data().toString(),
                 QStringLiteral("104.60"));
        // The cost column is computed, so it cannot be edited and setData refuses it.
        QVERIFY(!(model.flags(model.index(0, TripLogModel::CostColumn)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(0, TripLogModel::CostColumn), QStringLiteral("1")));
        display.setIndex(DisplayId::RadioGroup1, 1);
        // The day holds only the 1.5 l trip: 78.45.
        QCOMPARE(display.text(DisplayId::LabelCost), QStringLiteral("78.45"));

        // The running trip: its fuel as it grows.
        display.setIndex(DisplayId::RadioGroup1, 0);
        // The running trip's 3.20 l × 52.3 = 167.36, and 4.00 l gives 209.20 as soon as the label
        // changes.
        QCOMPARE(display.text(DisplayId::LabelCost), QStringLiteral("167.36"));
        display.setText(DisplayId::LabelTopl, QStringLiteral("4.00"));
        QCOMPARE(display.text(DisplayId::LabelCost), QStringLiteral("209.20"));

        // The price taken away: the column and the label go.
        statistics.setFuelPrice(std::nullopt);
        // Without a price, the label is hidden and the model is back to its usual columns.
        QCOMPARE(display.isVisible(DisplayId::LabelCost), false);
        QCOMPARE(model.columnCount(), int(TripLogModel::ColumnCount));
    }

    // ---- the grid

    void theGridShowsTheFieldsInTheirFormats()
    {
        m_log->open();
        // The start has 750 ms, which the grid does not show.
        TripRecord r = trip(kToday, QTime(7, 5, 9, 750));
        r.timeAll = QTime(1, 0);
        r.timeTraffMs = 25 * 3600000LL + 65000;
        r.distance = 1234.25;
        r.rashod = 0.05;
        r.mpg = 0.04;
        r.mpgTraff.reset();
        r.averageSpeed = 59.5;
        r.maxSpeed = 80.5;
        QVERIFY(m_log->append(r));
        // A model over the log with no filter, so row 0 is the one trip.
        TripLogModel model(*m_log, *m_errors);

        QStringList display, edit, align, titles, widths;
        for (int c = 0; c < model.columnCount(); ++c) {
            display << model.index(0, c).data().toString();
            edit << model.index(0, c).data(Qt::EditRole).toString();
            const auto a = Qt::Alignment(model.index(0, c).data(Qt::TextAlignmentRole).toInt());
            // Each alignment is sorted into centre, right, or anything else as "?".
            align << (a == Qt::AlignCenter                       ? "centre"
                      : a == (Qt::AlignRight | Qt::AlignVCenter) ? "right"
                                                                 : "?");
            titles << model.headerData(c, Qt::Horizontal).toString();
            widths << QString::number(TripLogModel::columnWidth(c));
            QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignCenter));
        }
        // Shown at reduced precision: 1234.25 as 1234.3, 0.05 as 0.1, 0.04 as 0.0 and a speed of
        // 59.5 as 60. The empty MPG_Traff shows as empty text.
        QCOMPARE(display, (QStringList{"9 Dec 2026", "07:05:09", "01:00:00", "25:01:05", "1234.3",
                                       "0.1", "0.0", "", "60", "80.5"}));
        // The edit role gives the stored values in full.
        QCOMPARE(edit, (QStringList{"9 Dec 2026", "07:05:09", "01:00:00", "25:01:05", "1234.25",
                                    "0.05", "0.04", "", "59.5", "80.5"}));
        QCOMPARE(align, (QStringList{"centre", "centre", "right", "right", "right", "right",
                                     "right", "right", "right", "right"}));
        QCOMPARE(titles, (QStringList{"Дата старт", "Время старт", "Время ", "Время.Дв", "Пробег",
                                      "Топл.", "Расход", "Расход.Дв.", "Ср.Скор.", "Макс.Скор."}));
        QCOMPARE(widths, (QStringList{"98", "86", "72", "74", "51", "46", "46", "70", "62", "73"}));
    }

    void editingACellWritesTheFieldToTheFile_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::function<void(TripRecord&)>>("expect");
        using Edit = std::function<void(TripRecord&)>;

        // Each case gives a column, what is typed into it, and the change the stored record must
        // show.
        QTest::newRow("distance") << int(TripLogModel::Distance) << QVariant("12.5")
                                  << Edit([](TripRecord& r) { r.distance = 12.5; });
        // Text of blanks only empties the field.
        QTest::newRow("empty text empties the field")
            << int(TripLogModel::Rashod) << QVariant("  ")
            << Edit([](TripRecord& r) { r.rashod.reset(); });
        QTest::newRow("maximum speed with a fraction")
            << int(TripLogModel::MaxSpeed) << QVariant("80.5")
            << Edit([](TripRecord& r) { r.maxSpeed = 80.5; });
        // A QVariant holding an int is taken like its text.
        QTest::newRow("a number, not a text") << int(TripLogModel::AverageSpeed) << QVariant(47)
                                              << Edit([](TripRecord& r) { r.averageSpeed = 47.0; });
        QTest::newRow("a speed at its bound") << int(TripLogModel::MaxSpeed) << QVariant("400")
                                              << Edit([](TripRecord& r) { r.maxSpeed = 400.0; });
        QTest::newRow("a distance at its bound")
            << int(TripLogModel::Distance) << QVariant("100000")
            << Edit([](TripRecord& r) { r.distance = 100000.0; });
        // 999:59:59 is 3 599 999 s, or 3 599 999 000 ms.
        QTest::newRow("a moving time at its bound")
            << int(TripLogModel::TimeTraff) << QVariant("999:59:59")
            << Edit([](TripRecord& r) { r.timeTraffMs = 3599999000LL; });
        // 26 h 30 min is 26 × 3 600 000 + 30 × 60 000 ms.
        QTest::newRow("moving time past 24 h")
            << int(TripLogModel::TimeTraff) << QVariant("26:30:00")
            << Edit([](TripRecord& r) { r.timeTraffMs = 26 * 3600000LL + 30 * 60000; });
        QTest::newRow("trip time") << int(TripLogModel::TimeAll) << QVariant("2:15:30")
                                   << Edit([](TripRecord& r) { r.timeAll = QTime(2, 15, 30); });
        QTest::newRow("start time") << int(TripLogModel::StartTime) << QVariant("06:45:00")
                                    << Edit([](TripRecord& r) { r.startTime = QTime(6, 45); });
        QTest::newRow("start date in the short format")
            << int(TripLogModel::StartDate) << QVariant("1 Feb 2026")
            << Edit([](TripRecord& r) { r.startDate = QDate(2026, 2, 1); });
        QTest::newRow("start date as ISO")
            << int(TripLogModel::StartDate) << QVariant("2026-02-01")
            << Edit([](TripRecord& r) { r.startDate = QDate(2026, 2, 1); });
    }
    void editingACellWritesTheFieldToTheFile()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(std::function<void(TripRecord&)>, expect);
        m_log->open();
        // The 125 ms of the start must survive edits to other columns.
        const TripRecord original = trip(kToday, QTime(8, 0, 0, 125));
        QVERIFY(m_log->append(original));
        TripLogModel model(*m_log, *m_errors);
        const qint64 id = model.idAt(0);

        // The edit is written to the file at once.
        QVERIFY(model.setData(model.index(0, column), value));

        TripRecord expected = original;
        expect(expected);
        ErrorReporter errors;
        // The next start reads the edited record by its id. value_or gives an empty entry if the
        // id is gone, and the comparison then fails.
        QCOMPARE(nextStart(errors)->record(id).value_or(TripLogEntry()).record, expected);
        // The edited model shows the same text as a new model over the same log.
        QCOMPARE(model.index(0, column).data().toString(),
                 TripLogModel(*m_log, *m_errors).index(0, column).data().toString());
    }

    void aValueTheColumnDoesNotTakeIsRefusedAndTheMessageSaysWhat_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("takes");
        // Each case gives a column, a refused value, and the description of what the column takes,
        // which the message must quote.
        const QString distance = QStringLiteral("a distance from 0 to 100000 km");
        const QString consumption = QStringLiteral("a consumption from 0 to 10000 l/100 km");
        const QString speed = QStringLiteral("a speed from 0 to 400 km/h");
        const QString date = QStringLiteral("a date from 1 Jan 1900 to 31 Dec 9999, written as "
                                            "the column shows it or as YYYY-MM-DD");
        const QString moving = QStringLiteral("a moving time from 00:00:00 to 999:59:59");
        // A decimal comma and a unit are refused, not read in part.
        QTest::newRow("letters for a distance")
            << int(TripLogModel::Distance) << QVariant("12,5 km") << distance;
        QTest::newRow("a distance past 100 000 km")
            << int(TripLogModel::Distance) << QVariant("100000.1") << distance;
        QTest::newRow("a negative distance")
            << int(TripLogModel::Distance) << QVariant("-0.5") << distance;
        QTest::newRow("fuel past 10 000 l")
            << int(TripLogModel::Rashod) << QVariant("10001")
            << QStringLiteral("an amount of fuel from 0 to 10000 l");
        QTest::newRow("not a number") << int(TripLogModel::Mpg) << QVariant("nan") << consumption;
        // An infinite double passed as a number, not as text.
        QTest::newRow("an infinite number, as a number")
            << int(TripLogModel::MpgTraff) << QVariant(qInf()) << consumption;
        QTest::newRow("a maximum speed of 1e300")
            << int(TripLogModel::MaxSpeed) << QVariant("1e300") << speed;
        QTest::newRow("an average speed past 400 km/h, as a number")
            << int(TripLogModel::AverageSpeed) << QVariant(400.5) << speed;
        QTest::newRow("no such day")
            << int(TripLogModel::StartDate) << QVariant("31 Feb 2026") << date;
        QTest::newRow("a year before 1900")
            << int(TripLogModel::StartDate) << QVariant("1899-12-31") << date;
        QTest::newRow("a start time past midnight")
            << int(TripLogModel::StartTime) << QVariant("24:00:00")
            << QStringLiteral("a time of day from 00:00:00 to 23:59:59");
        QTest::newRow("a trip time of 24 h")
            << int(TripLogModel::TimeAll) << QVariant("24:00:00")
            << QStringLiteral("a trip time from 00:00:00 to 23:59:59 (whole days are not kept)");
        QTest::newRow("minutes past 59")
            << int(TripLogModel::TimeTraff) << QVariant("1:75:00") << moving;
        QTest::newRow("a moving time of 1000 h")
            << int(TripLogModel::TimeTraff) << QVariant("1000:00:00") << moving;
    }
    void aValueTheColumnDoesNotTakeIsRefusedAndTheMessageSaysWhat()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(QString, takes);
        m_log->open();
        const TripRecord original = trip(kToday, QTime(8, 0));
        QVERIFY(m_log->append(original));
        ErrorReporter errors;
        TripLogModel model(*m_log, errors);
        QSignalSpy changed(&model, &TripLogModel::dataChanged);

        // The value is refused.
        QVERIFY(!model.setData(model.index(0, column), value));

        // No dataChanged signal, and the stored record is unchanged.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_log->records().value(0).record, original);
        // The column title is trimmed, so a title with a trailing space reads cleanly in the
        // message.
        QCOMPARE(
            errors.shownMessages(),
            QStringList{QStringLiteral("Trip grid, column \"%1\": \"%2\" is not taken; the "
                                       "column takes %3.")
                            .arg(TripLogModel::title(column).trimmed(), value.toString(), takes)});
    }

    void editingTheStartMovesTheRowOrTakesItOutOfThePeriod()
    {
        m_log->open();
        for (int h : {7, 9, 18})
            QVERIFY(m_log->append(trip(kToday, QTime(h, 0))));
        // The rows, newest first: 18:00, 09:00, 07:00 on kToday, and 12:00 two days back.
        QVERIFY(m_log->append(trip(kToday.addDays(-2), QTime(12, 0))));
        TripLogModel model(*m_log, *m_errors);
        model.setFilter(TripLogFilter(TripLogFilter::Period::Week, kToday));
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &TripLogModel::modelReset);
        // earliest is the 12:00 trip from two days back, and seven is the 07:00 trip.
        const qint64 earliest = model.idAt(3);
        const qint64 seven = model.idAt(2);

        // Moved to kToday, the 12:00 trip rises to row 1, between 18:00 and 09:00.
        QVERIFY(model.setData(model.index(3, TripLogModel::StartDate), "2026-12-09"));
        QCOMPARE(model.idAt(1), earliest);
        // Its start set to 08:00, it drops to row 2, just above the 07:00 trip, which is now in
        // row 3.
        QVERIFY(model.setData(model.index(1, TripLogModel::StartTime), "08:00:00"));
        QCOMPARE(model.idAt(2), earliest);
        QCOMPARE(model.idAt(3), seven);

        // A date outside the week takes the row out of the view, while the log still holds all
        // four trips.
        QVERIFY(model.setData(model.index(3, TripLogModel::StartDate), "2026-11-01"));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(m_log->records().size(), 4);
        // An emptied start date also takes the row out of the week.
        QVERIFY(model.setData(model.index(0, TripLogModel::StartDate), ""));
        QCOMPARE(model.rowCount(), 2);
        // Every move and removal went through row signals, with no model reset.
        QCOMPARE(reset.size(), 0);
    }

    void removingRowsDeletesTheTripsFromTheFile()
    {
        m_log->open();
        for (int h : {7, 9, 18})
            QVERIFY(m_log->append(trip(kToday, QTime(h, 0))));
        TripLogModel model(*m_log, *m_errors);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &TripLogModel::modelReset);
        QSignalSpy removed(&model, &TripLogModel::rowsRemoved);
        const qint64 kept = model.idAt(2);

        // Rows 0 and 1 are deleted from the file.
        QVERIFY(model.removeRows(0, 2));
        // Only one row is left, so row 1 does not exist and the removal fails.
        QVERIFY(!model.removeRows(1, 1));

        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(reset.size(), 0);
        // One rowsRemoved signal for each of the two removed trips.
        QCOMPARE(removed.size(), 2);
        ErrorReporter errors;
        const QList<TripLogEntry> left = nextStart(errors)->records();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].id, kept);
    }

    void theModelStaysConsistentThroughEveryChangeOfTheLog()
    {
        m_log->open();
        TripLogModel model(*m_log, *m_errors);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Ten trips, one every two days back from kToday, at 08:00 to 17:00.
        for (int d = 0; d < 10; ++d)
            QVERIFY(m_log->append(trip(kToday.addDays(-d * 2), QTime(8 + d, 0))));
        QCOMPARE(model.rowCount(), 10);
        model.setFilter(TripLogFilter(TripLogFilter::Period::Week, kToday));
        // The week holds the trips of 0, 2, 4 and 6 days back.
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(model.setData(model.index(1, TripLogModel::Distance), "3.5"));
        QVERIFY(model.setData(model.index(3, TripLogModel::StartDate), "2026-12-10"));
        QVERIFY(model.removeRows(1, 2));
        m_log->reopen();
        QCOMPARE(model.rowCount(), 2);
        // Clearing the log empties the model through its signals, without a reset.
        QVERIFY(m_log->clear());
        QCOMPARE(model.rowCount(), 0);
        model.setFilter({});
        QCOMPARE(model.rowCount(), 0);
    }

    void pagesAndPlacesFollowTheIndexOrderEmptyAndOddStartsIncluded()
    {
        m_log->open();
        TripRecord noTime = trip(kToday, QTime(8, 0));
        noTime.startTime.reset();
        TripRecord noDate = trip(kToday, QTime(9, 0));
        noDate.startDate.reset();
        TripRecord neither = noDate;
        neither.startTime.reset();
        // Nine trips, including trips with no start time, no start date, or neither, inserted in
        // mixed order.
        QVERIFY(m_log->append(QList<TripRecord>{
            neither, trip(kToday, QTime(8, 0)), noDate, trip(kToday.addDays(-1), QTime(7, 0)),
            noTime, trip(kToday, QTime(8, 0)), neither, trip(kToday, QTime(6, 0)), noTime}));
        {
            // A start edited by hand into something that is no date sorts by its text.
            RawFile raw(path());
            // The date becomes text that is no longer a valid date.
            raw.column(
                QStringLiteral("UPDATE MainTable SET StartDate = '2026-12-09x' WHERE Id = 8"));
        }

        // Item 0 lists every trip, and item 2 the week.
        for (const int item : {0, 2}) {
            const TripLogFilter filter = TripLogFilter::fromItem(item, kToday);
            const QList<TripLogEntry> all = m_log->records(filter);
            // The week drops the three trips with no date, leaving six.
            QCOMPARE(all.size(), item == 0 ? 9 : 6);
            // The first page of two, then each next page after the last id read, must give the
            // same list as one read.
            QList<TripLogEntry> paged = m_log->records(filter, 0, 2);
            while (paged.size() < all.size()) {
                const QList<TripLogEntry> page = m_log->recordsAfter(filter, paged.last().id, 2);
                QVERIFY(!page.isEmpty());
                paged += page;
            }
            QCOMPARE(paged, all);
            // After the last entry there is no further page.
            QCOMPARE(m_log->recordsAfter(filter, all.last().id, 2), QList<TripLogEntry>());
            for (qsizetype row = 0; row < all.size(); ++row) {
                // place() gives each entry's row in the filtered list, and the entry itself.
                const auto place = m_log->place(all[row].id, filter);
                QVERIFY(place);
                QCOMPARE(place->row, row);
                QCOMPARE(place->entry, all[row]);
            }
        }
        // A trip that is not in the week has no place.
        QVERIFY(!m_log->place(3, TripLogFilter::fromItem(2, kToday)));
    }

    void aNewTripGoesInAtItsRowWithoutAReset_data()
    {
        QTest::addColumn<int>("item");                // of RadioGroup1
        QTest::addColumn<QList<TripRecord>>("trips"); // written together
        QTest::addColumn<QList<int>>("rows");         // where they go in, in the order they do

        // The log: today 18:00, 9:00, 7:00, 2 days ago 12:00, 10 days ago 8:00.
        QTest::newRow("the newest trip: first")
            << 0 << QList<TripRecord>{trip(kToday, QTime(20, 0))} << QList<int>{0};
        // 08:00 goes between 09:00 and 07:00, at row 2.
        QTest::newRow("between two trips of today")
            << 0 << QList<TripRecord>{trip(kToday, QTime(8, 0))} << QList<int>{2};
        // Three days back goes after the trip two days back, at row 4.
        QTest::newRow("a trip of an earlier day")
            << 0 << QList<TripRecord>{trip(kToday.addDays(-3), QTime(23, 0))} << QList<int>{4};
        // The same start as the 09:00 trip: the new one comes before it, at row 1.
        QTest::newRow("the same start as a trip there: the later trip first")
            << 0 << QList<TripRecord>{trip(kToday, QTime(9, 0), 12.0)} << QList<int>{1};
        // In the week, the trip a day back goes after the three of kToday, at row 3; the one ten
        // days back is not listed.
        QTest::newRow("within the week")
            << 2 << QList<TripRecord>{trip(kToday.addDays(-1), QTime(8, 0))} << QList<int>{3};
        QTest::newRow("outside the week: no row")
            << 2 << QList<TripRecord>{trip(kToday.addDays(-8), QTime(8, 0))} << QList<int>{};
        // Written together, they go in top to bottom: 23:00 at 0, 08:00 at 3, then the trip two
        // days back at 06:00 at 6.
        QTest::newRow("kept trips written together, in any order")
            << 0
            << QList<TripRecord>{trip(kToday.addDays(-2), QTime(6, 0)), trip(kToday, QTime(23, 0)),
                                 trip(kToday, QTime(8, 0))}
            << QList<int>{0, 3, 6};
    }
    void aNewTripGoesInAtItsRowWithoutAReset()
    {
        QFETCH(int, item);
        QFETCH(QList<TripRecord>, trips);
        QFETCH(QList<int>, rows);
        m_log->open();
        QVERIFY(m_log->append(
            QList<TripRecord>{trip(kToday.addDays(-10), QTime(8, 0)), trip(kToday, QTime(9, 0)),
                              trip(kToday.addDays(-2), QTime(12, 0)), trip(kToday, QTime(18, 0)),
                              trip(kToday, QTime(7, 0))}));
        TripLogModel model(*m_log, *m_errors);
        model.setFilter(TripLogFilter::fromItem(item, kToday));
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &TripLogModel::modelReset);
        QSignalSpy inserted(&model, &TripLogModel::rowsInserted);

        // appendOnce writes them all in one call.
        QVERIFY(m_log->appendOnce(trips));

        QCOMPARE(reset.size(), 0);
        QList<int> insertedRows;
        for (const QList<QVariant>& args : inserted) {
            // Each insertion is a single row, first equal to last.
            QCOMPARE(args.at(1).toInt(), args.at(2).toInt());
            insertedRows << args.at(1).toInt();
        }
        QCOMPARE(insertedRows, rows);
        TripLogModel fresh(*m_log, *m_errors);
        fresh.setFilter(model.filter());
        // A new model with the same filter lists the same trips in the same order.
        QCOMPARE(ids(model), ids(fresh));
    }

    void aLongLogIsReadAPageAtATimeAndATripBeyondThePageComesWithIt()
    {
        m_log->open();
        QList<TripRecord> older;
        // 2 × kFetchSize + 50 older trips, three a day at 08:00, 12:00 and 16:00, from the day
        // before kToday back.
        for (int i = 0; i < 2 * TripLogModel::kFetchSize + 50; ++i)
            older << trip(kToday.addDays(-1 - i / 3), QTime(8 + i % 3 * 4, 0));
        QVERIFY(m_log->append(older));
        // No QAbstractItemModelTester here: it fetches every page at once.
        TripLogModel model(*m_log, *m_errors);
        QSignalSpy reset(&model, &TripLogModel::modelReset);
        // Only the first page is read.
        QCOMPARE(model.rowCount(), TripLogModel::kFetchSize);
        QVERIFY(model.canFetchMore({}));

        // Older than every row read: it waits for its page. The newest goes first at once.
        QVERIFY(m_log->append(trip(kToday.addDays(-400), QTime(8, 0))));
        // A trip 400 days back would sort after every row read, so it does not show until its page
        // is fetched.
        QCOMPARE(model.rowCount(), TripLogModel::kFetchSize);
        QVERIFY(m_log->append(trip(kToday, QTime(8, 0))));
        // The newest trip goes in at once, at row 0.
        QCOMPARE(model.rowCount(), TripLogModel::kFetchSize + 1);
        QCOMPARE(model.index(0, TripLogModel::StartDate).data(Qt::EditRole).toString(),
                 QStringLiteral("9 Dec 2026"));
        // Moved past the rows read, a row leaves them, and comes back with its page.
        const qint64 moved = model.idAt(1);
        // A date far back moves the row past those read, so it leaves the view.
        QVERIFY(model.setData(model.index(1, TripLogModel::StartDate), "2026-01-01"));
        QCOMPARE(model.rowCount(), TripLogModel::kFetchSize);
        // Row 1 is now the log's second newest trip.
        QCOMPARE(model.idAt(1), m_log->records().value(1).id);
        // The trip on kToday is deleted.
        QVERIFY(model.removeRows(0, 1));

        // Every page is read.
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(reset.size(), 0);
        QList<qint64> all;
        for (const TripLogEntry& e : m_log->records())
            all << e.id;
        QCOMPARE(ids(model), all);
        // The older trips plus the one 400 days back; the trip on kToday was deleted.
        QCOMPARE(all.size(), older.size() + 1);
        QVERIFY(all.contains(moved));
    }

    // ---- durability

    void everyTripReportedWrittenSurvivesAKill()
    {
        // The writer program is looked for in the build directory, or else beside this test.
        QString buildDir = qEnvironmentVariable("TACHORA_BUILD_DIR");
        if (buildDir.isEmpty())
            buildDir = QCoreApplication::applicationDirPath();
        const QString writer = QDir(buildDir).filePath(QStringLiteral("triplog_writer"));
        QVERIFY2(QFile::exists(writer), qPrintable(writer));

        // A fixed seed, so the kill times are the same in every run.
        QRandomGenerator random(20261209);
        QSet<qint64> printed;
        qint64 next = 1;
        for (int round = 1; round <= 30; ++round) {
            QProcess process;
            // The writer is given the log path and the number of its first trip.
            process.start(writer, {path(), QString::number(next)});
            QVERIFY(process.waitForStarted());
            // Anywhere from the middle of opening the log to many trips in.
            const int killAfterMs = int(random.bounded(5, 250));
            // Output is collected until the chosen moment.
            QElapsedTimer timer;
            timer.start();
            QByteArray out;
            while (timer.elapsed() < killAfterMs) {
                // Waits at least 1 ms, even when the deadline is near.
                process.waitForReadyRead(int(qMax<qint64>(1, killAfterMs - timer.elapsed())));
                out += process.readAllStandardOutput();
            }
            // The writer must still be running when it is killed; otherwise its error output is
            // shown.
            QVERIFY2(process.state() == QProcess::Running,
                     process.readAllStandardError().constData());
            process.kill();
            QVERIFY(process.waitForFinished());
            out += process.readAllStandardOutput();
            // A line counts once its end is out: the number was printed after append returned.
            for (const QByteArray& line : out.left(out.lastIndexOf('\n') + 1).split('\n')) {
                // Each printed number is a trip that was reported as written.
                if (!line.isEmpty())
                    printed.insert(line.toLongLong());
            }

            // Killed before the first trip: the file may not exist, or hold no table yet.
            QSet<qint64> stored;
            // The file must pass SQLite's integrity_check.
            if (QFile::exists(path())) {
                RawFile raw(path());
                QCOMPARE(raw.value(QStringLiteral("PRAGMA integrity_check")).toString(),
                         QStringLiteral("ok"));
                if (raw.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                             "'MainTable'"))
                        .toInt() == 1) {
                    // Each trip's number is stored in its Distance field.
                    for (const QVariant& v :
                         raw.column(QStringLiteral("SELECT Distance FROM MainTable")))
                        stored.insert(qint64(v.toDouble()));
                }
            }
            // Every printed trip is in the file.
            QVERIFY2(stored.contains(printed),
                     qPrintable(QStringLiteral("round %1: printed trips missing").arg(round)));
            // At most the one trip of each kill whose number was not printed yet.
            QVERIFY(stored.size() <= printed.size() + round);
            // A new log opens the file after the kill without reporting a problem.
            ErrorReporter errors;
            TripLog(path(), m_clock, errors).open();
            QCOMPARE(errors.reportCount(), 0);
            // The next round starts after the highest number stored, so numbers do not repeat.
            for (qint64 n : stored)
                next = qMax(next, n + 1);
        }
        // More than 30 trips printed over the 30 rounds, so the kills did land in the middle of
        // writing.
        QVERIFY2(printed.size() > 30, "the writer hardly wrote: the kills tested nothing");
    }
};

int main(int argc, char** argv)
{
    // Dates and times follow the system locale: pin it before Qt reads it.
    qputenv("LC_ALL", "C.UTF-8");
    // The application object exists before the tests run.
    QCoreApplication app(argc, argv);
    TestTripLog test;
    // Runs every test slot of TestTripLog.
    return QTest::qExec(&test, argc, argv);
}

#include "test_trip_log.moc"
