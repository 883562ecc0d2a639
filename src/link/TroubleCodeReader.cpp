/*
 * Reads and clears trouble codes on the polling link as a small phase machine. read() or
 * confirmClear() asks the poller to hold its next request and waits in Pausing. When the poller
 * reports the pause, the reader sends 04 first if clearing, then 03, 07 and 0A one at a time, each
 * answer coming through answerReceived. After the third answer the status is summed up and the
 * poller resumes with the held request. Leaving polling drops the held request and returns to
 * Idle.
 */
#include "link/TroubleCodeReader.h"

#include "link/PidPoller.h"
#include "link/SerialLink.h"
#include "link/TroubleCodeText.h"

TroubleCodeReader::TroubleCodeReader(SerialLink& link, PidPoller& poller, const LinkState& state,
                                     QObject* parent)
    : QObject(parent), m_link(link), m_poller(poller), m_state(state)
{
    connect(&m_poller, &PidPoller::cyclePaused, this, &TroubleCodeReader::onCyclePaused);
}

bool TroubleCodeReader::busy() const
{
    // Confirming is not busy: nothing is held or sent then, so read() may start and take its
    // place.
    return m_phase == Phase::Pausing || m_phase == Phase::Reading || m_phase == Phase::Clearing;
}

bool TroubleCodeReader::read()
{
    if (m_state != LinkState::Polling) {
        refuse();
        return false;
    }
    if (busy())
        return false;
    begin(false);
    return true;
}

bool TroubleCodeReader::requestClear()
{
    if (m_state != LinkState::Polling) {
        refuse();
        return false;
    }
    if (busy())
        return false;
    m_phase = Phase::Confirming;
    Q_EMIT changed();
    return true;
}

bool TroubleCodeReader::confirmClear()
{
    if (m_phase != Phase::Confirming)
        return false;
    if (m_state != LinkState::Polling) {
        refuse();
        return false;
    }
    begin(true);
    return true;
}

void TroubleCodeReader::cancelClear()
{
    if (m_phase != Phase::Confirming)
        return;
    m_phase = Phase::Idle;
    Q_EMIT changed();
}

void TroubleCodeReader::begin(bool clearing)
{
    m_clearing = clearing;
    m_phase = Phase::Pausing;
    m_status = clearing ? TroubleCodeText::clearing() : TroubleCodeText::reading();
    // The request the cycle sends next is kept back; the cycle says when it got there.
    m_poller.holdNextRequest();
    Q_EMIT changed();
}

void TroubleCodeReader::onCyclePaused()
{
    // A pause this reader is not waiting for is handed back at once, so the cycle does not stay
    // stopped.
    if (m_phase != Phase::Pausing) {
        m_poller.resumeCycle();
        return;
    }
    // The previous read is dropped only here, so its codes stay available while the pause is
    // awaited.
    m_answers = {};
    m_read = {};
    m_clearAnswer = {};
    m_step = 0;
    if (m_clearing) {
        m_phase = Phase::Clearing;
        send(kClearService);
    } else {
        m_phase = Phase::Reading;
        send(kServices[0]);
    }
}

void TroubleCodeReader::answerReceived(const QByteArrayList& lines)
{
    if (m_phase == Phase::Clearing) {
        m_clearAnswer = TroubleCodeAnswer::decode(kClearService, lines);
        // Whatever the clear answer says, the three kinds are then read from the first.
        m_phase = Phase::Reading;
        m_step = 0;
        send(kServices[0]);
        return;
    }
    if (m_phase != Phase::Reading)
        return;
    // m_step indexes both kServices and m_answers, so the service order fixes each answer's Kind.
    m_answers[m_step] = TroubleCodeAnswer::decode(kServices[m_step], lines);
    m_read[m_step] = true;
    ++m_step;
    if (m_step < kKinds) {
        send(kServices[m_step]);
        Q_EMIT changed();
        return;
    }
    finish();
}

void TroubleCodeReader::finish()
{
    m_phase = Phase::Idle;
    m_status = TroubleCodeText::summary(*this);
    // The clear result leads, e.g. "Коды стёрты. Сохранённые: нет, ожидающие: нет, постоянные:
    // нет."
    if (m_clearing)
        m_status.prepend(TroubleCodeText::clearResult(m_clearAnswer) + QLatin1Char(' '));
    Q_EMIT changed();
    // The kept request goes out: the cycle goes on where it paused.
    m_poller.resumeCycle();
}

void TroubleCodeReader::pollingLeft()
{
    if (!busy())
        return;
    // The cycle starts afresh when polling is back; its kept request is of no use then.
    m_poller.dropHeldRequest();
    m_phase = Phase::Idle;
    m_status = TroubleCodeText::linkLost();
    Q_EMIT changed();
}

void TroubleCodeReader::send(quint8 service)
{
    // Two upper-case hex digits and a carriage return: 0x03 gives "03\r", 0x0A gives "0A\r".
    m_link.sendText(QByteArray::number(service, 16).rightJustified(2, '0').toUpper() + '\r');
}

void TroubleCodeReader::refuse()
{
    // Whatever was under way cannot go on outside polling.
    if (busy())
        m_poller.dropHeldRequest();
    // This also ends a pending confirmation; Confirming is not busy, so nothing was held then.
    m_phase = Phase::Idle;
    m_status = TroubleCodeText::refused(m_state);
    Q_EMIT changed();
}

QList<TroubleCodeReader::Found> TroubleCodeReader::codes() const
{
    QList<Found> out;
    // Stored first, then pending, then permanent, each in the order the units answered.
    for (int k = 0; k < kKinds; ++k) {
        for (const TroubleCodeAnswer::Unit& unit : m_answers[k].units) {
            for (TroubleCode code : unit.codes)
                out.append({code, Kind(k), unit.name});
        }
    }
    return out;
}
