#include "link/PidPoller.h"

#include "common/NumberFormat.h"
#include "common/Win1251.h"
#include "link/ObdAnswer.h"
#include "link/SerialLink.h"
#include "link/TripHooks.h"
#include "platform/Clock.h"
#include "settings/SettingsState.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

qint32 wrapSub(qint32 value, qint32 sub)
{
    return static_cast<qint32>(static_cast<quint32>(value) - static_cast<quint32>(sub));
}

// "0C": the PID as a request writes it.
QByteArray pidText(quint8 pid)
{
    return QByteArray::number(pid, 16).rightJustified(2, '0').toUpper();
}

QList<quint8> tablePids()
{
    QList<quint8> out;
    for (const PidTable::Row& row : PidTable::kRows)
        out << row.pid;
    return out;
}

int scaleOf(PidTable::Reading reading)
{
    return PidTable::row(reading).scale;
}

int offsetOf(PidTable::Reading reading)
{
    return PidTable::row(reading).offset;
}

// Sent in this order once the cycle knows it asks for several PIDs a request: no echo, no
// blanks between the bytes of an answer. A third of an answer's bytes are blanks and the echo
// repeats the request; both cost wire time in every exchange.
constexpr std::array<const char*, 2> kQuietSettings{"AT E0\r", "AT S0\r"};

constexpr QByteArrayView kVoltageEcho = "at rv";

} // namespace

PidPoller::PidPoller(SerialLink& link, LiveReadings& readings, TripHooks& trip,
                     SettingsState& settings, DisplayState& display, Clock& clock, QObject* parent)
    : QObject(parent), m_link(link), m_readings(readings), m_trip(trip), m_settings(settings),
      m_readouts(display), m_clock(clock)
{
}

QByteArray PidPoller::pidRequest(const QByteArray& pid) const
{
    QByteArray request =
        m_settings.toyota21() ? QByteArrayLiteral("21 ") : QByteArrayLiteral("01 ");
    request += pid;
    if (m_settings.fastPulling())
        request += " 1";
    request += '\r';
    return request;
}

void PidPoller::sendPid(const QByteArray& pid)
{
    request(pidRequest(pid));
}

void PidPoller::request(const QByteArray& text, Awaiting awaiting)
{
    // Noted when the request is kept too: its answer comes once the request is resumed.
    m_awaiting = awaiting;
    if (m_holdNext) {
        m_holdNext = false;
        m_heldRequest = text;
        Q_EMIT cyclePaused();
        return;
    }
    m_link.sendText(text);
    ++m_requests;
}

void PidPoller::resumeCycle()
{
    m_holdNext = false;
    if (m_heldRequest.isEmpty())
        return;
    const QByteArray text = std::exchange(m_heldRequest, QByteArray());
    m_link.sendText(text);
    ++m_requests;
}

void PidPoller::dropHeldRequest()
{
    m_holdNext = false;
    m_heldRequest.clear();
}

bool PidPoller::supports(quint8 pid) const
{
    if (!m_supported || pid < 0x01 || pid > 0x20)
        return true;
    return (*m_supported >> (32 - pid)) & 1u;
}

void PidPoller::showUnsupported()
{
    for (const PidTable::Row& row : PidTable::kRows) {
        if (supports(row.pid))
            continue;
        switch (row.reading) {
        case PidTable::Reading::EngineSpeed:
            m_readouts.engineSpeed.showUnsupported();
            break;
        case PidTable::Reading::VehicleSpeed:
            m_readouts.vehicleSpeed.showUnsupported();
            break;
        case PidTable::Reading::ManifoldPressure:
            m_readouts.manifoldPressure.showUnsupported();
            break;
        case PidTable::Reading::IntakeAir:
            m_readouts.intakeTemperature.showUnsupported();
            break;
        case PidTable::Reading::Coolant:
            m_readouts.coolant.showUnsupported();
            break;
        case PidTable::Reading::AirFlow:
            break; // shown by the fuel model
        }
    }
}

QString PidPoller::missingSensorText() const
{
    const bool map = mapMethod();
    const quint8 sensor = map ? 0x0B : 0x10;
    if (supports(sensor))
        return {};
    const quint8 other = map ? 0x10 : 0x0B;
    const QString text =
        map ? tr("The car does not report the manifold pressure (PID 0B) that the MAP method "
                 "needs; the fuel is not counted.")
            : tr("The car does not report the air flow (PID 10) that the MAF method needs; the "
                 "fuel is not counted.");
    if (!supports(other))
        return text;
    return text + QLatin1Char(' ') +
           (map ? tr("It reports the air flow: choose the MAF method on the settings page.")
                : tr("It reports the manifold pressure: choose the MAP method on the settings "
                     "page."));
}

