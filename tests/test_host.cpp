/*
 * Tests the host export: HostExport turns DisplayState texts into fixed-layout records and posts
 * them through a HostTransport, checked first against a FakeTransport that only records posts and
 * then against LocalHostTransport over a real Unix socket. Records are framed by hand here as
 * dwData, then a little-endian block size, then the block, so layout checks do not depend on the
 * code under test. ExportRig wires a display, a transport, an error reporter and an exporter.
 * SocketRig adds a listening socket in a temporary runtime directory, a registration helper and a
 * probe that posts one record and waits for its outcome. Each test drives TimerSendHostTimer
 * passes or raw socket bytes and checks which channels go out, in what order, and how
 * registrations, answers, drops and limits behave.
 */
#include "common/ErrorReporter.h"
#include "common/Win1251.h"
#include "display/DisplayState.h"
#include "host/CopyDataRecord.h"
#include "host/HostExport.h"
#include "host/LocalHostTransport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The records are put together here by hand, independently of the code under test.
QByteArray le32(quint32 value)
{
    // Starts as four zero bytes and is then overwritten in little-endian order, so le32(64) gives
    // 40 00 00 00.
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray record(quint32 dwData, const QByteArray& block)
{
    // The framing a host sees on the socket. For example, record(64, le32(7)) is 12 bytes: 40 00
    // 00 00, then the size 04 00 00 00, then 07 00 00 00.
    return le32(dwData) + le32(quint32(block.size())) + block;
}

QByteArray cp1251(const char* utf8)
{
    // Captions in the expected blocks go through this helper, so comparisons use the same byte
    // form as the records.
    return Win1251::encode(QString::fromUtf8(utf8));
}

// The value as a host reads it: the bytes before the first zero of the 30-byte field.
QByteArray valueOf(const QByteArray& block)
{
    // A value field holds the text plus at least one zero, so a 29-character value comes back as
    // all 29 bytes.
    const QByteArray field = block.left(30);
    return field.left(field.indexOf('\0'));
}

QByteArray captionOf(const QByteArray& block)
{
    // The caption lies after the 30-byte value field and before the single closing zero, hence
    // size - 31. A 43-byte block gives a 12-byte caption.
    return block.mid(30, block.size() - 31);
}

// Records what the export posts; has a host or not, as told.
class FakeTransport : public HostTransport
{
public:
    // Every post in call order, including posts made while host is false.
    QList<CopyDataRecord> sent;
    // Drives both post's return value and hasHost. Tests set it false to act as if no host is
    // there.
    bool host = true;

    bool post(quint32 dwData, const QByteArray& block) override
    {
        // The record is kept even when host is false, so a test can still see what the export
        // attempted.
        sent << CopyDataRecord{dwData, block};
        return host;
    }
    bool hasHost() const override { return host; }
    // Emits registered as the real transport does once it has read a registration record.
    void registerHost(quint32 id) { Q_EMIT registered(id); }
    void dropHost(DropReason reason)
    {
        // Cleared before the signal, so any slot connected to dropped already sees hasHost() as
        // false.
        host = false;
        Q_EMIT dropped(reason);
    }

    QList<quint32> channels() const
    {
        QList<quint32> ids;
        for (const CopyDataRecord& r : sent)
            ids << r.dwData;
        return ids;
    }
    // Hands back what was sent and empties the list, so the next pass is counted on its own.
    QList<CopyDataRecord> take() { return std::exchange(sent, {}); }
};

// The members are constructed in declaration order, so the exporter comes last, after the three
// objects it is given.
struct ExportRig
{
    DisplayState display;
    FakeTransport transport;
    ErrorReporter errors;
    HostExport exporter{display, transport, errors};
};

// One export channel: the id that goes out as dwData, the display entry it reads and its caption
// in UTF-8.
struct ChannelRow
{
    quint32 id;
    DisplayId source;
    const char* caption;
};

// The channel table as front-ends know it, in the order of the export pass.
const ChannelRow kTable[] = {
    {1, DisplayId::LabelSpeed, "скорость,км/ч"},
    {8, DisplayId::Pressure, "давление,kPa"},
    {11, DisplayId::LabelRPM, "обороты,об/мин"},
    {12, DisplayId::airTemp, "темп.впуска,град С"},
    {2, DisplayId::LabelTempEng, "темп.двигателя,град С"},
    {39, DisplayId::MPGLabel, "воздух,г/сек"},
    {129, DisplayId::MPG1, "расход,л/час"},
    {131, DisplayId::LabelFuel, "мгн.расход,л/100км"},
    {132, DisplayId::LabelRashod, "расход,л/100км"},
    {133, DisplayId::LabelTopl, "израсходовано,л"},
    {134, DisplayId::LabelDistance, "проехали,км"},
    {135, DisplayId::LabelSpeedMaxOut, "max.скорость,км/ч"},
    {137, DisplayId::LabelSpeedSrOut, "ср.скорость,км/ч"},
    {142, DisplayId::LabelTime, "время в пути,чч:мм"},
    {3, DisplayId::LabelNapr, "напряжение,В"},
    {30, DisplayId::LabelTank, "Уровень топлива,%"},
    {145, DisplayId::EditTank, "Уровень топлива,л"},
    {146, DisplayId::DistPred, "До заправки,км"},
};

// A host on a plain POSIX socket in a thread of its own. Answers each record with dwData = the
// channel and a 4-byte result of 1; or reads but never answers (the test may answer for it);
// or never reads and keeps writing answers, as a host that answers blindly.
class ThreadedHost
{
public:
    // Answer replies to each record with a result of 1. Hang records what it reads but never
    // replies. AnswerWithoutReading writes answers without ever reading.
    enum class Mode
    {
        Answer,
        Hang,
        AnswerWithoutReading
    };

    explicit ThreadedHost(const QString& path, Mode mode = Mode::Answer) : m_mode(mode)
    {
        // A blocking stream socket. The thread below waits with poll before each read or write.
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        // The copy is bounded one byte short, so the last byte of the zeroed address stays a
        // terminator.
        std::strncpy(address.sun_path, native.constData(), sizeof(address.sun_path) - 1);
        // The outcome is only recorded. Tests check isConnected before relying on the host.
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Started last, so m_fd and m_mode are already set when run reads them through this.
        m_thread = std::thread([this] { run(); });
    }
    ~ThreadedHost()
    {
        // run checks m_stop at least once per 20 ms poll timeout. Joining before close keeps the
        // thread off a closed descriptor.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }

    bool isConnected() const { return m_connected; }
    bool closedByPeer() const { return m_closed; }
    // A 12-byte record: the channel as dwData and a block holding the value 1.
    void answer(quint32 dwData) { write(record(dwData, le32(1))); }

    void write(const QByteArray& bytes)
    {
        // The test thread and the host thread both write. The lock keeps one record's bytes from
        // interleaving with another's.
        const std::lock_guard lock(m_writeMutex);
        qsizetype done = 0;
        while (done < bytes.size()) {
            // MSG_NOSIGNAL makes a closed peer produce an error instead of SIGPIPE.
            const ssize_t n =
                ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            // Any failed or zero-length send counts as the transport having closed the connection.
            // closedByPeer reports this.
            if (n <= 0) {
                m_closed = true;
                return;
            }
            done += n;
        }
    }
    void registerAs(quint32 id)
    {
        // The registration record: dwData kRegistration with the id as four little-endian bytes.
        write(record(CopyDataRecord::kRegistration, le32(id)));
        // Set only after the bytes are written, so the AnswerWithoutReading thread begins
        // answering only after the registration.
        m_registered = true;
    }

    QList<CopyDataRecord> received() const
    {
        const std::lock_guard lock(m_mutex);
        // Returned as a copy taken under the lock, so the caller never touches the list the thread
        // appends to.
        return m_received;
    }

private:
    void run()
    {
        // This mode never reads, so unread records pile up in the socket while its answers keep
        // the transport sending.
        if (m_mode == Mode::AnswerWithoutReading) {
            // Waits for its registration to be written by the test first.
            while (!m_stop && !m_closed && !m_registered)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            while (!m_stop && !m_closed) {
                pollfd p{m_fd, POLLOUT, 0};
                // Answers whenever the socket can take more bytes. It stops once a send fails and
                // sets m_closed.
                if (::poll(&p, 1, 20) > 0)
                    answer(1);
                // Keeps the answer stream from running flat out between polls.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            return;
        }
        QByteArray buffer;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // Waits at most 20 ms for data and then checks m_stop again.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            // Zero means the transport closed the connection. A negative value is treated the same
            // way.
            if (n <= 0) {
                m_closed = true;
                return;
            }
            buffer.append(chunk, n);
            // One read may hold part of a record or several records. Each complete one is taken in
            // order. For example, a header with size 43 waits until 51 bytes are buffered.
            while (buffer.size() >= 8) {
                const quint32 dwData = qFromLittleEndian<quint32>(buffer.constData());
                const quint32 size = qFromLittleEndian<quint32>(buffer.constData() + 4);
                // The record is incomplete, so the rest of it comes with a later read.
                if (buffer.size() < 8 + qsizetype(size))
                    break;
                {
                    const std::lock_guard lock(m_mutex);
                    m_received << CopyDataRecord{dwData, buffer.mid(8, size)};
                }
                buffer.remove(0, 8 + size);
                // Hang has already recorded the record above and sends nothing back.
                if (m_mode == Mode::Answer)
                    write(record(dwData, le32(1)));
            }
        }
    }

    // The mode is fixed at construction. run reads it once to choose its loop.
    Mode m_mode;
    int m_fd = -1;
    bool m_connected = false;
    // The three flags are written and read across the test thread and the host thread, hence
    // atomic.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_registered{false};
    std::thread m_thread;
    // Guards m_received. It is mutable so that the const received() can lock it.
    mutable std::mutex m_mutex;
    // Guards only writes, separately from m_mutex, so a send in progress never blocks received().
    std::mutex m_writeMutex;
    QList<CopyDataRecord> m_received;
};

// The real transport on a private runtime directory, with the export on top.
struct SocketRig
{
    // Declared first so the directory exists before listen runs in the last member's initialiser.
    QTemporaryDir runtime;
    DisplayState display;
    ErrorReporter errors;
    LocalHostTransport transport;
    HostExport exporter{display, transport, errors};
    // Member initialisers run in declaration order, so the transport exists here. An empty error
    // text means the transport is listening.
    QString listenError = transport.listen(runtime.path(), true).error();

    // A host that connected and whose registration the transport has read.
    bool registered(ThreadedHost& host, quint32 id)
    {
        // A host whose connect failed can never register.
        if (!host.isConnected())
            return false;
        host.registerAs(id);
        // The registration counts once the exporter has taken the id and the transport has a host,
        // within 10 s.
        return QTest::qWaitFor([&] { return exporter.hostWindow() == id && transport.hasHost(); },
                               10000);
    }
    // Posts a record and waits for what becomes of it: "delivered N", "dropped: REASON" or
    // "no host".
    QString postProbe(quint32 dwData = 3)
    {
        // The spies are attached before the post, so a delivery or drop that follows quickly is
        // not missed.
        QSignalSpy delivered(&transport, &HostTransport::delivered);
        QSignalSpy dropped(&transport, &HostTransport::dropped);
        // post returns false when there is no host to send to.
        if (!transport.post(dwData, HostExport::dataBlock(cp1251("напряжение,В"), "12.6")))
            return QStringLiteral("no host");
        if (!QTest::qWaitFor([&] { return !delivered.isEmpty() || !dropped.isEmpty(); }, 10000))
            return QStringLiteral("no outcome");
        if (!dropped.isEmpty())
            return QStringLiteral("dropped: ") + reasonName(dropped);
        // The first argument of delivered is the channel. A probe on channel 3 yields "delivered
        // 3".
        return QStringLiteral("delivered %1").arg(delivered.first().first().toUInt());
    }
    static QString reasonName(const QSignalSpy& dropped)
    {
        // The reason comes from the first drop and is turned into its enumerator name, for example
        // "AnswerLate".
        const auto reason = dropped.first().first().value<HostTransport::DropReason>();
        return QString::fromLatin1(
            QMetaEnum::fromType<HostTransport::DropReason>().valueToKey(int(reason)));
    }
};

// Gives every exported channel a new text; round selects one of two sets.
void changeAll(DisplayState& display, int round)
{
    // Each channel gets "id.round", for example "8.2". Time becomes "00:12:02" and the tank edit
    // becomes "42.25" in round 2, so every round differs from the last.
    for (const ChannelRow& row : kTable) {
        QString text = QStringLiteral("%1.%2").arg(row.id).arg(round);
        if (row.source == DisplayId::LabelTime)
            text = QStringLiteral("00:12:0%1").arg(round);
        else if (row.source == DisplayId::EditTank)
            text = QStringLiteral("4%1.25").arg(round); // the edit holds 0..100
        display.setText(row.source, text);
    }
}

} // namespace

// The test slots fall into two groups. The first group checks the export pass against
// FakeTransport. The second checks the Unix-socket transport with ThreadedHost peers.
class TestHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- the export pass -------------------------------------------------------------------

    void theFirstPassSendsEveryNonEmptyChannelInTableOrder_data()
    {
        // maxSpeed is the text shown for channel 135, and maxSpeedSent says whether the first pass
        // must send it.
        QTest::addColumn<QString>("maxSpeed");
        QTest::addColumn<bool>("maxSpeedSent");
        // "0" matches the text the exporter starts out remembering for channel 135, so the first
        // pass skips it.
        QTest::newRow("maximum speed 0 stays quiet") << "0" << false;
        QTest::newRow("maximum speed 57 goes out") << "57" << true;
        // The trip reset shows "0.0", which is not the remembered "0".
        QTest::newRow("maximum speed 0.0 goes out") << "0.0" << true;
    }
    void theFirstPassSendsEveryNonEmptyChannelInTableOrder()
    {
        QFETCH(QString, maxSpeed);
        QFETCH(bool, maxSpeedSent);
        ExportRig rig;
        QList<quint32> expectedIds;
        for (const ChannelRow& row : kTable) {
            // Each row gets "id.5", for example "131.5". The branches below replace the text for
            // the time, tank, maximum-speed and voltage rows.
            QString text = QStringLiteral("%1.5").arg(row.id);
            if (row.source == DisplayId::LabelTime)
                text = QStringLiteral("01:02:03");
            else if (row.source == DisplayId::EditTank)
                text = QStringLiteral("45.25");
            else if (row.source == DisplayId::LabelSpeedMaxOut)
                text = maxSpeed;
            else if (row.source == DisplayId::LabelNapr)
                text.clear(); // no voltage read yet: nothing to send
            rig.display.setText(row.source, text);
            // A row is expected only with non-empty text, and channel 135 only when the data row
            // says so.
            if (!text.isEmpty() && (row.id != 135 || maxSpeedSent))
                expectedIds << row.id;
        }

        // One export pass over the whole channel table.
        rig.exporter.TimerSendHostTimer();

        QCOMPARE(rig.transport.channels(), expectedIds);
        for (const CopyDataRecord& r : rig.transport.sent) {
            // The earlier id comparison proves every sent id is in kTable, so this lookup always
            // finds its row.
            const ChannelRow& row =
                *std::find_if(std::begin(kTable), std::end(kTable),
                              [&](const ChannelRow& c) { return c.id == r.dwData; });
            const QString text = rig.display.text(row.source);
            QCOMPARE(captionOf(r.data), cp1251(row.caption));
            // The time channel sends hours and minutes only, so "01:02:03" goes out as "01:02".
            // Other channels send their text as Latin-1.
            QCOMPARE(valueOf(r.data), row.id == 142 ? QByteArray("01:02") : text.toLatin1());
            // The remembered text is the full display text, seconds included.
            QCOMPARE(rig.exporter.hostLastSent(row.id), text);
        }
        rig.transport.take();
        // Nothing changed, so a second pass sends nothing.
        rig.exporter.TimerSendHostTimer();
        QCOMPARE(rig.transport.sent.size(), 0);
    }

    void theTimeChannelSendsHoursAndMinutesEachTimeTheSecondsChange()
    {
        ExportRig rig;
        // A first pass on an empty display, with its records discarded, so only the time changes
        // below count.
        rig.exporter.TimerSendHostTimer();
        rig.transport.take();
        // Three of the four texts differ, so three records go out. Each carries the same "00:12",
        // because the comparison uses the full text with seconds.
        for (const char* time : {"00:12:05", "00:12:06", "00:12:07", "00:12:07"}) {
            rig.display.setText(DisplayId::LabelTime, QString::fromLatin1(time));
            rig.exporter.TimerSendHostTimer();
        }
        const QList<CopyDataRecord> sent = rig.transport.take();
        QCOMPARE(sent.size(), 3);
        for (const CopyDataRecord& r : sent) {
            QCOMPARE(r.dwData, 142u);
            QCOMPARE(valueOf(r.data), QByteArray("00:12"));
        }
        // The remembered text keeps the seconds, which is why "00:12:06" counted as a change.
        QCOMPARE(rig.exporter.hostLastSent(142), QStringLiteral("00:12:07"));
    }

    void theMaximumSpeedGoesOutAgainAfterItsEntryIsReset_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sentAgain");
        QTest::newRow("57") << "57" << 1;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("0.0") << "0.0" << 1;
    }
    void theMaximumSpeedGoesOutAgainAfterItsEntryIsReset()
    {
        QFETCH(QString, text);
        QFETCH(int, sentAgain);
        ExportRig rig;
        rig.display.setText(DisplayId::LabelSpeedMaxOut, text);
        rig.exporter.TimerSendHostTimer();
        rig.transport.take();

        // The reset sets the remembered text to "0". A display still showing "0" then matches it
        // and stays quiet, while "57" and "0.0" differ and go out.
        rig.exporter.resetMaxSpeedSent();
        QCOMPARE(rig.exporter.hostLastSent(135), QStringLiteral("0"));
        rig.exporter.TimerSendHostTimer();
        // A second pass shows the resent value goes out once, not on every pass.
        rig.exporter.TimerSendHostTimer();
        const QList<CopyDataRecord> sent = rig.transport.take();
        QCOMPARE(sent.size(), sentAgain);
        if (sentAgain) {
            QCOMPARE(sent.first().dwData, 135u);
            QCOMPARE(valueOf(sent.first().data), text.toLatin1());
        }
    }

    void aValueTooLongForItsFieldIsSkippedReportedOnceAndTheOthersGoOn_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("sent");
        // The 30-byte field needs room for a closing zero, so 29 characters is the most that fits.
        QTest::newRow("29 characters fit") << 29 << true;
        QTest::newRow("30 characters do not") << 30 << false;
        QTest::newRow("200 characters do not") << 200 << false;
    }
    void aValueTooLongForItsFieldIsSkippedReportedOnceAndTheOthersGoOn()
    {
        QFETCH(int, length);
        QFETCH(bool, sent);
        ExportRig rig;
        rig.exporter.TimerSendHostTimer();
        rig.transport.take();

        // The first channel of the pass, so that a stop there would starve all the others.
        for (const char digit : {'7', '8', '9'}) {
            // Channel 1 is first in the pass and DistPred (146) is last, so 146 arriving shows the
            // pass went on past the skipped value.
            rig.display.setText(DisplayId::LabelSpeed, QString(length, QLatin1Char(digit)));
            rig.display.setText(DisplayId::DistPred, QString(QLatin1Char(digit)));
            rig.exporter.TimerSendHostTimer();
        }
        const QList<CopyDataRecord> records = rig.transport.take();
        QList<quint32> expected;
        // Three passes, each expected to send the same channel ids.
        for (int i = 0; i < 3; ++i)
            expected << (sent ? QList<quint32>{1, 146} : QList<quint32>{146});
        QList<quint32> ids;
        for (const CopyDataRecord& r : records)
            ids << r.dwData;
        QCOMPARE(ids, expected);
        // The too-long text is reported once over all three passes, not once per pass.
        QCOMPARE(rig.errors.reportCount(), sent ? 0 : 1);
        if (sent) {
            const QByteArray block = records.first().data;
            // 29 digits fill the field up to the closing zero at index 29.
            QCOMPARE(block.left(29), QByteArray(29, '7'));
            QCOMPARE(block.at(29), '\0');
            QCOMPARE(captionOf(block), cp1251("скорость,км/ч"));
        }

        // A text that fits again goes out at once.
        rig.display.setText(DisplayId::LabelSpeed, QStringLiteral("60"));
        rig.exporter.TimerSendHostTimer();
        // DistPred still shows "9" from the last pass, so only channel 1 goes out.
        QCOMPARE(rig.transport.channels(), QList<quint32>{1});
        QCOMPARE(valueOf(rig.transport.sent.first().data), QByteArray("60"));
    }

    void theDataBlockIsLaidOutByteForByte_data()
    {
        QTest::addColumn<quint32>("channel");
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("cbData");
        // cbData is the caption size plus 31. This 12-byte caption gives 43, and the next rows
        // with 13-, 14- and 15-byte captions give 44, 45 and 46.
        QTest::newRow("voltage 12.6") << 3u << cp1251("напряжение,В") << QByteArray("12.6") << 43;
        QTest::newRow("13-byte caption") << 1u << cp1251("скорость,км/ч") << QByteArray("60") << 44;
        QTest::newRow("empty value") << 146u << cp1251("До заправки,км") << QByteArray() << 45;
        // A full 29-byte value of 0xFF bytes, so the field keeps its last byte as zero.
        QTest::newRow("29 characters")
            << 133u << cp1251("израсходовано,л") << QByteArray(29, '\xFF') << 46;
    }
    void theDataBlockIsLaidOutByteForByte()
    {
        QFETCH(quint32, channel);
        QFETCH(QByteArray, caption);
        QFETCH(QByteArray, value);
        QFETCH(int, cbData);
        ExportRig rig;
        // SendHostValue is called directly, without a pass, and reports Posted when the transport
        // accepts.
        QCOMPARE(rig.exporter.SendHostValue(channel, caption, value),
                 HostExport::SendResult::Posted);
        QCOMPARE(rig.transport.sent.size(), 1);
        const CopyDataRecord r = rig.transport.sent.first();
        QCOMPARE(r.dwData, channel);
        QCOMPARE(r.data.size(), cbData);
        QCOMPARE(r.data.size(), caption.size() + 31);
        // The expected block is built by hand: the value zero-padded to 30 bytes, then the
        // caption, then one zero.
        QByteArray expected = value;
        expected.append(30 - value.size(), '\0');
        expected += caption;
        expected += '\0';
        QCOMPARE(r.data, expected);
    }

    void theLastSentTextsMoveOnWhetherOrNotAHostReceives()
    {
        ExportRig rig;
        // No host. The pass still runs and remembers what it would have sent.
        rig.transport.host = false;
        rig.display.setText(DisplayId::LabelSpeed, QStringLiteral("40"));
        rig.exporter.TimerSendHostTimer();
        // The text is remembered though nothing reached a host. hostWindow stays 0 since no
        // registration has happened.
        QCOMPARE(rig.exporter.hostLastSent(1), QStringLiteral("40"));
        QCOMPARE(rig.exporter.hostWindow(), 0u);

        // A host that registers now gets a channel only when its text next changes.
        rig.transport.host = true;
        // registerHost emits registered, and the exporter takes the id as its host window.
        rig.transport.registerHost(0x00C0FFEE);
        QCOMPARE(rig.exporter.hostWindow(), 0x00C0FFEEu);
        rig.transport.take();
        // "40" is already remembered, so the new host gets nothing until the text changes.
        rig.exporter.TimerSendHostTimer();
        QCOMPARE(rig.transport.sent.size(), 0);
        rig.display.setText(DisplayId::LabelSpeed, QStringLiteral("41"));
        rig.exporter.TimerSendHostTimer();
        QCOMPARE(rig.transport.channels(), QList<quint32>{1});
    }

    void aHostDroppedForAFaultIsReportedAndOneThatLeftIsNot_data()
    {
        QTest::addColumn<HostTransport::DropReason>("reason");
        QTest::addColumn<QString>("report");
        // A host that left produces no message. The fault reasons produce one message naming the
        // host id.
        QTest::newRow("left") << HostTransport::DropReason::Left << QString();
        QTest::newRow("answer late")
            << HostTransport::DropReason::AnswerLate
            << "The host program 77 did not answer an export record in time and was dropped; "
               "it receives values again once it registers again.";
        QTest::newRow("not reading")
            << HostTransport::DropReason::NotReading
            << "The host program 77 left too many export records unread and was dropped; it "
               "receives values again once it registers again.";
    }
    void aHostDroppedForAFaultIsReportedAndOneThatLeftIsNot()
    {
        QFETCH(HostTransport::DropReason, reason);
        QFETCH(QString, report);
        ExportRig rig;
        rig.transport.registerHost(77);
        rig.transport.dropHost(reason);
        // The messages name 77, the id taken from the registration before the drop.
        QCOMPARE(rig.errors.shownMessages(),
                 report.isEmpty() ? QStringList() : QStringList{report});
        // A drop leaves the registered id in place.
        QCOMPARE(rig.exporter.hostWindow(), 77u);
    }

    // --- the local socket ------------------------------------------------------------------

    void theSocketIsPrivateToItsUser()
    {
        QTemporaryDir base;
        // A directory two levels under a fresh temporary one. The stat below shows that listen
        // created it.
        const QString dir = base.filePath(QStringLiteral("run/tachora"));
        LocalHostTransport transport;
        QCOMPARE(transport.listen(dir, true).error(), QString());
        QCOMPARE(transport.socketPath(), QDir(dir).filePath(QStringLiteral("host.sock")));
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
        // Only the owning user may enter the directory (0700) or use the socket (0600).
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(transport.socketPath()).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
    }

    void aStaleSocketIsTakenOverOnlyUnderTheInstanceLock_data()
    {
        QTest::addColumn<bool>("ownsRuntimeDir");
        QTest::newRow("lock held") << true;
        QTest::newRow("lock not held") << false;
    }
    void aStaleSocketIsTakenOverOnlyUnderTheInstanceLock()
    {
        QFETCH(bool, ownsRuntimeDir);
        QTemporaryDir runtime;
        const QString path = runtime.filePath(QStringLiteral("host.sock"));
        // What a killed instance leaves: a socket file that nobody listens on.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                     sizeof(address.sun_path) - 1);
        // bind creates the socket file, and closing without listen leaves a file that refuses
        // connections.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);

        LocalHostTransport transport;
        // The second argument is the instance-lock flag. Without it, listen must fail and leave
        // the stale file alone.
        const QString error = transport.listen(runtime.path(), ownsRuntimeDir).error();
        QCOMPARE(error.isEmpty(), ownsRuntimeDir);
        QCOMPARE(transport.isListening(), ownsRuntimeDir);
        if (ownsRuntimeDir) {
            // A connect can succeed only if the transport replaced the stale file with its own
            // listening socket.
            ThreadedHost host(path);
            QVERIFY(host.isConnected());
        }
    }

    void onlyARegistrationWithDwData64AndFourBytesTakesEffect_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<quint32>>("ids");
        // rig.registered always sends a final registration with this id after the row's bytes, so
        // every expected list ends with it.
        const quint32 last = 0xBEEF;
        QTest::newRow("64 with 4 bytes")
            << record(64, QByteArray("\x04\x03\x02\x01", 4)) << QList<quint32>{0x01020304, last};
        // A block longer than four bytes still registers with its first four, here 0x800000FF. The
        // final registration then shows the extra two bytes were passed over.
        QTest::newRow("64 with 6 bytes") << record(64, QByteArray("\xFF\x00\x00\x80\x01\x02", 6))
                                         << QList<quint32>{0x800000FF, last};
        QTest::newRow("64 with id 0") << record(64, le32(0)) << QList<quint32>{0, last};
        // Other dwData values, or fewer than four bytes, register nothing.
        QTest::newRow("65") << record(65, le32(7)) << QList<quint32>{last};
        QTest::newRow("0") << record(0, le32(7)) << QList<quint32>{last};
        QTest::newRow("64 with 3 bytes")
            << record(64, QByteArray("\x07\x00\x00", 3)) << QList<quint32>{last};
        QTest::newRow("64 with no bytes") << record(64, {}) << QList<quint32>{last};
    }
    void onlyARegistrationWithDwData64AndFourBytesTakesEffect()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<quint32>, ids);
        SocketRig rig;
        QCOMPARE(rig.listenError, QString());
        QSignalSpy spy(&rig.transport, &HostTransport::registered);
        ThreadedHost host(rig.transport.socketPath());
        // Byte by byte with the event loop between, so that every split is met.
        for (const char byte : bytes) {
            host.write(QByteArray(1, byte));
            QTest::qWait(1);
        }
        // This registration goes through only if the stream is still in step after the row's
        // record.
        QVERIFY(rig.registered(host, ids.last()));
        QList<quint32> got;
        for (const QList<QVariant>& args : spy)
            got << args.first().value<quint32>();
        QCOMPARE(got, ids);
        QCOMPARE(rig.exporter.hostWindow(), ids.last());
    }

    void theExportGoesToTheConnectionOfTheLatestRegistration()
    {
        SocketRig rig;
        ThreadedHost first(rig.transport.socketPath());
        ThreadedHost second(rig.transport.socketPath());
        // Both hosts register in turn, and the later registration takes the export.
        QVERIFY(rig.registered(first, 1));
        QVERIFY(rig.registered(second, 2));
        // The probe reaches the second host.
        QCOMPARE(rig.postProbe(3), QStringLiteral("delivered 3"));
        // The first host registers again and takes the export back.
        QVERIFY(rig.registered(first, 11));
        QCOMPARE(rig.postProbe(8), QStringLiteral("delivered 8"));

        QCOMPARE(second.received().size(), 1);
        QCOMPARE(second.received().first().dwData, 3u);
        QCOMPARE(first.received().size(), 1);
        const CopyDataRecord r = first.received().first();
        QCOMPARE(r.dwData, 8u);
        // The exact block the host received, padded value first and caption with its closing zero
        // last.
        QCOMPARE(r.data,
                 QByteArray("12.6").leftJustified(30, '\0') + cp1251("напряжение,В") + '\0');
    }

    void aHostThatHangsOrLeavesIsDroppedUntilARegistration_data()
    {
        QTest::addColumn<bool>("hangs");
        QTest::newRow("hangs") << true;
        QTest::newRow("leaves") << false;
    }
    void aHostThatHangsOrLeavesIsDroppedUntilARegistration()
    {
        QFETCH(bool, hangs);
        SocketRig rig;
        {
            // Leaving this scope destroys the host and closes its end of the connection.
            ThreadedHost host(rig.transport.socketPath(), ThreadedHost::Mode::Hang);
            QVERIFY(rig.registered(host, 5));
            if (hangs) {
                // The post returns at once; the host's connection is closed at the answer
                // limit, from the event loop.
                QVERIFY(rig.transport.post(3, "probe"));
                // Right after the post the host still counts. The drop comes later, from the
                // transport's answer limit.
                QCOMPARE(rig.transport.hasHost(), true);
                QSignalSpy dropped(&rig.transport, &HostTransport::dropped);
                QTRY_COMPARE_WITH_TIMEOUT(dropped.size(), 1, 10000);
                QCOMPARE(SocketRig::reasonName(dropped), QStringLiteral("AnswerLate"));
                QTRY_VERIFY_WITH_TIMEOUT(host.closedByPeer(), 10000);
                // The host did read the probe but never answered it.
                QCOMPARE(host.received().size(), 1);
                QCOMPARE(rig.errors.reportCount(), 1);
                QVERIFY(rig.errors.shownMessages().first().startsWith(
                    QStringLiteral("The host program 5 did not answer")));
            }
        }
        // For a host that leaves, the transport notices the closed connection and removes it.
        if (!hangs)
            QTRY_COMPARE_WITH_TIMEOUT(rig.transport.connectionCount(), 0, 10000);
        QCOMPARE(rig.transport.hasHost(), false);
        // With no host, post returns false at once.
        QCOMPARE(rig.postProbe(), QStringLiteral("no host"));
        // The id of the host that was dropped is still reported after the drop.
        QCOMPARE(rig.exporter.hostWindow(), 5u); // the dead id stays until a new registration
        if (!hangs)
            QCOMPARE(rig.errors.reportCount(), 0); // leaving is no fault

        ThreadedHost next(rig.transport.socketPath());
        QVERIFY(rig.registered(next, 6));
        // A fresh registration restores delivery.
        QCOMPARE(rig.postProbe(), QStringLiteral("delivered 3"));
        QCOMPARE(next.received().size(), 1);
    }

    void theLinkQualityGoesOutOnlyWhenAskedForAndOnceTheLinkHasFigures()
    {
        ExportRig rig;
        const DisplayId figures[] = {DisplayId::LinkExchangesPerSecond, DisplayId::LinkMeanAnswerMs,
                                     DisplayId::LinkWorstAnswerMs, DisplayId::LinkErrorAnswers,
                                     DisplayId::LinkReconnections};
        // Counts the designed channels, as listed by HostExport::channels(), whose display text is
        // non-empty.
        const auto designedWithText = [&rig] {
            return std::count_if(HostExport::channels().begin(), HostExport::channels().end(),
                                 [&rig](const HostExport::Channel& c) {
                                     return !rig.display.text(c.source).isEmpty();
                                 });
        };
        // Not asked for: a host gets the designed channels only, figures or not.
        for (DisplayId id : figures)
            rig.display.setText(id, QStringLiteral("3"));
        rig.exporter.TimerSendHostTimer();
        QCOMPARE(rig.transport.channels().size(), designedWithText());
        // Without the request, no link-quality channel (200 and up) may appear.
        for (const quint32 channel : rig.transport.channels())
            QVERIFY2(channel < 200, qPrintable(QString::number(channel)));

        // Asked for, but no figures yet: the designed channels only.
        ExportRig asked;
        // Requested, but the figures are still empty, so only the designed channels are sent.
        asked.exporter.setLinkQualityChannels(true);
        asked.exporter.TimerSendHostTimer();
        QCOMPARE(asked.transport.channels().size(), designedWithText());
        asked.transport.sent.clear();
        for (DisplayId id : figures)
            asked.display.setText(id, QStringLiteral("7"));
        asked.exporter.TimerSendHostTimer();
        // Once the figures have text, they go out as channels 200 to 204, in that order.
        QCOMPARE(asked.transport.channels(), (QList<quint32>{200, 201, 202, 203, 204}));
        // The last record carries the reconnection count with its caption.
        QCOMPARE(asked.transport.sent.last().data,
                 HostExport::dataBlock(Win1251::encode(QStringLiteral("переподключения")), "7"));
        // Unchanged figures are not sent again.
        asked.exporter.TimerSendHostTimer();
        // The list still holds only the five records from before, so this pass added none.
        QCOMPARE(asked.transport.channels().size(), 5);
    }

    void aHostThatFallsBehindGetsEachChannelsNewestTextOneRecordAtATime()
    {
        SocketRig rig;
        ThreadedHost host(rig.transport.socketPath(), ThreadedHost::Mode::Hang);
        QVERIFY(rig.registered(host, 7));

        // All 18 channels change. Channel 1 goes out first, and the other 17 wait while it is
        // unanswered.
        changeAll(rig.display, 1);
        rig.exporter.TimerSendHostTimer();
        QTRY_COMPARE_WITH_TIMEOUT(host.received().size(), 1, 10000);
        QCOMPARE(rig.transport.waitingRecords(), 17);
        // Two more passes while the first record is unanswered: one waiting record per
        // channel, each replaced in its place; channel 1, in flight, waits again at the end.
        changeAll(rig.display, 2);
        rig.exporter.TimerSendHostTimer();
        changeAll(rig.display, 3);
        rig.exporter.TimerSendHostTimer();
        // Passes 2 and 3 replace the 17 waiting texts in place and queue channel 1 again, for 18.
        QCOMPARE(rig.transport.waitingRecords(), 18);

        // Each answer lets exactly the next record go.
        for (int k = 1; k <= 18; ++k) {
            // Answers with the channel of the record that arrived last, which releases the next
            // one.
            host.answer(host.received().last().dwData);
            QTRY_COMPARE_WITH_TIMEOUT(host.received().size(), k + 1, 10000);
            QCOMPARE(rig.transport.waitingRecords(), 18 - k);
        }
        QList<quint32> ids;
        QList<QByteArray> values;
        for (const CopyDataRecord& r : host.received()) {
            ids << r.dwData;
            values << valueOf(r.data);
        }
        // Channel 1 of the first pass, then the third pass's texts in table order, channel 1
        // (in flight when it changed) last.
        QList<quint32> expectedIds{1};
        QList<QByteArray> expectedValues{"1.1"};
        for (const ChannelRow& row : kTable) {
            if (row.id == 1)
                continue;
            const QByteArray text = rig.display.text(row.source).toLatin1();
            expectedIds << row.id;
            // The time channel's value is cut to "hh:mm", its first five characters.
            expectedValues << (row.id == 142 ? text.left(5) : text);
        }
        expectedIds << 1;
        expectedValues << "1.3";
        QCOMPARE(ids, expectedIds);
        QCOMPARE(values, expectedValues);
        QCOMPARE(rig.errors.reportCount(), 0);
    }

    void aNewRegistrationDiscardsWhatWaitedForThePreviousHost()
    {
        SocketRig rig;
        ThreadedHost first(rig.transport.socketPath(), ThreadedHost::Mode::Hang);
        ThreadedHost second(rig.transport.socketPath());
        QVERIFY(rig.registered(first, 1));
        // The first post goes out at once. The other two wait for an answer that the hanging host
        // never gives.
        for (const quint32 channel : {1u, 8u, 11u})
            QVERIFY(rig.transport.post(channel, "probe"));
        QTRY_COMPARE_WITH_TIMEOUT(first.received().size(), 1, 10000);
        QCOMPARE(rig.transport.waitingRecords(), 2);

        QVERIFY(rig.registered(second, 2));
        // The new registration empties the queue kept for the first host.
        QCOMPARE(rig.transport.waitingRecords(), 0);
        QCOMPARE(rig.postProbe(12), QStringLiteral("delivered 12"));
        // The previous host's late answer is taken, and releases nothing more to it.
        QSignalSpy delivered(&rig.transport, &HostTransport::delivered);
        // The first host's late answer for channel 1 still produces a delivered signal.
        first.answer(1);
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 10000);
        QCOMPARE(delivered.first().first().toUInt(), 1u);
        QCOMPARE(rig.postProbe(2), QStringLiteral("delivered 2"));
        // That late answer released nothing further to the first host.
        QCOMPARE(first.received().size(), 1);
        // The second host got channel 12 and then channel 2.
        QCOMPARE(second.received().size(), 2);
    }

    void aHostThatAnswersButNeverReadsIsDroppedAtTheWriteLimit()
    {
        SocketRig rig;
        ThreadedHost host(rig.transport.socketPath(), ThreadedHost::Mode::AnswerWithoutReading);
        QVERIFY(rig.registered(host, 4));
        QSignalSpy dropped(&rig.transport, &HostTransport::dropped);
        QSignalSpy delivered(&rig.transport, &HostTransport::delivered);
        // Its answers keep the records going; what it leaves unread piles up.
        QElapsedTimer guard;
        guard.start();
        // Passes run until the drop, or for up to 60 s. processEvents gives the transport's socket
        // handling a turn between passes.
        for (int i = 0; dropped.isEmpty() && guard.elapsed() < 60000; ++i) {
            // A new text on every pass, so channel 1 is exported each time.
            rig.display.setText(DisplayId::LabelSpeed, QString::number(i % 200));
            rig.exporter.TimerSendHostTimer();
            QCoreApplication::processEvents();
        }
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(SocketRig::reasonName(dropped), QStringLiteral("NotReading"));
        // At least the limit went out, in records of 52 bytes.
        QVERIFY(delivered.size() > LocalHostTransport::kWriteLimit / 52);
        QCOMPARE(rig.transport.connectionCount(), 0);
        QCOMPARE(rig.transport.hasHost(), false);
        QCOMPARE(rig.errors.shownMessages(),
                 QStringList{QStringLiteral(
                     "The host program 4 left too many export records unread and was dropped; "
                     "it receives values again once it registers again.")});
        QTRY_VERIFY_WITH_TIMEOUT(host.closedByPeer(), 10000);
    }

    void aRecordOverSixtyFourKibClosesItsConnection_data()
    {
        QTest::addColumn<quint32>("cbData");
        QTest::addColumn<bool>("closes");
        // 65536 is still accepted. Anything larger closes the connection.
        QTest::newRow("64 KiB") << 65536u << false;
        QTest::newRow("64 KiB + 1") << 65537u << true;
        QTest::newRow("4 GiB - 1") << 0xFFFFFFFFu << true;
    }
    void aRecordOverSixtyFourKibClosesItsConnection()
    {
        QFETCH(quint32, cbData);
        QFETCH(bool, closes);
        SocketRig rig;
        ThreadedHost host(rig.transport.socketPath());
        QVERIFY(rig.registered(host, 9));
        // Only the header is written, which is enough for the size check to act.
        host.write(le32(77) + le32(cbData));
        if (closes) {
            QTRY_VERIFY_WITH_TIMEOUT(host.closedByPeer(), 10000);
            QCOMPARE(rig.transport.hasHost(), false);
            QCOMPARE(rig.transport.connectionCount(), 0);
            return;
        }
        // The whole block is read and passed over; the stream stays in step.
        host.write(QByteArray(qsizetype(cbData), '\x40'));
        // A registration read after the large block shows the transport found the next record
        // boundary.
        QVERIFY(rig.registered(host, 10));
        QCOMPARE(rig.postProbe(), QStringLiteral("delivered 3"));
        QCOMPARE(host.closedByPeer(), false);
    }

    void connectionsAreBoundedAndTheHostIsNeverEvicted()
    {
        SocketRig rig;
        ThreadedHost host(rig.transport.socketPath());
        QVERIFY(rig.registered(host, 1));
        std::vector<std::unique_ptr<ThreadedHost>> idle;
        // Three times the limit of idle connections, with short waits so the transport accepts
        // each one in turn.
        for (int i = 0; i < 3 * LocalHostTransport::kMaxConnections; ++i) {
            idle.push_back(std::make_unique<ThreadedHost>(rig.transport.socketPath()));
            QTest::qWait(2);
        }
        // The host holds one slot, so all but kMaxConnections - 1 idle connections are closed.
        QTRY_VERIFY_WITH_TIMEOUT(std::count_if(idle.begin(), idle.end(),
                                               [](const auto& h) { return h->closedByPeer(); }) ==
                                     long(idle.size()) - LocalHostTransport::kMaxConnections + 1,
                                 10000);
        // The host plus the surviving idle connections fill the limit exactly.
        QCOMPARE(rig.transport.connectionCount(), LocalHostTransport::kMaxConnections);
        QCOMPARE(rig.postProbe(), QStringLiteral("delivered 3"));
        QCOMPARE(host.received().size(), 1);
        // The newest connections are the ones kept: one of them can still take over.
        QVERIFY(rig.registered(*idle.back(), 2));
    }
};

// Runs every test slot without a GUI application object.
QTEST_GUILESS_MAIN(TestHost)
#include "test_host.moc"
