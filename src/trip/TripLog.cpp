#include "trip/TripLog.h"

#include "common/ErrorReporter.h"
#include "platform/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <array>
#include <atomic>
#include <cstdlib>

namespace {

// Stored in the file header so that a foreign SQLite file is told apart from ours: "TCDS".
constexpr qint32 kApplicationId = 0x54434453;

// SQLite primary result codes that mean the file's content is unusable, not the access to it.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

const QString kSelectColumns =
    QStringLiteral("Id, StartDate, StartTime, TimeAll, TimeTraff, Distance, Rashod, RashodTraff, "
                   "FuelTank, MPG, MPG_Traff, AverageSpeed, MaxSpeed");
const QString kCreateFillUps = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS FillUps (Id INTEGER PRIMARY KEY, FillDate TEXT, FillTime TEXT, "
    "PumpLitres REAL, ModelLitres REAL, Method TEXT, Factor REAL, Applied INTEGER, "
    "CountDate TEXT, CountTime TEXT, Carried REAL)");
const QString kFillUpColumns =
    QStringLiteral("Id, FillDate, FillTime, PumpLitres, ModelLitres, Method, Factor, Applied, "
                   "CountDate, CountTime, Carried");
const QString kCreateIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS MainTableIndex1 ON MainTable (StartDate DESC, StartTime DESC)");
// Newest first; identical starts newest insertion first. The planner is held to the index: left
// to itself it sorts the whole table to find the newest trip, as the id is not in the index.
const QString kFromInIndexOrder = QStringLiteral(" FROM MainTable INDEXED BY MainTableIndex1");
const QString kIndexOrder = QStringLiteral(" ORDER BY StartDate DESC, StartTime DESC, Id DESC");

const std::array<QString, 13> kColumns{
    QStringLiteral("Id"),       QStringLiteral("StartDate"),   QStringLiteral("StartTime"),
    QStringLiteral("TimeAll"),  QStringLiteral("TimeTraff"),   QStringLiteral("Distance"),
    QStringLiteral("Rashod"),   QStringLiteral("RashodTraff"), QStringLiteral("FuelTank"),
    QStringLiteral("MPG"),      QStringLiteral("MPG_Traff"),   QStringLiteral("AverageSpeed"),
    QStringLiteral("MaxSpeed"),
};

std::atomic<int> s_connectionCount{0};

// The files SQLite keeps beside the log while it is open (or after a crash).
const std::array<QString, 3> kCompanions{QStringLiteral("-wal"), QStringLiteral("-shm"),
                                         QStringLiteral("-journal")};

// Texts as stored: dates YYYY-MM-DD, times of day and durations HH:MM:SS.zzz, so that their
// order as text is their order in time (the index relies on it). A duration's hours are not
// limited to 23.
QString dateText(QDate date)
{
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString durationText(qint64 ms)
{
    const qint64 a = std::llabs(ms);
    return QString::asprintf("%s%02lld:%02lld:%02lld.%03lld", ms < 0 ? "-" : "", a / 3600000,
                             a / 60000 % 60, a / 1000 % 60, a % 1000);
}

// The value of count decimal digits from position from; -1 when one of them is no digit.
qint64 digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    if (count <= 0 || from + count > text.size())
        return -1;
    qint64 value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// [-]H:MM:SS[.z[z[z]]] with any number of hours. Read by hand: a grid of all trips reads three
// of these per record.
std::optional<qint64> durationFromText(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const qsizetype first = negative ? 1 : 0;
    const qsizetype colon = text.indexOf(u':', first);
    if (colon < 0 || colon - first > 9)
        return std::nullopt;
    const qint64 hours = digitsAt(text, first, colon - first);
    const qint64 minutes = digitsAt(text, colon + 1, 2);
    const qint64 seconds =
        colon + 3 < text.size() && text[colon + 3] == u':' ? digitsAt(text, colon + 4, 2) : -1;
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    qint64 ms = 0;
    const qsizetype end = colon + 6;
    if (end < text.size()) {
        const qsizetype count = text.size() - end - 1;
        ms = text[end] == u'.' && count <= 3 ? digitsAt(text, end + 1, count) : -1;
        if (ms < 0)
            return std::nullopt;
        for (qsizetype i = count; i < 3; ++i)
            ms *= 10;
    }
    const qint64 total = ((hours * 60 + minutes) * 60 + seconds) * 1000 + ms;
    return negative ? -total : total;
}

// YYYY-MM-DD.
QDate dateFromText(QStringView text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const qint64 y = digitsAt(text, 0, 4);
    const qint64 m = digitsAt(text, 5, 2);
    const qint64 d = digitsAt(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(int(y), int(m), int(d));
}

QVariant textValue(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant(QMetaType::fromType<QString>());
}

QVariant realValue(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

QVariant dateValue(const std::optional<QDate>& date)
{
    // An invalid date (a trip that never had a start) is no date at all.
    return textValue(date && date->isValid() ? std::optional<QString>(dateText(*date))
                                             : std::nullopt);
}

QVariant timeValue(const std::optional<QTime>& time)
{
    return textValue(time && time->isValid()
                         ? std::optional<QString>(time->toString(QStringLiteral("HH:mm:ss.zzz")))
                         : std::nullopt);
}

void bindRecord(QSqlQuery& q, const TripRecord& r)
{
    q.addBindValue(dateValue(r.startDate));
    q.addBindValue(timeValue(r.startTime));
    q.addBindValue(timeValue(r.timeAll));
    q.addBindValue(textValue(r.timeTraffMs ? std::optional<QString>(durationText(*r.timeTraffMs))
                                           : std::nullopt));
    q.addBindValue(realValue(r.distance));
    q.addBindValue(realValue(r.rashod));
    q.addBindValue(realValue(r.rashodTraff));
    q.addBindValue(realValue(r.fuelTank));
    q.addBindValue(realValue(r.mpg));
    q.addBindValue(realValue(r.mpgTraff));
    q.addBindValue(realValue(r.averageSpeed));
    q.addBindValue(realValue(r.maxSpeed));
}

// A text that does not read as its field's type (a file edited by hand) reads as empty.
std::optional<QDate> dateAt(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    const QDate d = dateFromText(v.toString());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QTime> timeAt(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    const auto ms = durationFromText(v.toString());
    if (!ms || *ms < 0 || *ms >= 24 * 3600000)
        return std::nullopt;
    return QTime::fromMSecsSinceStartOfDay(int(*ms));
}

std::optional<qint64> durationAt(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    return durationFromText(v.toString());
}

std::optional<double> realAt(const QSqlQuery& q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Reads the columns of kSelectColumns.
TripLogEntry entryAt(const QSqlQuery& q)
{
    TripLogEntry e;
    e.id = q.value(0).toLongLong();
    TripRecord& r = e.record;
    r.startDate = dateAt(q, 1);
    r.startTime = timeAt(q, 2);
    r.timeAll = timeAt(q, 3);
    r.timeTraffMs = durationAt(q, 4);
    r.distance = realAt(q, 5);
    r.rashod = realAt(q, 6);
    r.rashodTraff = realAt(q, 7);
    r.fuelTank = realAt(q, 8);
    r.mpg = realAt(q, 9);
    r.mpgTraff = realAt(q, 10);
    r.averageSpeed = realAt(q, 11);
    r.maxSpeed = realAt(q, 12);
    return e;
}

// The database's own words where there are any ("database is locked"), else Qt's.
QString reasonOf(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

int primaryResultCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

// The conditions of the period filter on StartDate, with their values in order.
void filterConditions(const TripLogFilter& filter, QStringList& conditions, QVariantList& values)
{
    if (const auto first = filter.firstDate()) {
        conditions << QStringLiteral("StartDate >= ?");
        values << dateText(*first);
    }
    if (const auto last = filter.lastDate()) {
        conditions << QStringLiteral("StartDate <= ?");
        values << dateText(*last);
    }
}

// The records that come before the one with these stored start texts and this id in index
// order: later date first, then later time, then the higher id; an empty field sorts last (SQLite
// orders NULL below every value). The values of the placeholders are appended in their order.
// Where the date is set, a range on it leads, so that the index is searched, not scanned.
QString precedingCondition(const QVariant& date, const QVariant& time, qint64 id,
                           QVariantList& values)
{
    QString sql;
    if (date.isNull()) {
        sql = QStringLiteral("(StartDate IS NOT NULL OR (StartDate IS NULL AND ");
    } else {
        sql = QStringLiteral("StartDate >= ? AND (StartDate > ? OR (StartDate = ? AND ");
        values << date << date << date;
    }
    if (time.isNull()) {
        sql += QStringLiteral("(StartTime IS NOT NULL OR Id > ?)");
        values << id;
    } else {
        sql += QStringLiteral("(StartTime > ? OR (StartTime = ? AND Id > ?))");
        values << time << time << id;
    }
    return sql + QStringLiteral("))");
}

// Among records of the same start date, those that come after the one with this stored start
// time and id: an earlier time, no time (sorted last), or the same time and a lower id.
QString followingTimeCondition(const QVariant& time, qint64 id, QVariantList& values)
{
    if (time.isNull()) {
        values << id;
        return QStringLiteral("(StartTime IS NULL AND Id < ?)");
    }
    values << time << time << id;
    return QStringLiteral("(StartTime < ? OR StartTime IS NULL OR (StartTime = ? AND Id < ?))");
}

// The WHERE clause of a filter (empty for every trip) and the values it binds.
QString filterClause(const TripLogFilter& filter, QVariantList* values)
{
    QStringList conditions;
    if (const auto first = filter.firstDate()) {
        conditions << QStringLiteral("StartDate >= ?");
        *values << dateText(*first);
    }
    if (const auto last = filter.lastDate()) {
        conditions << QStringLiteral("StartDate <= ?");
        *values << dateText(*last);
    }
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// A reading of a log another program may be writing waits this long for its lock.
constexpr int kReaderBusyTimeoutMs = 2000;

// One attempt of TripLog::readFile on an open read-only connection.
QString readRecords(QSqlDatabase& db, const TripLogFilter& filter,
                    const std::function<bool(const TripLogEntry&)>& visit)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next())
        return reasonOf(q.lastError());
    if (const qint64 id = q.value(0).toLongLong(); id != 0 && id != kApplicationId)
        return TripLog::tr("it is a database of another program");
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return reasonOf(q.lastError());
    if (const qint64 version = q.value(0).toLongLong();
        version < TripLog::kOldestSchemaVersion || version > TripLog::kSchemaVersion)
        return TripLog::tr("it is not a trip log of this version (schema %1, expected %2)")
            .arg(version)
            .arg(TripLog::kSchemaVersion);
    // A log whose index was lost (a file edited by hand) is read in the same order, only
    // slower: a read-only reading cannot rebuild the index as opening for writing does.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                               "name = 'MainTableIndex1'")) ||
        !q.next())
        return reasonOf(q.lastError());
    const bool indexed = q.value(0).toLongLong() > 0;
    QVariantList values;
    const QString sql = QStringLiteral("SELECT ") + kSelectColumns +
                        (indexed ? kFromInIndexOrder : QStringLiteral(" FROM MainTable")) +
                        filterClause(filter, &values) + kIndexOrder;
    if (!q.prepare(sql))
        return reasonOf(q.lastError());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return reasonOf(q.lastError());
    while (q.next()) {
        if (!visit(entryAt(q)))
            break;
    }
    return q.lastError().isValid() ? reasonOf(q.lastError()) : QString();
}

} // namespace

// Failures inside its scope go to writeProblem() instead of the ErrorReporter.
class TripLog::Quiet
{
public:
    explicit Quiet(const TripLog& log) : m_log(log), m_was(log.m_quiet) { m_log.m_quiet = true; }
    ~Quiet() { m_log.m_quiet = m_was; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    const TripLog& m_log;
    bool m_was;
};

TripLog::TripLog(QString filePath, Clock& clock, ErrorReporter& errors, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_clock(clock), m_errors(errors),
      m_connectionName(QStringLiteral("tachora-triplog-%1").arg(++s_connectionCount))
{
}

TripLog::~TripLog()
{
    closeConnection();
}

double TripLog::open()
{
    return openFile(true);
}

void TripLog::reopen()
{
    openFile(false);
}

void TripLog::close()
{
    closeConnection();
    m_state = State::Closed;
    m_identity.reset();
}

double TripLog::openFile(bool readTank)
{
    close();
    {
        const Quiet quiet(*this);
        m_state = attach(false);
    }
    const double tank = readTank && readable() ? newestFuelTank() : 0.0;
    Q_EMIT changed();
    return tank;
}

TripLog::State TripLog::attach(bool create)
{
    m_writeProblem.clear();
    m_identity.reset();
    const QString denied = FileAccess::writable(m_filePath).error();
    if (!QFileInfo::exists(m_filePath)) {
        if (!denied.isEmpty()) {
            // Nothing to read, and no log can be made here.
            m_writeProblem = denied;
            return State::ReadOnly;
        }
        if (!create)
            return State::NoFile;
        if (!openConnection(Access::ReadWrite))
            return State::Failed;
        if (!prepareConnection() || !createSchema()) {
            closeConnection();
            return State::Failed;
        }
        return ready();
    }
    if (!denied.isEmpty()) {
        m_writeProblem = denied;
        return attachReadOnly();
    }

    if (!openConnection(Access::ReadWrite))
        return attachReadOnly();
    QString problem;
    qint64 version = 0;
    switch (checkFile(&problem, &version)) {
    case Check::Valid:
        if (prepareConnection() &&
            execSql(kCreateIndex, tr("cannot be prepared")) && // a lost index is rebuilt
            upgrade(version))
            return ready();
        break;
    case Check::Empty:
        if (prepareConnection() && createSchema())
            return ready();
        break;
    case Check::Damaged:
        closeConnection();
        if (!setAside(problem))
            return State::Failed;
        // The fresh log starts like a missing file: it is created at the first write.
        return create ? attach(true) : State::NoFile;
    case Check::Unusable:
        break;
    }
    // Whatever kept the file from being written (it is locked, say), it may still be read.
    closeConnection();
    return attachReadOnly();
}

TripLog::State TripLog::attachReadOnly()
{
    const QString why = m_writeProblem;
    for (const Access access : {Access::ReadOnly, Access::Immutable}) {
        // Read as immutable, the trips still in the write-ahead log would be missed.
        if (access == Access::Immutable && QFileInfo::exists(m_filePath + QStringLiteral("-wal")))
            break;
        if (!openConnection(access))
            continue;
        QString damage;
        switch (checkFile(&damage)) {
        case Check::Valid:
            m_writeProblem = why;
            return State::ReadOnly;
        case Check::Empty:
            closeConnection(); // no trips, and no table to read them from
            m_writeProblem = why;
            return State::ReadOnly;
        case Check::Damaged:
            // It cannot be set aside where it cannot be written.
            closeConnection();
            m_writeProblem = why.isEmpty() ? damage : damage + QStringLiteral("; ") + why;
            return State::Failed;
        case Check::Unusable:
            closeConnection();
            continue;
        }
    }
    if (!why.isEmpty())
        m_writeProblem = why;
    return State::Failed;
}

TripLog::State TripLog::ready()
{
    m_identity = FileAccess::identity(m_filePath);
    for (std::size_t i = 0; i < kCompanions.size(); ++i)
        m_companions[i] = FileAccess::identity(m_filePath + kCompanions[i]);
    m_writeProblem.clear();
    return State::Ready;
}

bool TripLog::openConnection(Access access)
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
        return true;
    reportFailure(tr("cannot be opened"), reasonOf(m_db.lastError()));
    closeConnection();
    return false;
}

void TripLog::closeConnection()
{
    if (!m_db.isValid() && !QSqlDatabase::contains(m_connectionName))
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

TripLog::Check TripLog::checkFile(QString* problem, qint64* schemaVersion)
{
    // Only reads here: a file that turns out not to be ours must leave this untouched.
    // The quick check walks every page once, so it runs on a small page cache: at the start of
    // the program, allocating a large one costs more than reading pages again from the system.
    QSqlQuery q(m_db);
    for (const QString& sql :
         {QStringLiteral("PRAGMA cache_size=64"), QStringLiteral("PRAGMA quick_check(1)")}) {
        if (q.exec(sql))
            continue;
        const int code = primaryResultCode(q.lastError());
        if (code == kSqliteNotADatabase || code == kSqliteCorrupt) {
            *problem = tr("it is damaged or not a database (%1)").arg(q.lastError().databaseText());
            return Check::Damaged;
        }
        reportFailure(tr("cannot be read"), reasonOf(q.lastError()));
        return Check::Unusable;
    }
    if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
        *problem = tr("it is damaged (integrity check: %1)").arg(q.value(0).toString());
        return Check::Damaged;
    }
    q.finish();
    if (!execSql(q, QStringLiteral("PRAGMA cache_size=-2000"), tr("cannot be read")))
        return Check::Unusable;

    const auto pragma = [this](const QString& name) -> std::optional<qint64> {
        QSqlQuery p(m_db);
        if (!execSql(p, QStringLiteral("PRAGMA ") + name, tr("cannot be read")) || !p.next())
            return std::nullopt;
        return p.value(0).toLongLong();
    };
    const auto applicationId = pragma(QStringLiteral("application_id"));
    const auto version = pragma(QStringLiteral("user_version"));
    QSqlQuery objects(m_db);
    if (!applicationId || !version ||
        !execSql(objects, QStringLiteral("SELECT count(*) FROM sqlite_master"),
                 tr("cannot be read")) ||
        !objects.next())
        return Check::Unusable;

    if (*applicationId != 0 && *applicationId != kApplicationId) {
        *problem = tr("it is a database of another program");
        return Check::Damaged;
    }
    // An empty database (a file created but not yet written) is a log without trips.
    if (objects.value(0).toLongLong() == 0 && *version == 0)
        return Check::Empty;
    QSqlQuery info(m_db);
    if (!execSql(info, QStringLiteral("PRAGMA table_info(MainTable)"), tr("cannot be read")))
        return Check::Unusable;
    QStringList columns;
    bool idIsKey = false;
    while (info.next()) {
        const QString name = info.value(1).toString();
        columns << name;
        if (name == QLatin1String("Id"))
            idIsKey = info.value(5).toInt() == 1;
    }
    if (columns.isEmpty()) {
        *problem = tr("it holds no trip table");
        return Check::Damaged;
    }
    if (*version < kOldestSchemaVersion || *version > kSchemaVersion) {
        *problem = tr("it is not a trip log of this version (schema %1, expected %2)")
                       .arg(*version)
                       .arg(kSchemaVersion);
        return Check::Damaged;
    }
    for (const QString& column : kColumns) {
        if (!columns.contains(column)) {
            *problem = tr("its trip table has no column %1").arg(column);
            return Check::Damaged;
        }
    }
    if (!idIsKey) {
        *problem = tr("its trip table has no record key");
        return Check::Damaged;
    }
    if (schemaVersion)
        *schemaVersion = *version;
    return Check::Valid;
}

bool TripLog::prepareConnection()
{
    // Write-ahead log with full synchronisation: each commit is one append to the log file and
    // one fsync, and it survives a crash or a power cut once the commit has returned. A file
    // system without shared memory keeps the rollback journal, as durable, only slower.
    const QString what = tr("cannot be prepared");
    return execSql(QStringLiteral("PRAGMA journal_mode=WAL"), what) &&
           execSql(QStringLiteral("PRAGMA synchronous=FULL"), what);
}

bool TripLog::createSchema()
{
    const QString what = tr("cannot be created");
    if (!execSql(QStringLiteral("BEGIN IMMEDIATE"), what))
        return false;
    const bool ok =
        execSql(QStringLiteral("CREATE TABLE IF NOT EXISTS MainTable ("
                               "Id INTEGER PRIMARY KEY, StartDate TEXT, StartTime TEXT, "
                               "TimeAll TEXT, TimeTraff TEXT, Distance REAL, Rashod REAL, "
                               "RashodTraff REAL, FuelTank REAL, MPG REAL, MPG_Traff REAL, "
                               "AverageSpeed REAL, MaxSpeed REAL)"),
                what) &&
        execSql(kCreateIndex, what) && execSql(kCreateFillUps, what) &&
        execSql(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId), what) &&
        execSql(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion), what) &&
        execSql(QStringLiteral("COMMIT"), what);
    if (!ok) {
        rollback();
    }
    return ok;
}

bool TripLog::upgrade(qint64 version)
{
    // The trips stay as they are: schema 2 only adds the fill-up table. One transaction, so a
    // log is of one schema or the other, whatever happens meanwhile. A fill-up table lost from a
    // log of schema 2 (edited by hand) is made again, as the index is.
    const QString what = tr("cannot be upgraded");
    if (version >= kSchemaVersion)
        return execSql(kCreateFillUps, what);
    if (!execSql(QStringLiteral("BEGIN IMMEDIATE"), what))
        return false;
    const bool ok = execSql(kCreateFillUps, what) &&
                    execSql(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion), what) &&
                    execSql(QStringLiteral("COMMIT"), what);
    if (!ok)
        rollback();
    return ok;
}

bool TripLog::setAside(const QString& problem)
{
    const QString base = m_filePath + QStringLiteral(".damaged-") +
                         m_clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The journal and the write-ahead log belong to the file: they go with it, or a fresh log
    // would later take their pages for its own.
    const auto& companions = kCompanions;
    const auto taken = [&](const QString& name) {
        if (QFileInfo::exists(name))
            return true;
        for (const QString& suffix : companions) {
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
        m_errors.report(tr("Trip log %1: %2, and it could not be kept aside as %3; the trip "
                           "log is not used until the file is moved away.")
                            .arg(fileName, problem, keptName));
        return false;
    }
    for (const QString& suffix : companions) {
        if (QFileInfo::exists(m_filePath + suffix) &&
            !QFile::rename(m_filePath + suffix, kept + suffix)) {
            m_errors.report(tr("Trip log %1: %2. It was kept as %3, but %4 could not be moved "
                               "with it; the trip log is not used until it is moved away.")
                                .arg(fileName, problem, keptName, fileName + suffix));
            return false;
        }
    }
    m_errors.report(tr("Trip log %1: %2. It was kept as %3 and a new trip log was started.")
                        .arg(fileName, problem, keptName));
    return true;
}

bool TripLog::ensureWritable()
{
    const Quiet quiet(*this);
    switch (m_state) {
    case State::Ready:
        // The file is still the one opened: a log deleted (its trips would go into a file no
        // one can see) or replaced is noticed before the write, not after.
        if (FileAccess::identity(m_filePath) != m_identity)
            return replaceVanished();
        return true;
    case State::NoFile:
        m_state = attach(true);
        return m_state == State::Ready;
    case State::ReadOnly:
    case State::Failed: {
        // The file may be writable again (a lock released, a disk remounted, a file put back):
        // try again at every write rather than losing every trip of the run.
        const QString denied = FileAccess::writable(m_filePath).error();
        if (m_state == State::ReadOnly && !denied.isEmpty()) {
            m_writeProblem = denied;
            return false;
        }
        const bool wasFailed = m_state == State::Failed;
        closeConnection();
        m_state = attach(true);
        if (wasFailed && m_state != State::Failed)
            Q_EMIT changed(); // trips that could not be read before can now
        return m_state == State::Ready;
    }
    case State::Closed:
        m_writeProblem = tr("it is not open");
        return false;
    }
    return false;
}

bool TripLog::replaceVanished()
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
    m_errors.report(deleted ? tr("Trip log %1 was deleted while the program ran; a new trip log "
                                 "was started in its place.")
                                  .arg(name)
                            : tr("Trip log %1 was replaced by another file while the program "
                                 "ran; trips are written to that file from now on.")
                                  .arg(name));
    Q_EMIT changed();
    return m_state == State::Ready;
}

bool TripLog::checkWritable()
{
    const Quiet quiet(*this);
    switch (m_state) {
    case State::Ready:
        return ensureWritable();
    case State::Closed:
        m_writeProblem = tr("it is not open");
        return false;
    case State::ReadOnly:
    case State::Failed: {
        const QString denied = FileAccess::writable(m_filePath).error();
        if (!denied.isEmpty()) {
            m_writeProblem = denied;
            return false;
        }
        const bool wasFailed = m_state == State::Failed;
        closeConnection();
        m_state = attach(false);
        if (wasFailed && m_state != State::Failed)
            Q_EMIT changed();
        if (m_state != State::NoFile)
            return m_state == State::Ready;
        break;
    }
    case State::NoFile:
        break;
    }
    m_writeProblem = FileAccess::writable(m_filePath).error();
    return m_writeProblem.isEmpty();
}

bool TripLog::readable() const
{
    return (m_state == State::Ready || m_state == State::ReadOnly) && m_db.isOpen();
}

void TripLog::reportUnwritable(const QString& what) const
{
    m_errors.report(
        tr("Trip log %1 %2: %3").arg(QFileInfo(m_filePath).fileName(), what, m_writeProblem));
}

double TripLog::newestFuelTank()
{
    QSqlQuery q(m_db);
    if (!execSql(q,
                 QStringLiteral("SELECT FuelTank") + kFromInIndexOrder + kIndexOrder +
                     QStringLiteral(" LIMIT 1"),
                 tr("cannot be read")))
        return 0.0;
    if (!q.next())
        return 0.0;
    return realAt(q, 0).value_or(0.0);
}

bool TripLog::append(const TripRecord& record)
{
    return append(QList<TripRecord>{record});
}

bool TripLog::append(const QList<TripRecord>& records)
{
    return insert(records, false);
}

bool TripLog::appendOnce(const QList<TripRecord>& records, const QList<bool>& keyedByStart)
{
    return insert(records, true, keyedByStart);
}

bool TripLog::insert(const QList<TripRecord>& records, bool once, const QList<bool>& keyedByStart)
{
    if (records.isEmpty())
        return true;
    const Quiet quiet(*this);
    if (!ensureWritable())
        return false;
    m_writeProblem.clear();
    const QString what = tr("cannot take the trip");
    const bool several = records.size() > 1;
    if (several && !execSql(QStringLiteral("BEGIN IMMEDIATE"), what))
        return false;
    const QString insert = QStringLiteral("INSERT INTO MainTable (StartDate, StartTime, TimeAll, "
                                          "TimeTraff, Distance, Rashod, RashodTraff, FuelTank, "
                                          "MPG, MPG_Traff, AverageSpeed, MaxSpeed) ");
    const QString values = QStringLiteral("VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // IS compares empty fields as equal; the start's index finds the candidates.
    const QString unlessHeld = QStringLiteral(
        "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM MainTable "
        "WHERE StartDate IS ? AND StartTime IS ? AND TimeAll IS ? AND TimeTraff IS ? AND "
        "Distance IS ? AND Rashod IS ? AND RashodTraff IS ? AND FuelTank IS ? AND MPG IS ? AND "
        "MPG_Traff IS ? AND AverageSpeed IS ? AND MaxSpeed IS ?)");
    const QString unlessStarted = QStringLiteral(
        "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM MainTable "
        "WHERE StartDate IS ? AND StartTime IS ?)");
    QSqlQuery q(m_db);
    bool ok = q.prepare(insert + (once ? unlessHeld : values));
    QSqlQuery byStart(m_db);
    if (!ok)
        reportFailure(what, reasonOf(q.lastError()));
    if (ok && keyedByStart.contains(true)) {
        ok = byStart.prepare(insert + unlessStarted);
        if (!ok)
            reportFailure(what, reasonOf(byStart.lastError()));
    }
    QList<qint64> ids;
    for (qsizetype i = 0; ok && i < records.size(); ++i) {
        const bool keyed = keyedByStart.value(i, false);
        QSqlQuery& query = keyed ? byStart : q;
        bindRecord(query, records[i]);
        if (keyed) {
            query.addBindValue(dateValue(records[i].startDate));
            query.addBindValue(timeValue(records[i].startTime));
        } else if (once) {
            bindRecord(query, records[i]);
        }
        ok = execPrepared(query, what);
        if (ok && (!once || query.numRowsAffected() == 1))
            ids << query.lastInsertId().toLongLong();
    }
    if (several) {
        if (ok)
            ok = execSql(QStringLiteral("COMMIT"), what);
        if (!ok) {
            rollback();
        }
    }
    if (ok && !ids.isEmpty())
        Q_EMIT tripsAppended(ids);
    return ok;
}

bool TripLog::holdsTripStartingAt(const std::optional<QDate>& date,
                                  const std::optional<QTime>& time) const
{
    if (m_state != State::Ready && m_state != State::ReadOnly)
        return false;
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("SELECT 1 FROM MainTable WHERE StartDate IS ? AND StartTime IS ? "
                                  "LIMIT 1")))
        return false;
    q.addBindValue(dateValue(date));
    q.addBindValue(timeValue(time));
    return q.exec() && q.next();
}

bool TripLog::update(qint64 id, const TripRecord& record)
{
    if (m_state == State::NoFile)
        return false; // no file yet: no record has this id
    if (!ensureWritable()) {
        reportUnwritable(tr("cannot change the trip"));
        return false;
    }
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("UPDATE MainTable SET StartDate = ?, StartTime = ?, "
                                  "TimeAll = ?, TimeTraff = ?, Distance = ?, Rashod = ?, "
                                  "RashodTraff = ?, FuelTank = ?, MPG = ?, MPG_Traff = ?, "
                                  "AverageSpeed = ?, MaxSpeed = ? WHERE Id = ?"))) {
        reportFailure(tr("cannot change the trip"), reasonOf(q.lastError()));
        return false;
    }
    bindRecord(q, record);
    q.addBindValue(id);
    if (!execPrepared(q, tr("cannot change the trip")) || q.numRowsAffected() != 1)
        return false;
    Q_EMIT tripUpdated(id);
    return true;
}

