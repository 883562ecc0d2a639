#pragma once

#include "display/DisplayState.h"
#include "host/HostTransport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>

class ErrorReporter;

// The telemetry export: every TimerSendHost tick compares the texts of 18 display fields with
// the texts last sent and posts each changed one for the registered host, one copy-data
// record per channel (SendHostValue). The display texts are the only source of the values.
// Posting never waits for the host: the transport delivers the records in their order, one
// at a time, and keeps only each channel's newest text for a host that falls behind. A host
// dropped for answering too late or for not reading is reported.
class HostExport : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimerSendHostMs = 100;
    static constexpr int kChannelCount = 18;
    // The value field of the data block, its zero terminator included.
    static constexpr int kValueFieldSize = 30;
    static constexpr quint32 kMaxSpeedChannel = 135;
    static constexpr quint32 kTimeChannel = 142;

    struct Channel
    {
        quint32 id;
        DisplayId source;
        QByteArray caption; // Windows-1251
    };
    // In the order of the export pass.
    static const std::array<Channel, kChannelCount>& channels();
    // After the designed channels, on numbers the designed table does not use: the link
    // quality. Sent only when the user's preferences ask for them (setLinkQualityChannels):
    // a host written for the designed channels gets nothing else.
    static constexpr int kExtraChannelCount = 5;
    static const std::array<Channel, kExtraChannelCount>& extraChannels();

    // The data block of one channel: the value at offset 0 in a zero-filled 30-byte field, the
    // caption at offset 30, a final zero; caption length + 31 bytes. The value must be
    // shorter than 30 bytes.
    static QByteArray dataBlock(const QByteArray& caption, const QByteArray& value);

    HostExport(DisplayState& display, HostTransport& transport, ErrorReporter& errors,
               QObject* parent = nullptr);

    // The id of the latest registration; 0 until a host registers. Never cleared: a host
    // that went away keeps its id here until another one registers.
    quint32 hostWindow() const { return m_hostWindow; }
    // The text last handed to SendHostValue per channel, in table order (on the time channel
    // the full "hh:mm:ss" display text).
    const std::array<QString, kChannelCount>& hostLastSent() const { return m_hostLastSent; }
    QString hostLastSent(quint32 channelId) const;

    // Whether the passes send the extra channels too; off at first.
    void setLinkQualityChannels(bool on) { m_linkQualityChannels = on; }
    bool linkQualityChannels() const { return m_linkQualityChannels; }

    // Polling began or imitation was ticked. Starting the running timer does not restart its
    // period; nothing stops it.
    void enableTimerSendHost();
    const QTimer& timerSendHost() const { return m_timerSendHost; }

    // One export pass over the channels in table order.
    void TimerSendHostTimer();

    // Makes the next pass send the maximum speed again unless its text is "0": start-up, trip
    // reset and end of trip.
    void resetMaxSpeedSent();

    enum class SendResult
    {
        Posted, // on its way to the registered host
        NoHost,
        TooLong
    };
    // Builds the block and posts it for the host; returns at once. A value of 30 bytes or
    // more does not fit its field and is not sent.
    SendResult SendHostValue(quint32 channel, const QByteArray& caption, const QByteArray& value);

private:
    void onRegistered(quint32 id);
    void onDropped(HostTransport::DropReason reason);

    DisplayState& m_display;
    HostTransport& m_transport;
    ErrorReporter& m_errors;
    quint32 m_hostWindow = 0;
    std::array<QString, kChannelCount> m_hostLastSent;
    // Per channel: a too-long text was reported and no value has been sent since.
    std::array<bool, kChannelCount> m_tooLongReported{};
    std::array<QString, kExtraChannelCount> m_extraLastSent;
    bool m_linkQualityChannels = false;
    QTimer m_timerSendHost;
};
