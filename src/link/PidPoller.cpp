#include "link/PidPoller.h"

#include "common/NumberFormat.h"
#include "common/Win1251.h"
#include "link/HexText.h"
#include "link/MultiPidAnswer.h"
#include "link/SerialLink.h"
#include "link/TripHooks.h"
#include "platform/Clock.h"
#include "settings/SettingsState.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int kPollPeriod = 31;

qint32 wrapSub(qint32 value, qint32 sub)
{
    return static_cast<qint32>(static_cast<quint32>(value) - static_cast<quint32>(sub));
}

} // namespace

PidPoller::PidPoller(SerialLink& link, LiveReadings& readings, TripHooks& trip,
                     SettingsState& settings, DisplayState& display, Clock& clock, QObject* parent)
    : QObject(parent), m_link(link), m_readings(readings), m_trip(trip), m_settings(settings),
      m_readouts(display), m_clock(clock)
{
}

PidPoller::Reading PidPoller::recognise(const QByteArray& a)
{
    if (a.contains("41 0C") || a.contains("61 0C"))
        return Reading::EngineSpeed;
    if (a.contains("41 0D") || a.contains("61 0D"))
        return Reading::VehicleSpeed;
    if (a.contains("41 0B") || a.contains("61 0B"))
        return Reading::ManifoldPressure;
    if (a.contains("41 10") || a.contains("61 10"))
        return Reading::AirFlow;
    if (a.contains("41 0F") || a.contains("61 0F"))
        return Reading::IntakeAir;
    if (a.contains("41 05") || a.contains("61 05"))
        return Reading::Coolant;
    if (a.contains("at rv"))
        return Reading::Voltage;
    return Reading::None;
}

QByteArray PidPoller::dataDigits(const QByteArray& answer, bool fastPolling, int dataBytes)
{
    const QByteArray stripped = HexText::stripSpaces(answer);
    const int header = fastPolling ? 9 : 8;
    return stripped.mid(header, 2 * dataBytes);
}

qint32 PidPoller::dataValue(const QByteArray& answer, int dataBytes) const
{
    return HexText::hexToInt(dataDigits(answer, m_settings.fastPulling(), dataBytes));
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

void PidPoller::beginCycle(bool multiPidOnCan)
{
    m_multi.begin(multiPidOnCan);
    if (m_multi.mode() == MultiPidCycle::Mode::AskingProtocol)
        request(MultiPidCycle::kProtocolRequest, Awaiting::Protocol);
    else
        sendPid(QByteArrayLiteral("0F"));
}

bool PidPoller::multiPidUsable() const
{
    // Service 01 only: the mode-21 box keeps one PID a request.
    return m_multi.multi() && !m_settings.toyota21();
}

void PidPoller::startPass()
{
    if (!multiPidUsable()) {
        sendPid(QByteArrayLiteral("0C"));
        return;
    }
    m_multiPids =
        MultiPidCycle::passPids(m_pollCounter, m_settings.mapMaf() == SettingsState::kMap);
    const QByteArray text = MultiPidCycle::request(m_multiPids);
    m_multiEcho = text.left(text.size() - 1);
    request(text, Awaiting::MultiPid);
}

void PidPoller::handleMultiPidAnswer(const QByteArrayList& lines, const QByteArray& text)
{
    if (m_awaiting == Awaiting::Protocol)
        protocolAnswered(text);
    else
        decodeMultiPid(lines);
}

void PidPoller::protocolAnswered(const QByteArray& text)
{
    m_multi.protocolAnswered(text);
    // The cycle begins as ever, on CAN too: the intake air is known before the first pass.
    sendPid(QByteArrayLiteral("0F"));
}

void PidPoller::decodeMultiPid(const QByteArrayList& lines)
{
    // The speed sample's time is the answer's, as with one PID a request.
    const quint32 sampleTime = m_clock.tickMs();
    const MultiPidAnswer answer = MultiPidAnswer::read(lines, m_multiEcho, m_multiPids);
    if (answer.isEmpty()) {
        // Refused (NO DATA, an error, nothing readable): one PID a request from here on, this
        // pass again from its start.
        m_multi.refused();
        startPass();
        return;
    }
    // In the order of the one-PID cycle: engine speed, speed (its sample), manifold pressure
    // or air flow, the next request, the fuel model, then a temperature.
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
        m_readings.airFlow = qint32(*raw) / 100.0;
        fuel = true;
    }
    if (engineSpeed && m_pollCounter == MultiPidCycle::kVoltagePass)
        request(QByteArrayLiteral("at rv\r"));
    else
        startPass();
    if (fuel)
        m_trip.updateFuelModel();
    if (const auto raw = answer.value(0x0F))
        applyIntakeAir(qint32(*raw));
    if (const auto raw = answer.value(0x05))
        applyCoolant(qint32(*raw));
}