bool TripLog::remove(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return true;
    if (m_state == State::NoFile)
        return false;
    if (!ensureWritable()) {
        reportUnwritable(tr("cannot delete the trip"));
        return false;
    }
    const QString what = tr("cannot delete the trip");
    if (!execSql(QStringLiteral("BEGIN IMMEDIATE"), what))
        return false;
    QSqlQuery q(m_db);
    bool ok = q.prepare(QStringLiteral("DELETE FROM MainTable WHERE Id = ?"));
    if (!ok)
        reportFailure(what, reasonOf(q.lastError()));
    for (qint64 id : ids) {
        if (!ok)
            break;
        q.addBindValue(id);
        ok = execPrepared(q, what) && q.numRowsAffected() == 1;
    }
    if (ok)
        ok = execSql(QStringLiteral("COMMIT"), what);
    if (!ok) {
        rollback();
        return false;
    }
    Q_EMIT tripsRemoved(ids);
    return true;
}

bool TripLog::clear()
{
    if (m_state == State::NoFile) {
        Q_EMIT changed();
        return true;
    }
    if (!ensureWritable()) {
        reportUnwritable(tr("cannot be cleared"));
        return false;
    }
    if (!execSql(QStringLiteral("DELETE FROM MainTable"), tr("cannot be cleared")))
        return false;
    Q_EMIT changed();
    return true;
}

