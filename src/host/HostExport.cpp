/*
 * Turns display texts into copy-data records for the registered host through HostTransport. Two
 * channel tables, built once on first use, pair each channel number with the display item it reads
 * and a Windows-1251 caption. On each timer tick, TimerSendHostTimer compares each item's current
 * text with the text remembered for that channel and sends only the changed ones through
 * SendHostValue. It then sends the link-quality channels if they are enabled. Transport signals
 * record the host id and report hosts dropped for faults.
 */
#include "host/HostExport.h"

#include "common/ErrorReporter.h"
#include "common/Win1251.h"

#include <cstring>

namespace {

// The first 5 characters of "hh:mm:ss" give "hh:mm".
constexpr int kTimeValueLength = 5; // "hh:mm" of the elapsed "hh:mm:ss"
// The position of kMaxSpeedChannel in channels(); the constructor asserts they agree, so moving
// table rows must update this.
constexpr int kMaxSpeedIndex = 11;

} // namespace

const std::array<HostExport::Channel, HostExport::kChannelCount>& HostExport::channels()
{
    // A function-local static, so each caption is encoded once, on the first call.
    static const std::array<Channel, kChannelCount> table = [] {
        const auto ch = [](quint32 id, DisplayId source, const char* caption) {
            return Channel{id, source, Win1251::encode(QString::fromUtf8(caption))};
        };
        return std::array<Channel, kChannelCount>{
            ch(1, DisplayId::LabelSpeed, "скорость,км/ч"),
            ch(8, DisplayId::Pressure, "давление,kPa"),
            ch(11, DisplayId::LabelRPM, "обороты,об/мин"),
            ch(12, DisplayId::airTemp, "темп.впуска,град С"),
            ch(2, DisplayId::LabelTempEng, "темп.двигателя,град С"),
            ch(39, DisplayId::MPGLabel, "воздух,г/сек"),
            ch(129, DisplayId::MPG1, "расход,л/час"),
            ch(131, DisplayId::LabelFuel, "мгн.расход,л/100км"),
            ch(132, DisplayId::LabelRashod, "расход,л/100км"),
            ch(133, DisplayId::LabelTopl, "израсходовано,л"),
            ch(134, DisplayId::LabelDistance, "проехали,км"),
            ch(kMaxSpeedChannel, DisplayId::LabelSpeedMaxOut, "max.скорость,км/ч"),
            ch(137, DisplayId::LabelSpeedSrOut, "ср.скорость,км/ч"),
            ch(kTimeChannel, DisplayId::LabelTime, "время в пути,чч:мм"),
            ch(3, DisplayId::LabelNapr, "напряжение,В"),
            ch(30, DisplayId::LabelTank, "Уровень топлива,%"),
            ch(145, DisplayId::EditTank, "Уровень топлива,л"),
            ch(146, DisplayId::DistPred, "До заправки,км"),
        };
    }();
    return table;
}

const std::array<HostExport::Channel, HostExport::kExtraChannelCount>& HostExport::extraChannels()
{
    static const std::array<Channel, kExtraChannelCount> table = [] {
        const auto ch = [](quint32 id, DisplayId source, const char* caption) {
            return Channel{id, source, Win1251::encode(QString::fromUtf8(caption))};
        };
        return std::array<Channel, kExtraChannelCount>{
            ch(200, DisplayId::LinkExchangesPerSecond, "обмены,1/с"),
            ch(201, DisplayId::LinkMeanAnswerMs, "ответ ср.,мс"),
            ch(202, DisplayId::LinkWorstAnswerMs, "ответ макс.,мс"),
            ch(203, DisplayId::LinkErrorAnswers, "ошибки связи"),
            ch(204, DisplayId::LinkReconnections, "переподключения"),
        };
    }();
    return table;
}

QByteArray HostExport::dataBlock(const QByteArray& caption, const QByteArray& value)
{
    // The value and its zero terminator must fit the 30-byte field; SendHostValue rejects longer
    // values before they reach this point.
    Q_ASSERT(value.size() < kValueFieldSize);
    // Zero-filled: the value's terminator, the rest of its field and the final zero.
    QByteArray block(caption.size() + kValueFieldSize + 1, '\0');
    std::memcpy(block.data(), value.constData(), size_t(value.size()));
    std::memcpy(block.data() + kValueFieldSize, caption.constData(), size_t(caption.size()));
    return block;
}

