#include "trip/TripLogFile.h"

#include "common/ErrorReporter.h"
#include "platform/Clock.h"
#include "trip/TripLogSchema.h"
#include "trip/TripLogSql.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

#include <atomic>

namespace {

std::atomic<int> s_connectionCount{0};

// The files SQLite keeps beside the log while it is open (or after a crash).
const std::array<QString, 3> kCompanions{QStringLiteral("-wal"), QStringLiteral("-shm"),
                                         QStringLiteral("-journal")};

QString notOpen()
{
    return QCoreApplication::translate("TripLog", "it is not open");
}

} // namespace

TripLogFile::TripLogFile(QString filePath, Clock& clock, ErrorReporter& errors,
                         std::function<void()> changed)
    : m_filePath(std::move(filePath)), m_clock(clock), m_errors(errors),
      m_changed(std::move(changed)),
      m_connectionName(QStringLiteral("tachora-triplog-%1").arg(++s_connectionCount))
{
}

TripLogFile::~TripLogFile()
{
    closeConnection();
}

bool TripLogFile::readable() const
{
    return (m_state == State::Ready || m_state == State::ReadOnly) && m_db.isOpen();
}

Result<void> TripLogFile::open()
{
    close();
    m_state = attach(false);
    if (m_state == State::NoFile && m_problem.isEmpty())
        return {};
    return writability();
}

void TripLogFile::close()
{
    closeConnection();
    m_state = State::Closed;
    m_identity.reset();
}

Result<void> TripLogFile::writability() const
{
    if (m_state == State::Ready)
        return {};
    return Failure(m_problem);
}

TripLogFile::State TripLogFile::attach(bool create)
{
    m_problem.clear();
    m_identity.reset();
    const Result<void> allowed = FileAccess::writable(m_filePath);
    if (!QFileInfo::exists(m_filePath)) {
        if (!allowed) {
            // Nothing to read, and no log can be made here.
            m_problem = allowed.error();
            return State::ReadOnly;
        }
        if (!create)
            return State::NoFile;
        if (Result<void> opened = openConnection(Access::ReadWrite); !opened) {
            m_problem = opened.error();
            return State::Failed;
        }
        Result<void> made = TripLogSchema::prepareConnection(m_db);
        if (made)
            made = TripLogSchema::create(m_db);
        if (!made) {
            m_problem = made.error();
            closeConnection();
            return State::Failed;
        }
        return ready();
    }
    if (!allowed) {
        m_problem = allowed.error();
        return attachReadOnly();
    }

    if (Result<void> opened = openConnection(Access::ReadWrite); !opened) {
        m_problem = opened.error();
        return attachReadOnly();
    }
    const TripLogSchema::Inspection found = TripLogSchema::inspect(m_db);
    switch (found.kind) {
    case TripLogSchema::Inspection::Kind::Valid:
    case TripLogSchema::Inspection::Kind::Empty: {
        Result<void> done = TripLogSchema::prepareConnection(m_db);
        if (done) {
            done = found.kind == TripLogSchema::Inspection::Kind::Valid
                       ? TripLogSchema::mend(m_db, found.version) // a lost index is rebuilt
                       : TripLogSchema::create(m_db);
        }
        if (done)
            return ready();
        m_problem = done.error();
        break;
    }
    case TripLogSchema::Inspection::Kind::Damaged:
        closeConnection();
        if (!setAside(found.problem))
            return State::Failed;
        // The fresh log starts like a missing file: it is created at the first write.
        return create ? attach(true) : State::NoFile;
    case TripLogSchema::Inspection::Kind::Unusable:
        m_problem = found.problem;
        break;
    }
    // Whatever kept the file from being written (it is locked, say), it may still be read.
    closeConnection();
    return attachReadOnly();
}

TripLogFile::State TripLogFile::attachReadOnly()
{
    const QString why = m_problem;
    for (const Access access : {Access::ReadOnly, Access::Immutable}) {
        // Read as immutable, the trips still in the write-ahead log would be missed.
        if (access == Access::Immutable && QFileInfo::exists(m_filePath + QStringLiteral("-wal")))
            break;
        if (Result<void> opened = openConnection(access); !opened) {
            m_problem = opened.error();
            continue;
        }
        const TripLogSchema::Inspection found = TripLogSchema::inspect(m_db);
        switch (found.kind) {
        case TripLogSchema::Inspection::Kind::Valid:
            m_problem = why;
            return State::ReadOnly;
        case TripLogSchema::Inspection::Kind::Empty:
            closeConnection(); // no trips, and no table to read them from
            m_problem = why;
            return State::ReadOnly;
        case TripLogSchema::Inspection::Kind::Damaged:
            // It cannot be set aside where it cannot be written.
            closeConnection();
            m_problem = why.isEmpty() ? found.problem : found.problem + QStringLiteral("; ") + why;
            return State::Failed;
        case TripLogSchema::Inspection::Kind::Unusable:
            m_problem = found.problem;
            closeConnection();
            continue;
        }
    }
    if (!why.isEmpty())
        m_problem = why;
    return State::Failed;
}

TripLogFile::State TripLogFile::ready()
{
    m_identity = FileAccess::identity(m_filePath);
    for (std::size_t i = 0; i < kCompanions.size(); ++i)
        m_companions[i] = FileAccess::identity(m_filePath + kCompanions[i]);
    m_problem.clear();
    return State::Ready;
}