QList<TripLogEntry> TripLog::records(const TripLogFilter& filter) const
{
    return records(filter, 0, -1);
}

QList<TripLogEntry> TripLog::records(const TripLogFilter& filter, qsizetype offset,
                                     qsizetype limit) const
{
    QStringList conditions;
    QVariantList values;
    filterConditions(filter, conditions, values);
    return select(conditions, values, offset, limit);
}

QList<TripLogEntry> TripLog::recordsAfter(const TripLogFilter& filter, qint64 id,
                                          qsizetype limit) const
{
    if (!readable())
        return {};
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("SELECT StartDate, StartTime FROM MainTable WHERE Id = ?"))) {
        reportFailure(tr("cannot be read"), reasonOf(q.lastError()));
        return {};
    }
    q.addBindValue(id);
    if (!execPrepared(q, tr("cannot be read")) || !q.next())
        return {};
    const QVariant date = q.value(0);
    const QVariant time = q.value(1);
    q.finish();

    // Records without a date come after all others; the rest are searched in the index from the
    // record's date down.
    QStringList conditions;
    QVariantList values;
    filterConditions(filter, conditions, values);
    QVariantList timeValues;
    const QString sameDate = followingTimeCondition(time, id, timeValues);
    if (date.isNull()) {
        conditions << QStringLiteral("StartDate IS NULL AND ") + sameDate;
        values += timeValues;
        return select(conditions, values, 0, limit);
    }
    conditions << QStringLiteral("StartDate <= ? AND (StartDate < ? OR (StartDate = ? AND ") +
                      sameDate + QStringLiteral("))");
    values << date << date << date;
    values += timeValues;
    QList<TripLogEntry> list = select(conditions, values, 0, limit);
    // A period passes no record without a date.
    if (filter.isAll() && (limit < 0 || list.size() < limit)) {
        list += select({QStringLiteral("StartDate IS NULL")}, {}, 0,
                       limit < 0 ? -1 : limit - list.size());
    }
    return list;
}