void PidPoller::handlePolling(QByteArray& answer)
{
    switch (recognise(answer)) {
    case Reading::EngineSpeed:
        decodeEngineSpeed(answer);
        break;
    case Reading::VehicleSpeed:
        decodeVehicleSpeed(answer);
        break;
    case Reading::ManifoldPressure:
        decodeManifoldPressure(answer);
        break;
    case Reading::AirFlow:
        decodeAirFlow(answer);
        break;
    case Reading::IntakeAir:
        decodeIntakeAir(answer);
        break;
    case Reading::Coolant:
        decodeCoolant(answer);
        break;
    case Reading::Voltage:
        decodeVoltage(answer, true);
        break;
    case Reading::None:
        // Not recognised: no request follows and the cycle rests.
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
    m_readings.engineSpeed = raw / 4.0;
    m_readouts.engineSpeed.show(m_readings.engineSpeed);
    Q_EMIT engineSpeedDecoded();
    m_link.lightLamp(SerialLink::Lamp::Ecu);
}

void PidPoller::advancePollCounter()
{
    ++m_pollCounter;
    if (m_pollCounter == kPollPeriod)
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
    m_readings.intakeAirTemperature = wrapSub(raw, 40);
    m_readouts.intakeTemperature.show(m_readings.intakeAirTemperature);
}

void PidPoller::applyCoolant(qint32 raw)
{
    m_readouts.coolant.show(wrapSub(raw, 40));
}

void PidPoller::decodeEngineSpeed(QByteArray& answer)
{
    applyEngineSpeed(dataValue(answer, 2));
    answer.clear();
    request(QByteArrayLiteral("at rv\r"));
    advancePollCounter();
}

void PidPoller::decodeVehicleSpeed(QByteArray& answer)
{
    const quint32 sampleTime = m_clock.tickMs();
    const int speed = applyVehicleSpeed(dataValue(answer, 1));
    answer.clear();
    m_trip.processSpeedSample(sampleTime, speed);
    sendPid(m_settings.mapMaf() == SettingsState::kMap ? QByteArrayLiteral("0B")
                                                       : QByteArrayLiteral("10"));
}

void PidPoller::decodeManifoldPressure(QByteArray& answer)
{
    m_readings.manifoldPressure = dataValue(answer, 1);
    m_readouts.manifoldPressure.show(m_readings.manifoldPressure);
    answer.clear();
    if (m_pollCounter == 0)
        sendPid(QByteArrayLiteral("0F"));
    else if (m_pollCounter == 15)
        sendPid(QByteArrayLiteral("05"));
    else
        startPass();
    // The next request is on its way; the model computes while the adapter works.
    m_trip.updateFuelModel();
}

void PidPoller::decodeAirFlow(QByteArray& answer)
{
    m_readings.airFlow = dataValue(answer, 2) / 100.0;
    answer.clear();
    if (m_pollCounter == 0)
        sendPid(QByteArrayLiteral("0F"));
    else if (m_pollCounter == 30)
        sendPid(QByteArrayLiteral("05"));
    else
        startPass();
    m_trip.updateFuelModel();
}

void PidPoller::decodeIntakeAir(QByteArray& answer)
{
    applyIntakeAir(dataValue(answer, 1));
    answer.clear();
    startPass();
}

void PidPoller::decodeCoolant(QByteArray& answer)
{
    applyCoolant(dataValue(answer, 1));
    answer.clear();
    startPass();
}

void PidPoller::decodeVoltage(QByteArray& answer, bool polling)
{
    // The echo "at rv" goes, then the unit letter; blanks stay.
    QByteArray rest = answer.mid(5);
    const qsizetype v = rest.indexOf('V');
    if (v >= 0)
        rest.remove(v, 1);
    if (!m_readouts.voltage.showAdapterText(Win1251::decode(rest)))
        QLocale::setDefault(QLocale::c()); // the adapter writes its numbers with a point
    // Asking for several PIDs, the cycle asks for the voltage between two passes.
    if (polling && multiPidUsable())
        startPass();
    else
        sendPid(QByteArrayLiteral("0D"));
}