bool PidPoller::mapMethod() const
{
    return m_settings.mapMaf() == SettingsState::kMap;
}

void PidPoller::beginCycle(bool multiPidOnCan)
{
    m_noDataRun = 0;
    m_speedMissing = false;
    // A new connection starts from the adapter's reset: echo and blanks on.
    m_settingsDone = 0;
    m_echoOff = false;
    m_intakeAirFirst = false;
    m_intakeAirLeads = false;
    m_multi.begin(multiPidOnCan);
    if (m_multi.mode() == MultiPidCycle::Mode::AskingProtocol)
        request(MultiPidCycle::kProtocolRequest, Awaiting::Protocol);
    else
        askInserted(0x0F);
}

bool PidPoller::multiPidUsable() const
{
    // Service 01 only: the mode-21 box keeps one PID a request.
    return m_multi.multi() && !m_settings.toyota21();
}

void PidPoller::askPid(quint8 pid)
{
    const QByteArray text = pidRequest(pidText(pid));
    m_pendingPid = pid;
    m_pendingEcho = text.chopped(1);
    request(text);
}

void PidPoller::startPass()
{
    if (multiPidUsable()) {
        m_multiPids.clear();
        QList<quint8> pids = MultiPidCycle::passPids(m_pollCounter, mapMethod());
        m_intakeAirLeads = std::exchange(m_intakeAirFirst, false) && !pids.contains(quint8(0x0F));
        if (m_intakeAirLeads)
            pids << quint8(0x0F);
        for (quint8 pid : pids) {
            if (supports(pid))
                m_multiPids << pid;
        }
        if (!m_multiPids.isEmpty()) {
            const QByteArray text = MultiPidCycle::request(m_multiPids);
            m_multiEcho = text.left(text.size() - 1);
            request(text, Awaiting::MultiPid);
            return;
        }
        m_multi.refused();
    }
    if (supports(0x0C))
        askPid(0x0C);
    else
        askVoltage();
}

void PidPoller::askVoltage()
{
    // The pass goes on from its engine speed, asked or not.
    requestVoltage();
    advancePollCounter();
}

void PidPoller::requestVoltage()
{
    m_pendingPid.reset();
    m_pendingEcho = kVoltageEcho.toByteArray();
    request(QByteArrayLiteral("at rv\r"));
}

bool PidPoller::isVoltageAnswer(const QByteArray& answer) const
{
    if (answer.contains(kVoltageEcho))
        return true;
    // Without the echo only the request out tells; the reply is a number and its unit.
    return m_echoOff && !m_pendingPid && m_pendingEcho == kVoltageEcho &&
           !answer.contains("NO DATA") && !answer.contains('?');
}

void PidPoller::askSpeed()
{
    if (supports(0x0D))
        askPid(0x0D);
    else
        askFuelSensor();
}

void PidPoller::askFuelSensor()
{
    const quint8 sensor = mapMethod() ? 0x0B : 0x10;
    if (supports(sensor))
        askPid(sensor);
    else
        askAfterFuelSensor(mapMethod());
}

void PidPoller::askAfterFuelSensor(bool mapSensor)
{
    if (m_pollCounter == 0)
        askInserted(0x0F);
    else if (m_pollCounter == PidTable::coolantPass(mapSensor))
        askInserted(0x05);
    else
        startPass();
}

void PidPoller::askInserted(quint8 pid)
{
    if (supports(pid))
        askPid(pid);
    else
        startPass();
}

void PidPoller::handleMultiPidAnswer(const QByteArrayList& lines, const QByteArray& text)
{
    if (m_awaiting == Awaiting::Protocol)
        protocolAnswered(text);
    else if (m_awaiting == Awaiting::Setting)
        settingAnswered(text);
    else
        decodeMultiPid(lines);
}

void PidPoller::protocolAnswered(const QByteArray& text)
{
    m_multi.protocolAnswered(text);
    if (multiPidUsable()) {
        request(kQuietSettings[0], Awaiting::Setting);
        return;
    }
    // The cycle begins as ever: the intake air is known before the first pass.
    askInserted(0x0F);
}