QList<TripLogEntry> TripLog::select(const QStringList& conditions, const QVariantList& values,
                                    qsizetype offset, qsizetype limit) const
{
    QList<TripLogEntry> list;
    if (!readable())
        return list;
    QString sql = QStringLiteral("SELECT ") + kSelectColumns + kFromInIndexOrder;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += kIndexOrder;
    QVariantList bound = values;
    if (limit >= 0 || offset > 0) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        bound << qint64(limit) << qint64(qMax<qsizetype>(offset, 0));
    }

    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        reportFailure(tr("cannot be read"), reasonOf(q.lastError()));
        return list;
    }
    for (const QVariant& v : bound)
        q.addBindValue(v);
    if (!execPrepared(q, tr("cannot be read")))
        return list;
    while (q.next())
        list.append(entryAt(q));
    return list;
}

std::optional<TripLogPlace> TripLog::place(qint64 id, const TripLogFilter& filter) const
{
    if (!readable())
        return std::nullopt;
    QStringList conditions{QStringLiteral("Id = ?")};
    QVariantList values{id};
    filterConditions(filter, conditions, values);
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("SELECT ") + kSelectColumns +
                   QStringLiteral(" FROM MainTable WHERE ") +
                   conditions.join(QStringLiteral(" AND ")))) {
        reportFailure(tr("cannot be read"), reasonOf(q.lastError()));
        return std::nullopt;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!execPrepared(q, tr("cannot be read")) || !q.next())
        return std::nullopt;
    TripLogPlace place;
    place.entry = entryAt(q);
    // The stored texts, as the order compares them (a hand-edited text may read as empty).
    const QVariant date = q.value(1);
    const QVariant time = q.value(2);
    q.finish();

    conditions.clear();
    values.clear();
    filterConditions(filter, conditions, values);
    conditions << precedingCondition(date, time, id, values);
    QSqlQuery count(m_db);
    if (!count.prepare(QStringLiteral("SELECT count(*) FROM MainTable WHERE ") +
                       conditions.join(QStringLiteral(" AND ")))) {
        reportFailure(tr("cannot be read"), reasonOf(count.lastError()));
        return std::nullopt;
    }
    for (const QVariant& v : values)
        count.addBindValue(v);
    if (!execPrepared(count, tr("cannot be read")) || !count.next())
        return std::nullopt;
    place.row = count.value(0).toLongLong();
    return place;
}