HostExport::HostExport(DisplayState& display, HostTransport& transport, ErrorReporter& errors,
                       QObject* parent)
    : QObject(parent), m_display(display), m_transport(transport), m_errors(errors)
{
    Q_ASSERT(channels()[kMaxSpeedIndex].id == kMaxSpeedChannel);
    // A "0" mark means the first pass skips a maximum speed of "0" but sends any other text.
    resetMaxSpeedSent();
    m_timerSendHost.setInterval(kTimerSendHostMs);
    connect(&m_timerSendHost, &QTimer::timeout, this, &HostExport::TimerSendHostTimer);
    connect(&m_transport, &HostTransport::registered, this, &HostExport::onRegistered);
    connect(&m_transport, &HostTransport::dropped, this, &HostExport::onDropped);
}

QString HostExport::hostLastSent(quint32 channelId) const
{
    for (int i = 0; i < kChannelCount; ++i) {
        if (channels()[size_t(i)].id == channelId)
            return m_hostLastSent[size_t(i)];
    }
    return {};
}

void HostExport::enableTimerSendHost()
{
    // Checking isActive means a second call leaves the running period alone instead of restarting
    // it.
    if (!m_timerSendHost.isActive())
        m_timerSendHost.start();
}

void HostExport::resetMaxSpeedSent()
{
    m_hostLastSent[kMaxSpeedIndex] = QStringLiteral("0");
}

void HostExport::onRegistered(quint32 id)
{
    m_hostWindow = id;
}

void HostExport::onDropped(HostTransport::DropReason reason)
{
    // A host that closed its connection left on purpose; the others are faults of the host.
    QString why;
    // Other drop reasons, such as the host closing the link itself, return without a report.
    if (reason == HostTransport::DropReason::AnswerLate)
        why = tr("did not answer an export record in time");
    else if (reason == HostTransport::DropReason::NotReading)
        why = tr("left too many export records unread");
    else
        return;
    m_errors.report(tr("The host program %1 %2 and was dropped; it receives values "
                       "again once it registers again.")
                        .arg(m_hostWindow)
                        .arg(why));
}

void HostExport::TimerSendHostTimer()
{
    const auto& table = channels();
    for (size_t i = 0; i < table.size(); ++i) {
        const Channel& channel = table[i];
        const QString text = m_display.text(channel.source);
        // Unchanged texts are skipped, so a steady display sends nothing after its first pass.
        if (text == m_hostLastSent[i])
            continue;
        // The time channel sends "hh:mm" but remembers the whole text, so it goes out again
        // each time the seconds change.
        const QByteArray value =
            Win1251::encode(channel.id == kTimeChannel ? text.left(kTimeValueLength) : text);
        const SendResult result = SendHostValue(channel.id, channel.caption, value);
        // The too-long report is made once per channel and is rearmed as soon as a value for that
        // channel is posted or finds no host.
        if (result == SendResult::TooLong) {
            if (!m_tooLongReported[i]) {
                m_tooLongReported[i] = true;
                m_errors.report(tr("The host export skips channel %1 (%2): its text "
                                   "has %3 characters, at most %4 fit.")
                                    .arg(channel.id)
                                    .arg(Win1251::decode(channel.caption))
                                    .arg(value.size())
                                    .arg(kValueFieldSize - 1));
            }
        } else {
            m_tooLongReported[i] = false;
        }
        // Skipped or not, this text was handled: a text too long is not retried every tick,
        // and the channel goes out again as soon as its text changes.
        m_hostLastSent[i] = m_display.text(channel.source);
    }
    // The extra channels after the designed ones, when asked for and once the link has
    // figures; their short number texts always fit.
    if (!m_linkQualityChannels)
        return;
    const auto& extra = extraChannels();
    for (size_t i = 0; i < extra.size(); ++i) {
        const QString text = m_display.text(extra[i].source);
        // Empty texts are skipped, so the link channels stay silent until LinkQualityReadout
        // writes them.
        if (text.isEmpty() || text == m_extraLastSent[i])
            continue;
        SendHostValue(extra[i].id, extra[i].caption, Win1251::encode(text));
        m_extraLastSent[i] = text;
    }
}

HostExport::SendResult HostExport::SendHostValue(quint32 channel, const QByteArray& caption,
                                                 const QByteArray& value)
{
    // Example: a 29-byte value still leaves byte 29 as its terminator, while a 30-byte value
    // returns TooLong.
    if (value.size() >= kValueFieldSize)
        return SendResult::TooLong;
    // A failed post reports NoHost; the caller still records the text as sent.
    return m_transport.post(channel, dataBlock(caption, value)) ? SendResult::Posted
                                                                : SendResult::NoHost;
}
