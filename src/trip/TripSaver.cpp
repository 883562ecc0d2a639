#include "trip/TripSaver.h"

#include "common/ErrorReporter.h"
#include "trip/TripLog.h"

#include <QFileInfo>

TripSaver::TripSaver(TripLog& log, ErrorReporter& errors, QObject* parent)
    : QObject(parent), m_log(log), m_errors(errors), m_pending(pendingFileName(log.filePath()))
{
    m_retry.setInterval(kRetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &TripSaver::retry);
}

double TripSaver::open()
{
    double tank = m_log.open();
    const int unreadable = m_pending.load();
    if (unreadable > 0) {
        m_errors.report(tr("%1: %2 kept trip(s) could not be read (cut short by a crash or "
                           "damaged) and are lost.")
                            .arg(QFileInfo(m_pending.filePath()).fileName())
                            .arg(unreadable));
    }
    if (!m_pending.isEmpty()) {
        tank = m_pending.records().constLast().fuelTank.value_or(0.0);
        writePending();
    }
    showState();
    return tank;
}

bool TripSaver::append(const TripRecord& record)
{
    bool written = false;
    if (m_pending.isEmpty()) {
        written = m_log.append(record);
        if (!written)
            m_pending.add(record);
    } else {
        // It joins the kept trips, and they go in together when the log takes them now.
        m_pending.add(record);
        written = writePending();
    }
    showState();
    return written;
}

void TripSaver::retry()
{
    if (!m_pending.isEmpty())
        writePending();
    else
        m_log.checkWritable();
    showState();
}

bool TripSaver::writePending()
{
    if (!m_log.appendOnce(m_pending.records()))
        return false;
    m_written += m_pending.size();
    m_pending.clear();
    return true;
}

void TripSaver::showState()
{
    const QString log = QFileInfo(m_log.filePath()).fileName();
    const QString problem = m_log.writeProblem();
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
    const QString file = QFileInfo(m_pending.filePath()).fileName();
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
    m_errors.raise(conditionKey(), text);
    if (!m_retry.isActive())
        m_retry.start();
}