std::optional<TripLogEntry> TripLog::record(qint64 id) const
{
    if (!readable())
        return std::nullopt;
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("SELECT ") + kSelectColumns +
                   QStringLiteral(" FROM MainTable WHERE Id = ?"))) {
        reportFailure(tr("cannot be read"), reasonOf(q.lastError()));
        return std::nullopt;
    }
    q.addBindValue(id);
    if (!execPrepared(q, tr("cannot be read")) || !q.next())
        return std::nullopt;
    return entryAt(q);
}

bool TripLog::execPrepared(QSqlQuery& query, const QString& what) const
{
    if (!query.exec()) {
        reportFailure(what, reasonOf(query.lastError()));
        return false;
    }
    return true;
}

bool TripLog::execSql(QSqlQuery& query, const QString& sql, const QString& what) const
{
    if (!query.exec(sql)) {
        reportFailure(what, reasonOf(query.lastError()));
        return false;
    }
    return true;
}

bool TripLog::execSql(const QString& sql, const QString& what) const
{
    QSqlQuery q(m_db);
    return execSql(q, sql, what);
}

void TripLog::rollback()
{
    // The failure that led here is reported already; a rollback fails only when SQLite has
    // ended the transaction itself, and then there is nothing left to undo.
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
}

void TripLog::reportFailure(const QString& what, const QString& reason) const
{
    if (m_quiet) {
        m_writeProblem = reason.trimmed();
        return;
    }
    m_errors.report(
        tr("Trip log %1 %2: %3").arg(QFileInfo(m_filePath).fileName(), what, reason.trimmed()));
}

