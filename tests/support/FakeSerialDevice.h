#pragma once

#include "link/SerialPortDevice.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>

// A serial device the test drives by hand. Every open and write is recorded; received bytes
// are injected with receive() (readyRead follows at once) or come from the responder, whose
// answer to a request arrives on the event loop, as a real adapter's would, or, with
// holdAnswers, at deliver(), one answer a call, without the event loop.
class FakeSerialDevice : public SerialPortDevice
{
public:
    using SerialPortDevice::SerialPortDevice;

    QList<QByteArray> writes;
    // Device and rate of every successful open, as "device@baud".
    QStringList opens;
    // Device of every open, successful or not.
    QStringList attempts;
    int closes = 0;
    // Every open fails, as for a device that is not there.
    bool failOpen = false;
    // When not empty, only these devices are there; an open of any other fails.
    QStringList present;
    // Answers a written request; a null array means no answer at all.
    std::function<QByteArray(const QByteArray& request)> responder;
    // The responder's answers wait for deliver() instead of the event loop.
    bool holdAnswers = false;
    // Pieces that come, one each, while the link waits for data (waitForData), without a
    // data event, as from a real port asked from within its own.
    QByteArrayList following;
    // When set, writes ("> text", CR left out), opens and closes are noted here in order.
    QStringList* journal = nullptr;

    int openAttempts() const { return int(attempts.size()); }

    Result<void> open(const QString& device, qint32 baud) override
    {
        attempts << device;
        if (failOpen || (!present.isEmpty() && !present.contains(device)))
            return Failure(QStringLiteral("Cannot open serial port %1: No such file or directory")
                               .arg(device));
        m_open = true;
        opens << QStringLiteral("%1@%2").arg(device).arg(baud);
        note(QStringLiteral("open ") + opens.last());
        return {};
    }

    void close() override
    {
        if (!m_open)
            return;
        m_open = false;
        m_pending.clear(); // a closed port forgets what it had not handed over
        m_held.clear();
        ++closes;
        note(QStringLiteral("close"));
    }

    bool isOpen() const override { return m_open; }

    Result<void> write(const QByteArray& bytes) override
    {
        if (!m_open)
            return Failure(QStringLiteral("Serial port is not open"));
        writes << bytes;
        note(QStringLiteral("> ") + QString::fromLatin1(bytes).remove(QLatin1Char('\r')));
        if (responder) {
            const QByteArray answer = responder(bytes);
            if (!answer.isNull() && holdAnswers) {
                m_held << answer;
            } else if (!answer.isNull()) {
                QPointer<FakeSerialDevice> self(this);
                QTimer::singleShot(0, this, [self, answer] {
                    if (self && self->m_open)
                        self->receive(answer);
                });
            }
        }
        return {};
    }

    QByteArray readAll() override { return std::exchange(m_pending, QByteArray()); }

    // Bytes arrive from the adapter; an empty batch is an event with a count of 0.
    void receive(const QByteArray& bytes)
    {
        m_pending += bytes;
        Q_EMIT readyRead();
    }

    // The oldest held answer arrives; false when none waits.
    bool deliver()
    {
        if (m_held.isEmpty())
            return false;
        receive(m_held.takeFirst());
        return true;
    }

    // Bytes arrive but their data event has not run yet (the event loop was held up).
    void stash(const QByteArray& bytes) { m_pending += bytes; }
    // Reading at once what waits, as the watchdog does before giving up.
    void pollForData() override
    {
        if (!m_pending.isEmpty())
            Q_EMIT readyRead();
    }

    bool waitForData(int) override
    {
        if (!m_open || following.isEmpty())
            return false;
        m_pending += following.takeFirst();
        return true;
    }

    // The open device breaks (unplugged, I/O error); it stays nominally open.
    void fail(const QString& reason) { Q_EMIT failed(reason); }

    QList<QByteArray> takeWrites() { return std::exchange(writes, {}); }

private:
    void note(const QString& entry)
    {
        if (journal)
            *journal << entry;
    }

    bool m_open = false;
    QByteArray m_pending;
    QList<QByteArray> m_held;
};
