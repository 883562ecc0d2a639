/*
 * Feeds fuzz input to the adapter link as bytes arriving on a fake serial device, through one
 * harness of clock, settings, display, link, framing, poller and connection that lives across
 * inputs. The first byte sets several settings, the link state and the poll counter. The rest is
 * length-prefixed chunks handed to the device, with 0xFF firing the connection's init timer and
 * 0xFE asking for or clearing trouble codes. The run aborts if the framing buffer passes its
 * bound, or if a well-formed speed answer sent afterwards does not reach the speed label.
 */
#include "LinkHarness.h"

#include "common/ErrorReporter.h"
#include "common/PortSetting.h"
#include "display/DisplayState.h"
#include "link/AdapterConnection.h"
#include "link/AnswerFraming.h"
#include "link/PidPoller.h"
#include "link/SerialLink.h"
#include "link/TripHooks.h"
#include "link/TroubleCodeReader.h"
#include "platform/Clock.h"
#include "platform/TraceLog.h"
#include "settings/SettingsState.h"
#include "support/FakeSerialDevice.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Time only moves when sleepMs adds to the tick, so waits cost nothing and the same input runs the
// same way; now() is a fixed moment.
class NullClock : public Clock
{
public:
    quint32 tick = 0;
    quint32 tickMs() const override { return tick; }
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 9), QTime(12, 0)); }
    void sleepMs(int ms) override { tick += quint32(ms); }
};

// No trip computer: nothing is ever active, nothing is counted.
class NullTrip : public TripHooks
{
public:
    void startTrip() override {}
    void continueTrip() override {}
    void pollingStopped() override {}
    void endTrip() override {}
    bool tripActive() const override { return false; }
    void setTripActive(bool) override {}
    double fuelUsed() const override { return 0.0; }
    void portOpened() override {}
    void processSpeedSample(quint32, int) override {}
    void updateFuelModel() override {}
};

// Members are built in declaration order, and later ones take earlier ones by reference. argc and
// argv come before the application that keeps them, and the link, poller and connection come after
// everything they use.
struct Harness
{
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    NullClock clock;
    ErrorReporter errors;
    DisplayState display;
    SettingsState settings;
    TraceLog trace{clock, QStringLiteral("/nonexistent")};
    FakeSerialDevice device;
    NullTrip trip;
    LiveReadings readings;
    SerialLink link{device, settings, display, trace};
    AnswerFraming framing;
    PidPoller poller{link, readings, trip, settings, display, clock};
    AdapterConnection connection{link,    framing, poller, trip, settings,
                                 display, trace,   errors, clock};

    Harness()
    {
        // Both port settings get the same path on the fake device, and the init list gets two AT
        // commands.
        settings.setLinkPort(settings.linkPort().withPortOf(PortSetting::fromPath("/dev/fuzz")));
        settings.setPort(settings.port().withPortOf(PortSetting::fromPath("/dev/fuzz")));
        settings.setListBox1({QStringLiteral("AT SP 6"), QStringLiteral("AT H0")});
    }
};

Harness& harness()
{
    // Never deleted. The one harness, with its link state and settings, carries over from one
    // input to the next.
    static Harness* h = new Harness; // lives for the whole run
    return *h;
}

} // namespace

void runLinkInput(const uint8_t* data, size_t size)
{
    Harness& h = harness();
    // An empty input returns before any setting changes.
    if (size == 0)
        return;
    h.device.writes.clear(); // the device lives for the whole run
    const uint8_t cfg = data[0];
    // Bit 0x08 sets fast polling, 0x10 mode 21, bit 5 MapMaf, and the top two bits the protocol,
    // with 3 mapped to 10. For cfg 0xE8 that is fast polling on, mode 21 off, MapMaf 1, protocol
    // 10, link state 232 % 5 = 2 and poll counter 29 % 31 = 29.
    h.settings.setFastPulling(cfg & 0x08);
    h.settings.setToyota21(cfg & 0x10);
    h.settings.setMapMaf((cfg >> 5) & 1);
    h.settings.setComboBoxProtokol((cfg >> 6) == 3 ? 10 : (cfg >> 6));
    // The connection is opened at start-up only on an input that finds the link closed.
    if (!h.link.isOpen())
        h.connection.openAtStartup();
    h.connection.setLinkState(static_cast<LinkState>(cfg % 5));
    h.poller.setPollCounter((cfg >> 3) % 31);

    size_t i = 1;
    while (i < size) {
        const uint8_t len = data[i++];
        if (len == 0xFF) {
            h.connection.TimerIniTimer();
            continue;
        }
        if (len == 0xFE) {
            // The user asks for the trouble codes, or (every other time) to clear them.
            TroubleCodeReader& codes = h.connection.troubleCodes();
            // i has already moved past the 0xFE byte; its parity chooses between a read and a
            // clear request, and the clear is confirmed only if the request is accepted.
            if (i % 2 == 0)
                codes.read();
            else if (codes.requestClear())
                codes.confirmClear();
            continue;
        }
        // The chunk is clipped to the bytes left: a length of 40 with 10 bytes remaining passes
        // 10.
        const size_t n = std::min<size_t>(len, size - i);
        h.device.receive(QByteArray(reinterpret_cast<const char*>(data + i), qsizetype(n)));
        i += n;
        if (h.framing.rxBuffer().size() > AnswerFraming::kMaxBuffer) {
            std::fprintf(stderr, "receive buffer grew past its bound\n");
            std::abort();
        }
    }
    // A well-formed exchange afterwards is still handled.
    h.device.receive(QByteArray(">"));         // closes whatever was left unfinished
    h.connection.troubleCodes().pollingLeft(); // so does a read of trouble codes
    h.connection.setLinkState(LinkState::Polling);
    h.device.receive(QByteArray("01 0D\r41 0D 3C \r\r>"));
    // 0x3C is 60, so the expected label is 60 times kSpeed, rounded; kSpeed 1.0 gives "60". The
    // check is skipped when fast polling is on.
    if (h.display.text(DisplayId::LabelSpeed) !=
            QString::number(int(h.settings.kSpeed().value() * 60 + 0.5)) &&
        !h.settings.fastPulling()) {
        std::fprintf(stderr, "a well-formed speed answer was not decoded: %s\n",
                     qPrintable(h.display.text(DisplayId::LabelSpeed)));
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    runLinkInput(data, size);
    return 0;
}