QString TripLog::readFile(const QString& filePath, const TripLogFilter& filter,
                          const std::function<bool(const TripLogEntry&)>& visit)
{
    const QString fileName = QFileInfo(filePath).fileName();
    if (!QFileInfo(filePath).isFile())
        return tr("There is no trip log %1.").arg(QFileInfo(filePath).absoluteFilePath());
    const QString connectionName =
        QStringLiteral("tachora-triplog-reader-%1").arg(++s_connectionCount);
    QString problem;
    bool visited = false;
    const auto visitOnce = [&](const TripLogEntry& entry) {
        visited = true;
        return visit(entry);
    };
    // Read-only needs the write-ahead log's shared memory, which a log nobody has open may
    // lack where the directory is read-only: then, with no write-ahead log left, as immutable.
    for (const bool immutable : {false, true}) {
        if (immutable && (visited || QFileInfo::exists(filePath + QStringLiteral("-wal"))))
            break;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY")
                                  .arg(kReaderBusyTimeoutMs);
            if (immutable) {
                QUrl url = QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath());
                url.setQuery(QStringLiteral("immutable=1"));
                db.setDatabaseName(url.toString(QUrl::FullyEncoded));
                options += QStringLiteral(";QSQLITE_OPEN_URI");
            } else {
                db.setDatabaseName(filePath);
            }
            db.setConnectOptions(options);
            problem = db.open() ? readRecords(db, filter, visitOnce) : reasonOf(db.lastError());
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
        if (problem.isEmpty())
            return {};
    }
    return tr("Trip log %1 cannot be read: %2").arg(fileName, problem);
}

