/*
 * Sends finished trips and fill-ups to the trip log. When the log refuses them, it keeps them in a
 * pending store (a file beside the log, a fallback directory, or only memory) and retries on a
 * timer until the log takes them. open() opens the log, loads the kept trips, recovers checkpoints
 * left by an unclean stop, and tries to write what is kept; it comes before append() and
 * putFillUp(). While anything is kept, new records join the kept ones, so they never overtake
 * them. After each step, showState() raises or clears one error condition and starts or stops the
 * retry timer.
 */
#include "trip/TripSaver.h"

#include "common/ErrorReporter.h"
#include "trip/TripLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

QString fallbackOf(const QString& dir, const QString& logPath, const QString& suffix)
{
    // An empty fallback directory gives an empty path; the callers test m_fallbackDir before they
    // touch the fallback checkpoint.
    return dir.isEmpty() ? QString() : TripSaver::fallbackFileName(dir, logPath, suffix);
}

QString startText(const TripRecord& r)
{
    // A missing date or time leaves its side of the space empty, so an edited record still gives a
    // text.
    return (r.startDate ? r.startDate->toString(Qt::ISODate) : QString()) + u' ' +
           (r.startTime ? r.startTime->toString(QStringLiteral("HH:mm:ss")) : QString());
}

} // namespace

