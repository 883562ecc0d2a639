/*
 * Checks DataDir: resolve takes an absolute XDG_DATA_HOME or else the home directory, and ensure
 * makes a missing directory 0700 whatever the umask, keeps an existing one's mode and reports a
 * file in its place. Each filesystem case uses its own QTemporaryDir, and modeOf reads back the
 * resulting permission bits.
 */
#include "platform/DataDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Permission bits with setuid, setgid and sticky included, or -1 when stat fails, so a directory
// that was never made can never equal 0700.
int modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// The directory a menu start works in: where it is, and that it is made private.
class TestDataDir : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDirectoryFollowsAnAbsoluteXdgDataHomeElseTheHome_data()
    {
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute XDG_DATA_HOME") << "/data/me"
                                                << "/home/me"
                                                << "/data/me/tachora";
        // A relative value counts as unset, so the result comes from the home: /home/me gives
        // /home/me/.local/share/tachora.
        QTest::newRow("relative XDG_DATA_HOME is ignored") << "data"
                                                           << "/home/me"
                                                           << "/home/me/.local/share/tachora";
        QTest::newRow("no XDG_DATA_HOME") << ""
                                          << "/home/me"
                                          << "/home/me/.local/share/tachora";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void theDirectoryFollowsAnAbsoluteXdgDataHomeElseTheHome()
    {
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QCOMPARE(DataDir::resolve(xdgDataHome, home), expected);
    }

    void aNewDirectoryIsMadePrivateWhateverTheUmask_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("umask");
        // Parents are made under the umask; with 0277 they could not be written into.
        QTest::newRow("parents missing, umask 022") << "home/.local/share/tachora" << 022;
        // With this mask a directory created as 0700 would come out as 0500, so the expected 0700
        // shows ensure setting the bits itself.
        QTest::newRow("umask taking owner bits") << "tachora" << 0277;
    }
    void aNewDirectoryIsMadePrivateWhateverTheUmask()
    {
        QFETCH(QString, relative);
        QFETCH(int, umask);
        QTemporaryDir base;
        const QString dir = base.filePath(relative);
        // The umask is process-wide, so the old one is put back before any QCOMPARE can return
        // early and leave it for the later tests.
        const mode_t old = ::umask(mode_t(umask));
        const QString error = DataDir::ensure(dir).error();
        ::umask(old);
        QCOMPARE(error, QString());
        QCOMPARE(modeOf(dir), 0700);
    }

    void anExistingDirectoryKeepsItsMode()
    {
        QTemporaryDir base;
        const QString dir = base.filePath(QStringLiteral("tachora"));
        QVERIFY(QDir().mkdir(dir));
        // 0750 differs from the 0700 given to new directories, so an unchanged mode afterwards
        // shows ensure did not touch it.
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0750) == 0);
        QCOMPARE(DataDir::ensure(dir).error(), QString());
        QCOMPARE(modeOf(dir), 0750);
    }

    void aFileInThePlaceOfTheDirectoryIsReported()
    {
        QTemporaryDir base;
        const QString dir = base.filePath(QStringLiteral("tachora"));
        QFile file(dir);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(DataDir::ensure(dir).error(),
                 QStringLiteral("the data directory %1 is not a directory").arg(dir));
        // An empty path, as resolve gives when neither variable is set, is refused.
        QCOMPARE(DataDir::ensure(QString()).ok(), false);
    }
};

QTEST_GUILESS_MAIN(TestDataDir)
#include "test_data_dir.moc"