void PidPoller::settingAnswered(const QByteArray& text)
{
    if (!text.contains("OK")) {
        // An adapter that does not take the setting gets one PID a request; an echo turned
        // off already is read as well.
        m_multi.refused();
        askInserted(0x0F);
        return;
    }
    if (++m_settingsDone == 1)
        m_echoOff = true;
    if (m_settingsDone < int(kQuietSettings.size())) {
        request(kQuietSettings[std::size_t(m_settingsDone)], Awaiting::Setting);
        return;
    }
    // The intake air joins the first pass instead of a request of its own.
    m_intakeAirFirst = true;
    startPass();
}

void PidPoller::decodeMultiPid(const QByteArrayList& lines)
{
    // The speed sample's time is the answer's, as with one PID a request.
    const quint32 sampleTime = m_clock.tickMs();
    const ObdAnswer answer = ObdAnswer::read(lines, m_multiEcho, m_multiPids);
    const bool intakeAirLeads = std::exchange(m_intakeAirLeads, false);
    if (answer.isEmpty()) {
        // Refused (NO DATA, an error, nothing readable): one PID a request from here on, this
        // pass again from its start, its intake air first as the one-PID cycle begins.
        m_multi.refused();
        if (m_multiPids.contains(quint8(0x0F)))
            askInserted(0x0F);
        else
            startPass();
        return;
    }
    // In the order of the one-PID cycle: (the intake air read before the first pass), engine
    // speed, speed (its sample), manifold pressure or air flow, the next request, the fuel
    // model, then a temperature.
    const std::optional<quint32> intakeAir = answer.value(0x0F);
    if (intakeAirLeads && intakeAir)
        applyIntakeAir(qint32(*intakeAir));
    bool engineSpeed = false;
    if (const auto raw = answer.value(0x0C)) {
        applyEngineSpeed(qint32(*raw));
        advancePollCounter();
        engineSpeed = true;
    }
    if (const auto raw = answer.value(0x0D))
        m_trip.processSpeedSample(sampleTime, applyVehicleSpeed(qint32(*raw)));
    bool fuel = false;
    if (const auto raw = answer.value(0x0B)) {
        m_readings.manifoldPressure = qint32(*raw);
        m_readouts.manifoldPressure.show(m_readings.manifoldPressure);
        fuel = true;
    }
    if (const auto raw = answer.value(0x10)) {
        m_readings.airFlow = qint32(*raw) / double(scaleOf(PidTable::Reading::AirFlow));
        fuel = true;
    }
    if (engineSpeed && m_pollCounter == MultiPidCycle::kVoltagePass) {
        requestVoltage();
    } else {
        startPass();
    }
    if (fuel)
        m_trip.updateFuelModel();
    if (!intakeAirLeads && intakeAir)
        applyIntakeAir(qint32(*intakeAir));
    if (const auto raw = answer.value(0x05))
        applyCoolant(qint32(*raw));
}