bool TripLog::hasFillUps() const
{
    return readable() && m_db.tables().contains(QStringLiteral("FillUps"));
}

namespace {

void bindFillUp(QSqlQuery& q, const FillUp& f)
{
    q.addBindValue(dateValue(f.time.date()));
    q.addBindValue(timeValue(f.time.time()));
    q.addBindValue(realValue(f.pumpLitres));
    q.addBindValue(realValue(f.modelLitres));
    q.addBindValue(f.method);
    q.addBindValue(f.factor);
    q.addBindValue(f.applied ? 1 : 0);
    q.addBindValue(dateValue(f.countFrom.date()));
    q.addBindValue(timeValue(f.countFrom.time()));
    q.addBindValue(f.carried);
}

QDateTime dateTimeAt(const QSqlQuery& q, int column)
{
    const auto date = dateAt(q, column);
    const auto time = timeAt(q, column + 1);
    return date && time ? QDateTime(*date, *time) : QDateTime();
}

} // namespace

std::optional<qint64> TripLog::appendFillUp(const FillUp& fillUp)
{
    const QString what = tr("cannot take the fill-up");
    if (!ensureWritable()) {
        reportUnwritable(what);
        return std::nullopt;
    }
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("INSERT INTO FillUps (FillDate, FillTime, PumpLitres, "
                                  "ModelLitres, Method, Factor, Applied, CountDate, CountTime, "
                                  "Carried) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        reportFailure(what, reasonOf(q.lastError()));
        return std::nullopt;
    }
    bindFillUp(q, fillUp);
    if (!execPrepared(q, what))
        return std::nullopt;
    return q.lastInsertId().toLongLong();
}