Result<void> TripLogFile::openConnection(Access access)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    if (access == Access::Immutable) {
        QUrl url = QUrl::fromLocalFile(QFileInfo(m_filePath).absoluteFilePath());
        url.setQuery(QStringLiteral("immutable=1"));
        m_db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        m_db.setDatabaseName(m_filePath);
    }
    if (access != Access::ReadWrite)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(options);
    if (m_db.open())
        return {};
    const QString reason = TripLogSql::reasonOf(m_db.lastError());
    closeConnection();
    return Failure(reason);
}

void TripLogFile::closeConnection()
{
    if (!m_db.isValid() && !QSqlDatabase::contains(m_connectionName))
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool TripLogFile::setAside(const QString& problem)
{
    const QString base = m_filePath + QStringLiteral(".damaged-") +
                         m_clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The journal and the write-ahead log belong to the file: they go with it, or a fresh log
    // would later take their pages for its own.
    const auto taken = [&](const QString& name) {
        if (QFileInfo::exists(name))
            return true;
        for (const QString& suffix : kCompanions) {
            if (QFileInfo::exists(name + suffix))
                return true;
        }
        return false;
    };
    QString kept = base;
    for (int n = 2; taken(kept); ++n)
        kept = base + QStringLiteral("-%1").arg(n);

    const QString fileName = QFileInfo(m_filePath).fileName();
    const QString keptName = QFileInfo(kept).fileName();
    if (!QFile::rename(m_filePath, kept)) {
        m_errors.report(QCoreApplication::translate(
                            "TripLog", "Trip log %1: %2, and it could not be kept aside as %3; the "
                                       "trip log is not used until the file is moved away.")
                            .arg(fileName, problem, keptName));
        return false;
    }
    for (const QString& suffix : kCompanions) {
        if (QFileInfo::exists(m_filePath + suffix) &&
            !QFile::rename(m_filePath + suffix, kept + suffix)) {
            m_errors.report(QCoreApplication::translate(
                                "TripLog", "Trip log %1: %2. It was kept as %3, but %4 could not "
                                           "be moved with it; the trip log is not used until it "
                                           "is moved away.")
                                .arg(fileName, problem, keptName, fileName + suffix));
            return false;
        }
    }
    m_errors.report(QCoreApplication::translate(
                        "TripLog", "Trip log %1: %2. It was kept as %3 and a new trip log was "
                                   "started.")
                        .arg(fileName, problem, keptName));
    return true;
}

Result<void> TripLogFile::ensureWritable()
{
    switch (m_state) {
    case State::Ready:
        // The file is still the one opened: a log deleted (its trips would go into a file no
        // one can see) or replaced is noticed before the write, not after.
        if (FileAccess::identity(m_filePath) != m_identity)
            return replaceVanished();
        return {};
    case State::NoFile:
        m_state = attach(true);
        return writability();
    case State::ReadOnly:
    case State::Failed: {
        // The file may be writable again (a lock released, a disk remounted, a file put back):
        // try again at every write rather than losing every trip of the run.
        if (m_state == State::ReadOnly) {
            if (Result<void> allowed = FileAccess::writable(m_filePath); !allowed) {
                m_problem = allowed.error();
                return allowed;
            }
        }
        const bool wasFailed = m_state == State::Failed;
        closeConnection();
        m_state = attach(true);
        if (wasFailed && m_state != State::Failed)
            m_changed(); // trips that could not be read before can now
        return writability();
    }
    case State::Closed:
        break;
    }
    m_problem = notOpen();
    return Failure(m_problem);
}

Result<void> TripLogFile::replaceVanished()
{
    const bool deleted = !QFileInfo::exists(m_filePath);
    // SQLite leaves the old file's write-ahead log and shared memory behind when the file is
    // gone; a file put in its place would take their pages for its own. They go, but only
    // those that are still the ones this log opened.
    closeConnection();
    for (std::size_t i = 0; i < kCompanions.size(); ++i) {
        const QString companion = m_filePath + kCompanions[i];
        if (m_companions[i] && FileAccess::identity(companion) == m_companions[i])
            QFile::remove(companion);
    }
    m_state = attach(true);
    const QString name = QFileInfo(m_filePath).fileName();
    m_errors.report(deleted ? QCoreApplication::translate(
                                  "TripLog", "Trip log %1 was deleted while the program ran; a "
                                             "new trip log was started in its place.")
                                  .arg(name)
                            : QCoreApplication::translate(
                                  "TripLog", "Trip log %1 was replaced by another file while the "
                                             "program ran; trips are written to that file from "
                                             "now on.")
                                  .arg(name));
    m_changed();
    return writability();
}

Result<void> TripLogFile::checkWritable()
{
    switch (m_state) {
    case State::Ready:
        return ensureWritable();
    case State::Closed:
        m_problem = notOpen();
        return Failure(m_problem);
    case State::ReadOnly:
    case State::Failed: {
        if (Result<void> allowed = FileAccess::writable(m_filePath); !allowed) {
            m_problem = allowed.error();
            return allowed;
        }
        const bool wasFailed = m_state == State::Failed;
        closeConnection();
        m_state = attach(false);
        if (wasFailed && m_state != State::Failed)
            m_changed();
        if (m_state != State::NoFile)
            return writability();
        break;
    }
    case State::NoFile:
        break;
    }
    const Result<void> allowed = FileAccess::writable(m_filePath);
    m_problem = allowed.error();
    return allowed;
}
