#include "common/ErrorReporter.h"
#include "platform/FileAccess.h"
#include "platform/WriteFaults.h"
#include "settings/ExtraSettings.h"
#include "settings/ExtraSettingsFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsState.h"
#include "support/FakeClock.h"
#include "trip/PendingTrips.h"
#include "trip/TripCheckpoint.h"
#include "trip/TripCsvExport.h"
#include "trip/TripLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

TripRecord trip(int n)
{
    TripRecord r;
    r.startDate = QDate(2026, 12, 9).addDays(-n / 10);
    r.startTime = QTime(8 + n % 10, 0);
    r.timeAll = QTime(0, 40);
    r.timeTraffMs = 30 * 60 * 1000;
    r.distance = 20.0 + n;
    r.rashod = 1.6;
    r.fuelTank = 30.0;
    return r;
}

// One of the writes that must be all or nothing: the file it writes in dir, and the write.
struct Writer
{
    QString fileName;
    std::function<QString(const QString& dir)> write; // empty when done, else why not
};

Writer writer(const QString& name, const QString& logPath)
{
    if (name == QLatin1String("settings"))
        return {QStringLiteral("Tachora.ini"), [](const QString& dir) {
                    SettingsState state;
                    state.setVd(QStringLiteral("1600"));
                    return SettingsFile(dir).saveSettings(state).error();
                }};
    if (name == QLatin1String("extra preferences"))
        return {QString(ExtraSettingsFile::kFileName), [](const QString& dir) {
                    return ExtraSettingsFile(dir).save(ExtraSettings()).error();
                }};
    if (name == QLatin1String("checkpoint"))
        return {QStringLiteral("Tachora.cds.running"), [](const QString& dir) {
                    return TripCheckpoint(dir + QStringLiteral("/Tachora.cds.running"))
                        .write(trip(1))
                        .error();
                }};
    if (name == QLatin1String("kept trips"))
        return {QStringLiteral("Tachora.cds.pending"), [](const QString& dir) {
                    return FileAccess::appendDurably(dir + QStringLiteral("/Tachora.cds.pending"),
                                                     PendingTrips::line(trip(1)) +
                                                         PendingTrips::line(trip(2)))
                        .error();
                }};
    // Several blocks of rows, so that a write can fail between them as well as within one.
    return {QStringLiteral("trips.csv"), [logPath](const QString& dir) {
                return TripCsvExport::write(logPath, {}, dir + QStringLiteral("/trips.csv"),
                                            TripCsvExport::Existing::Replace)
                    .error;
            }};
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The durable writes end with the old file as it was, or none, when the disk fills at any
// byte of them, and leave no temporary file.
class TestWriteFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // The log the export reads, beside the directories the writes go to.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("log"))));
        FakeClock clock;
        ErrorReporter errors;
        TripLog log(m_dir.filePath(QStringLiteral("log/Tachora.cds")), clock, errors);
        log.open();
        QList<TripRecord> trips;
        for (int n = 0; n < 3000; ++n)
            trips << trip(n);
        QVERIFY(log.append(trips));
    }

    void aWriteThatFailsMidwayLeavesTheOldFileOrNone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<double>("cut"); // the share of the write's bytes that go through
        for (const char* name :
             {"settings", "extra preferences", "checkpoint", "kept trips", "CSV export"}) {
            for (const bool oldFile : {false, true}) {
                for (const double cut : {0.0, 0.5, 0.999}) {
                    QTest::addRow("%s, %s, %g", name, oldFile ? "old file" : "no file", cut)
                        << QString::fromLatin1(name) << oldFile << cut;
                }
            }
        }
    }
    void aWriteThatFailsMidwayLeavesTheOldFileOrNone()
    {
        QFETCH(QString, name);
        QFETCH(bool, oldFile);
        QFETCH(double, cut);
        const Writer w = writer(name, m_dir.filePath(QStringLiteral("log/Tachora.cds")));
        const QByteArray old("old content\n");
        const auto prepare = [&](const QString& subdir) {
            const QString dir = m_dir.filePath(QTest::currentDataTag() + subdir);
            QDir(dir).removeRecursively();
            QDir().mkpath(dir);
            if (oldFile) {
                QFile file(dir + u'/' + w.fileName);
                if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size())
                    qFatal("cannot write %s", qPrintable(file.fileName()));
            }
            return dir;
        };

        // How many bytes the whole write takes.
        const QString clean = prepare(QStringLiteral("-clean"));
        QCOMPARE(w.write(clean), QString());
        const QByteArray written = contentOf(clean + u'/' + w.fileName);
        const qint64 bytes =
            written.size() - (oldFile && name == QLatin1String("kept trips") ? old.size() : 0);
        QVERIFY(written != old && bytes > 0);

        const QString dir = prepare(QString());
        const QStringList before = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        {
            const WriteFaults::FailAfter full(qint64(double(bytes) * cut));
            const QString error = w.write(dir);
            // The system's words for a full disk, in the user's language.
            const QString diskFull = QString::fromLocal8Bit(std::strerror(ENOSPC));
            QVERIFY2(error.contains(diskFull), qPrintable(error));
        }
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), before);
        if (oldFile)
            QCOMPARE(contentOf(dir + u'/' + w.fileName), old);

        // Once there is room, the same write goes through.
        QCOMPARE(w.write(dir), QString());
        QCOMPARE(contentOf(dir + u'/' + w.fileName), written);
    }
};

QTEST_GUILESS_MAIN(TestWriteFaults)
#include "test_write_faults.moc"