bool TripLog::putFillUp(const FillUp& fillUp)
{
    const Quiet quiet(*this);
    if (!ensureWritable())
        return false;
    m_writeProblem.clear();
    const QString what = tr("cannot take the fill-up");
    QSqlQuery update(m_db);
    if (!update.prepare(QStringLiteral(
            "UPDATE FillUps SET FillDate = ?, FillTime = ?, PumpLitres = ?, ModelLitres = ?, "
            "Method = ?, Factor = ?, Applied = ?, CountDate = ?, CountTime = ?, Carried = ? "
            "WHERE FillDate IS ? AND FillTime IS ?"))) {
        reportFailure(what, reasonOf(update.lastError()));
        return false;
    }
    bindFillUp(update, fillUp);
    update.addBindValue(dateValue(fillUp.time.date()));
    update.addBindValue(timeValue(fillUp.time.time()));
    if (!execPrepared(update, what))
        return false;
    if (update.numRowsAffected() > 0)
        return true;
    QSqlQuery insert(m_db);
    if (!insert.prepare(QStringLiteral("INSERT INTO FillUps (FillDate, FillTime, PumpLitres, "
                                       "ModelLitres, Method, Factor, Applied, CountDate, "
                                       "CountTime, Carried) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                       "?)"))) {
        reportFailure(what, reasonOf(insert.lastError()));
        return false;
    }
    bindFillUp(insert, fillUp);
    return execPrepared(insert, what);
}

bool TripLog::updateFillUp(const FillUp& fillUp)
{
    const QString what = tr("cannot change the fill-up");
    if (!ensureWritable()) {
        reportUnwritable(what);
        return false;
    }
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("UPDATE FillUps SET FillDate = ?, FillTime = ?, PumpLitres = ?, "
                                  "ModelLitres = ?, Method = ?, Factor = ?, Applied = ?, "
                                  "CountDate = ?, CountTime = ?, Carried = ? WHERE Id = ?"))) {
        reportFailure(what, reasonOf(q.lastError()));
        return false;
    }
    bindFillUp(q, fillUp);
    q.addBindValue(fillUp.id);
    return execPrepared(q, what) && q.numRowsAffected() == 1;
}

QList<FillUp> TripLog::selectFillUps(const QString& tail) const
{
    QList<FillUp> list;
    if (!hasFillUps())
        return list;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!execSql(q,
                 QStringLiteral("SELECT ") + kFillUpColumns +
                     QStringLiteral(" FROM FillUps ORDER BY Id DESC") + tail,
                 tr("cannot be read")))
        return list;
    while (q.next()) {
        FillUp f;
        f.id = q.value(0).toLongLong();
        f.time = dateTimeAt(q, 1);
        f.pumpLitres = realAt(q, 3);
        f.modelLitres = realAt(q, 4);
        f.method = q.value(5).toString();
        f.factor = realAt(q, 6).value_or(0.0);
        f.applied = q.value(7).toInt() != 0;
        f.countFrom = dateTimeAt(q, 8);
        f.carried = realAt(q, 10).value_or(0.0);
        list << f;
    }
    return list;
}

QList<FillUp> TripLog::fillUps() const
{
    return selectFillUps(QString());
}

std::optional<FillUp> TripLog::latestFillUp() const
{
    const QList<FillUp> list = selectFillUps(QStringLiteral(" LIMIT 1"));
    return list.isEmpty() ? std::nullopt : std::optional<FillUp>(list.first());
}

double TripLog::fuelSince(const QDateTime& from) const
{
    if (!readable())
        return 0.0;
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("SELECT total(Rashod) FROM MainTable WHERE StartDate > ? OR "
                                  "(StartDate = ? AND StartTime >= ?)"))) {
        reportFailure(tr("cannot be read"), reasonOf(q.lastError()));
        return 0.0;
    }
    const QVariant date = dateValue(from.date());
    q.addBindValue(date);
    q.addBindValue(date);
    q.addBindValue(timeValue(from.time()));
    if (!execPrepared(q, tr("cannot be read")) || !q.next())
        return 0.0;
    return q.value(0).toDouble();
}