PidPoller::Outcome PidPoller::handlePolling(QByteArray& answer, const QByteArrayList& lines)
{
    // Both services' replies are taken whichever is asked, mode 01's first.
    const QList<quint8> pids = tablePids();
    ObdAnswer obd = ObdAnswer::read(lines, m_pendingEcho, pids, ObdAnswer::kMode01Reply);
    if (obd.carried().isEmpty()) {
        ObdAnswer mode21 = ObdAnswer::read(lines, m_pendingEcho, pids, ObdAnswer::kMode21Reply);
        if (!mode21.carried().isEmpty())
            obd = mode21;
    }
    if (!obd.carried().isEmpty()) {
        m_noDataRun = 0;
        // The PID asked for; a reply for another PID of the table is taken for what it is.
        const quint8 pid =
            m_pendingPid && obd.carries(*m_pendingPid) ? *m_pendingPid : obd.carried().front();
        answer.clear();
        handleReading(*PidTable::find(pid), obd.value(pid));
        return Outcome::Handled;
    }
    if (isVoltageAnswer(answer)) {
        decodeVoltage(answer, true);
        return Outcome::Handled;
    }
    // Line noise (bytes no adapter writes) that hid the reply damages this reading only.
    const bool noise = std::any_of(answer.cbegin(), answer.cend(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (answer.contains("NO DATA") || obd.negative() || noise) {
        // The ECU had nothing for this request: the reading keeps its last value, unless it
        // never answers any more.
        if (++m_noDataRun >= kNoDataLimit)
            return Outcome::EcuGone;
        answer.clear();
        if (m_pendingPid)
            handleReading(*PidTable::find(*m_pendingPid), std::nullopt);
        else
            askSpeed();
        return Outcome::Handled;
    }
    return Outcome::NotUnderstood;
}

void PidPoller::handleReading(const PidTable::Row& row, std::optional<quint32> raw)
{
    if (!raw)
        ++m_missing;
    switch (row.reading) {
    case PidTable::Reading::EngineSpeed:
        if (raw)
            applyEngineSpeed(qint32(*raw));
        askVoltage();
        break;
    case PidTable::Reading::VehicleSpeed: {
        const quint32 sampleTime = m_clock.tickMs();
        m_speedMissing = !raw;
        if (raw)
            m_trip.processSpeedSample(sampleTime, applyVehicleSpeed(qint32(*raw)));
        askFuelSensor();
        break;
    }
    case PidTable::Reading::ManifoldPressure:
    case PidTable::Reading::AirFlow: {
        const bool map = row.reading == PidTable::Reading::ManifoldPressure;
        if (raw && map) {
            m_readings.manifoldPressure = qint32(*raw);
            m_readouts.manifoldPressure.show(m_readings.manifoldPressure);
        } else if (raw) {
            m_readings.airFlow = qint32(*raw) / double(scaleOf(PidTable::Reading::AirFlow));
        }
        askAfterFuelSensor(map);
        // The next request is on its way; the model computes while the adapter works. It
        // counts the fuel of the interval since the last speed sample, so a pass without one
        // leaves its fuel to the next.
        if (!m_speedMissing)
            m_trip.updateFuelModel();
        break;
    }
    case PidTable::Reading::IntakeAir:
        if (raw)
            applyIntakeAir(qint32(*raw));
        startPass();
        break;
    case PidTable::Reading::Coolant:
        if (raw)
            applyCoolant(qint32(*raw));
        startPass();
        break;
    }
}

void PidPoller::handleOutsidePolling(QByteArray& answer)
{
    if (answer.contains("at rv"))
        decodeVoltage(answer, false);
}

void PidPoller::applyEngineSpeed(qint32 raw)
{
    m_readings.previousEngineSpeed = m_readings.engineSpeed;
    m_readings.engineSpeed = raw / double(scaleOf(PidTable::Reading::EngineSpeed));
    m_readouts.engineSpeed.show(m_readings.engineSpeed);
    Q_EMIT engineSpeedDecoded();
    m_link.lightLamp(SerialLink::Lamp::Ecu);
}

void PidPoller::advancePollCounter()
{
    ++m_pollCounter;
    if (m_pollCounter == PidTable::kPollPeriod)
        m_pollCounter = 0;
}

int PidPoller::applyVehicleSpeed(qint32 raw)
{
    const int speed = NumberFormat::multiplyTwoDecimalsHalfEven(m_settings.kSpeed().value(), raw);
    m_readings.vehicleSpeed = speed;
    m_readouts.vehicleSpeed.show(speed);
    return speed;
}

void PidPoller::applyIntakeAir(qint32 raw)
{
    m_readings.intakeAirTemperature = wrapSub(raw, offsetOf(PidTable::Reading::IntakeAir));
    m_readouts.intakeTemperature.show(m_readings.intakeAirTemperature);
}

void PidPoller::applyCoolant(qint32 raw)
{
    m_readouts.coolant.show(wrapSub(raw, offsetOf(PidTable::Reading::Coolant)));
}

void PidPoller::decodeVoltage(QByteArray& answer, bool polling)
{
    // The echo "at rv" goes, then the unit letter; blanks stay.
    QByteArray rest = answer.startsWith(kVoltageEcho) || !m_echoOff ? answer.mid(5) : answer;
    const qsizetype v = rest.indexOf('V');
    if (v >= 0)
        rest.remove(v, 1);
    if (!m_readouts.voltage.showAdapterText(Win1251::decode(rest)))
        QLocale::setDefault(QLocale::c()); // the adapter writes its numbers with a point
    // Asking for several PIDs, the cycle asks for the voltage between two passes.
    if (polling && multiPidUsable())
        startPass();
    else if (polling)
        askSpeed();
    else
        sendPid(QByteArrayLiteral("0D"));
}