QString TripSaver::fallbackFileName(const QString& fallbackDir, const QString& logPath,
                                    const QString& suffix)
{
    // The name is the first 16 hex digits of the SHA-256 of the log's absolute path. Each log gets
    // its own files in a shared directory, and the same log maps to the same name on every start;
    // suffix tells the kinds of file apart.
    const QByteArray key = QCryptographicHash::hash(QFileInfo(logPath).absoluteFilePath().toUtf8(),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    return QDir(fallbackDir).filePath(QString::fromLatin1(key) + suffix);
}

// The pending store and both checkpoints are tied to the log's path here. The timer is only set
// up; showState() starts and stops it.
TripSaver::TripSaver(TripLog& log, ErrorReporter& errors, QString fallbackDir, QObject* parent)
    : QObject(parent), m_log(log), m_errors(errors), m_fallbackDir(std::move(fallbackDir)),
      m_pending(pendingFileName(log.filePath()),
                fallbackOf(m_fallbackDir, log.filePath(), QStringLiteral(".pending"))),
      m_checkpoint(checkpointFileName(log.filePath())),
      m_fallbackCheckpoint(fallbackOf(m_fallbackDir, log.filePath(), QStringLiteral(".running")))
{
    m_retry.setInterval(kRetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &TripSaver::retry);
}

double TripSaver::open()
{
    const TripLog::Opened opened = m_log.open();
    double tank = opened.tank;
    // Empty when the log takes trips; otherwise the reason that showState() reports.
    m_logProblem = opened.takesTrips.error();
    // load() returns how many kept trips could not be read; those are reported as lost.
    const int unreadable = m_pending.load();
    if (unreadable > 0) {
        m_errors.report(tr("%1: %2 kept trip(s) could not be read (cut short by a crash or "
                           "damaged) and are lost.")
                            .arg(QFileInfo(m_pending.filePath()).fileName())
                            .arg(unreadable));
    }
    // unreadableFiles() and unreadableReasons() are read with the same index.
    for (qsizetype i = 0; i < m_pending.unreadableFiles().size(); ++i) {
        m_errors.report(tr("Kept trips in %1 cannot be read (%2). The file is left as it is; "
                           "new kept trips go to %3. Make it readable and start again to have "
                           "its trips written into the trip log.")
                            .arg(QDir::toNativeSeparators(m_pending.unreadableFiles()[i]),
                                 m_pending.unreadableReasons()[i],
                                 QDir::toNativeSeparators(m_pending.filePath())));
    }
    if (m_pending.loadedFromFallback() > 0) {
        m_errors.report(tr("%1 trip(s) that could not be kept beside the trip log were taken "
                           "from %2.")
                            .arg(m_pending.loadedFromFallback())
                            .arg(QDir::toNativeSeparators(m_pending.fallbackPath())));
    }
    // Recovered after the kept trips are loaded, so that holdsStart() already sees them; the
    // fallback checkpoint goes first.
    if (!m_fallbackDir.isEmpty())
        recoverCheckpoint(m_fallbackCheckpoint);
    recoverCheckpoint(m_checkpoint);
    // The last kept record, when there is one, gives the tank figure instead of the log's; an
    // empty figure counts as 0.0.
    if (!m_pending.records().isEmpty())
        tank = m_pending.records().constLast().fuelTank.value_or(0.0);
    // Tried at once, so trips kept from the last run reach the log without waiting for the timer.
    if (!m_pending.isEmpty())
        writePending();
    showState();
    return tank;
}

// Turns a checkpoint left by an unclean stop into a kept trip, unless a trip with the same start
// date and time is already kept or in the log.
void TripSaver::recoverCheckpoint(TripCheckpoint& checkpoint)
{
    const TripCheckpoint::Content left = checkpoint.read();
    const QString where = QDir::toNativeSeparators(checkpoint.filePath());
    switch (left.state) {
    case TripCheckpoint::State::None:
        return;
    // An unreadable checkpoint stays where it is for a later start; a damaged one is moved aside
    // so that it is not met again.
    case TripCheckpoint::State::Unreadable:
        m_errors.report(tr("The checkpoint of a trip, %1, cannot be read (%2); it is left as it "
                           "is.")
                            .arg(where, left.problem));
        return;
    case TripCheckpoint::State::Damaged: {
        const QString aside = checkpoint.setAside();
        m_errors.report(tr("The checkpoint of a trip, %1, is damaged; it is kept aside as %2.")
                            .arg(where, QDir::toNativeSeparators(aside)));
        return;
    }
    case TripCheckpoint::State::Read:
        break;
    }
    // The trip ended and was written or kept before the checkpoint was removed: it is there
    // already, with later figures. (Written while the log could not be read, it is found
    // again when the kept trips are written: a checkpoint's trip is keyed by its start.)
    if (!m_pending.holdsStart(left.record.startDate, left.record.startTime) &&
        !m_log.holdsTripStartingAt(left.record.startDate, left.record.startTime)) {
        // The flag reaches appendOnce() through fromCheckpoint() when the kept trips are written.
        m_pending.add(left.record, true);
        if (m_pending.inMemoryOnly() > 0) {
            // Nowhere to keep it but the checkpoint itself: it stays for the next start.
            m_errors.report(tr("The trip that was running when the program last stopped "
                               "(started %1) cannot be kept now (%2); its checkpoint %3 stays "
                               "until the trip log takes the trip.")
                                .arg(startText(left.record), m_pending.fileProblem(), where));
            // Listed for writePending(), which removes it only once the log has taken the trips;
            // until then it is the trip's only copy on disk.
            m_checkpointsTaken << &checkpoint;
            return;
        }
        m_errors.report(
            tr("The program did not close the last time (a power cut or a kill): the trip that "
               "was running, started %1, is saved as its checkpoint left it (%2 km, %3 l, %4 "
               "driven); what came after the checkpoint is lost.")
                .arg(startText(left.record))
                .arg(left.record.distance.value_or(0.0), 0, 'f', 1)
                .arg(left.record.rashod.value_or(0.0), 0, 'f', 2)
                .arg(left.record.timeAll ? left.record.timeAll->toString(QStringLiteral("H:mm:ss"))
                                         : QString()));
    }
    // Reached when the trip was found already, or is now kept in a file; either way the checkpoint
    // is no longer needed.
    checkpoint.remove();
}

// Returns whether the record is in the log; false still means that it is kept. With trips already
// kept, the record never goes in ahead of them.
bool TripSaver::append(const TripRecord& record)
{
    bool written = false;
    if (m_pending.isEmpty()) {
        const Result<void> appended = m_log.append(record);
        m_logProblem = appended.error();
        written = appended.ok();
        if (!written)
            m_pending.add(record);
    } else {
        // It joins the kept trips, and they go in together when the log takes them now.
        m_pending.add(record);
        written = writePending();
    }
    // Only once the ended trip is on disk (in the log or kept): a crash before this leaves
    // the checkpoint, which the next start finds the trip's start for and drops.
    if (written || m_pending.inMemoryOnly() == 0)
        removeCheckpoints();
    showState();
    return written;
}

// The same flow as append(): a fill-up waits behind the kept records. No checkpoint is touched.
bool TripSaver::putFillUp(const FillUp& fillUp)
{
    bool written = false;
    if (m_pending.isEmpty()) {
        const Result<void> put = m_log.putFillUp(fillUp);
        m_logProblem = put.error();
        written = put.ok();
        if (!written)
            m_pending.addFillUp(fillUp);
    } else {
        m_pending.addFillUp(fillUp);
        written = writePending();
    }
    showState();
    return written;
}

void TripSaver::checkpoint(const TripRecord& running)
{
    // The checkpoint beside the log is tried first; the fallback directory is used only when that
    // write fails.
    const Result<void> written = m_checkpoint.write(running);
    // Holds where the current checkpoint lies, empty when no write has succeeded.
    m_checkpointPath = written ? m_checkpoint.filePath() : QString();
    if (!written && !m_fallbackDir.isEmpty()) {
        // The owner-only permissions are set only when this call created the directory; a
        // directory that already exists keeps its own.
        if (!QFileInfo(m_fallbackDir).isDir() && QDir().mkpath(m_fallbackDir))
            QFile::setPermissions(m_fallbackDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        if (m_fallbackCheckpoint.write(running))
            m_checkpointPath = m_fallbackCheckpoint.filePath();
    }
    // The report is made once, guarded by the flag. It gives the error of the write beside the
    // log, even when the fallback write failed too.
    if (m_checkpointPath.isEmpty() && !m_checkpointFailureTold) {
        m_checkpointFailureTold = true;
        m_errors.report(
            tr("The running trip cannot be checkpointed in %1 (%2): a power cut "
               "would lose it. It is saved as usual when it ends.")
                .arg(QDir::toNativeSeparators(m_checkpoint.filePath()), written.error()));
    }
}

// Splits the kept trips into those in a file, which the next start writes, and those only in
// memory, which are lost. With 5 kept and 2 in memory only, 3 are reported as kept and 2 as lost.
void TripSaver::tellAtClose()
{
    if (m_pending.isEmpty())
        return;
    const QString log = QDir::toNativeSeparators(m_log.filePath());
    const QString problem = m_logProblem;
    const qsizetype inFiles = m_pending.size() - m_pending.inMemoryOnly();
    if (inFiles > 0) {
        m_errors.report(
            tr("%1 ended trip(s) could not be written into the trip log %2 (%3). "
               "They are kept in %4 and written at the next start here.")
                .arg(inFiles)
                .arg(log, problem,
                     QDir::toNativeSeparators(m_pending.inFallback() ? m_pending.fallbackPath()
                                                                     : m_pending.filePath())));
    }
    if (m_pending.inMemoryOnly() > 0) {
        m_errors.report(tr("%1 ended trip(s) could not be written into the trip log %2 (%3) "
                           "nor kept in a file (%4): they are lost.")
                            .arg(m_pending.inMemoryOnly())
                            .arg(log, problem, m_pending.fileProblem()));
    }
}

void TripSaver::removeCheckpoints()
{
    m_checkpoint.remove();
    if (!m_fallbackDir.isEmpty())
        m_fallbackCheckpoint.remove();
    m_checkpointPath.clear();
}

// The timer's slot. With records kept it tries to write them; otherwise it only asks the log
// whether it takes writes again, so the condition clears once it does.
void TripSaver::retry()
{
    if (!m_pending.isEmpty())
        writePending();
    else
        m_logProblem = m_log.checkWritable().error();
    showState();
}

bool TripSaver::writePending()
{
    // All the trips go in one appendOnce() call; if it fails, no fill-up is tried and everything
    // stays kept.
    if (!m_pending.records().isEmpty()) {
        const Result<void> appended =
            m_log.appendOnce(m_pending.records(), m_pending.fromCheckpoint());
        m_logProblem = appended.error();
        if (!appended)
            return false;
    }
    // A fill-up is stored by its time: one written before a failure is not written twice.
    for (const FillUp& fillUp : m_pending.fillUps()) {
        const Result<void> put = m_log.putFillUp(fillUp);
        m_logProblem = put.error();
        if (!put)
            return false;
    }
    // Checkpoints that were kept for lack of a file are removed only now that their trips are in
    // the log.
    for (TripCheckpoint* taken : std::as_const(m_checkpointsTaken))
        taken->remove();
    m_checkpointsTaken.clear();
    // Summed for the message that showState() shows when it clears the condition; it is reset
    // there.
    m_written += m_pending.size();
    m_pending.clear();
    return true;
}

// With nothing kept and no problem, stops the timer and clears the condition, naming the written
// count when there is one. Otherwise it builds one message from the log's reason and where the
// kept records are, raises it under conditionKey() and makes sure the timer runs.
void TripSaver::showState()
{
    const QString log = QFileInfo(m_log.filePath()).fileName();
    const QString problem = m_logProblem;
    if (m_pending.isEmpty() && problem.isEmpty()) {
        m_retry.stop();
        if (m_errors.isRaised(conditionKey())) {
            m_errors.clear(conditionKey(), m_written > 0
                                               ? tr("Trip log %1 takes trips again: the %2 kept "
                                                    "trip(s) are written now.")
                                                     .arg(log)
                                                     .arg(m_written)
                                               : tr("Trip log %1 takes trips again.").arg(log));
        }
        m_written = 0;
        return;
    }

    QString text = tr("Trips cannot be saved in %1 now (%2).")
                       .arg(log, problem.isEmpty() ? tr("it does not take them") : problem);
    // A fallback path is shown in full; a file beside the log is shown by its name only.
    const QString file = m_pending.inFallback() ? QDir::toNativeSeparators(m_pending.fallbackPath())
                                                : QFileInfo(m_pending.filePath()).fileName();
    // The log has a problem but nothing is kept yet: the message only says that ended trips will
    // be kept.
    if (m_pending.isEmpty()) {
        text += tr(" Ended trips are kept until it takes them.");
    } else if (m_pending.inMemoryOnly() == 0) {
        text += tr(" %1 ended trip(s) are kept in %2 and written as soon as it takes them.")
                    .arg(m_pending.size())
                    .arg(file);
    } else {
        text += tr(" %1 ended trip(s) are kept, %2 of them in memory only (%3: %4), and written "
                   "as soon as it takes them.")
                    .arg(m_pending.size())
                    .arg(m_pending.inMemoryOnly())
                    .arg(file, m_pending.fileProblem());
    }
    if (!m_pending.fillUps().isEmpty())
        text += tr(" %1 fill-up(s) are kept as well.").arg(m_pending.fillUps().size());
    m_errors.raise(conditionKey(), text);
    if (!m_retry.isActive())
        m_retry.start();
}
