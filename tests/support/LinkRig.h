#pragma once

#include "common/ErrorReporter.h"
#include "common/PortSetting.h"
#include "display/DisplayState.h"
#include "link/AdapterConnection.h"
#include "link/AnswerFraming.h"
#include "link/LiveReadings.h"
#include "link/PidPoller.h"
#include "link/SerialLink.h"
#include "platform/TraceLog.h"
#include "settings/SettingsState.h"
#include "support/FakeClock.h"
#include "support/FakeSerialDevice.h"
#include "support/FakeTripHooks.h"
#include "support/TraceFile.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

// The link wired as the application wires it, over a fake device, with a fake trip computer
// (a FakeTripHooks, or one derived from it that notes more). The settings name COM2 at 38400
// baud, as a settings file would.
template <class Trip = FakeTripHooks> struct BasicLinkRig
{
    FakeClock clock;
    QTemporaryDir dir;
    ErrorReporter errors;
    DisplayState display;
    SettingsState settings;
    TraceLog trace{clock, dir.path()};
    FakeSerialDevice device;
    Trip trip;
    LiveReadings readings;
    SerialLink link{device, settings, display, trace};
    AnswerFraming framing;
    PidPoller poller{link, readings, trip, settings, display, clock};
    AdapterConnection connection{link,    framing, poller, trip, settings,
                                 display, trace,   errors, clock};

    BasicLinkRig()
    {
        settings.setPort(PortSetting::fromNumber(2, 38400));
        settings.setLinkPort(PortSetting::fromNumber(2, 38400));
    }

    void enableTrace() { QVERIFY(trace.create().ok()); }

    QByteArrayList traceLines() const { return TraceFile(trace.fileName()).lines(); }
    QByteArrayList traceTexts() const { return TraceFile(trace.fileName()).texts(); }

    void openAtStartup()
    {
        connection.setLinkState(LinkState::Reconnect);
        connection.openAtStartup();
    }

    void answer(const QByteArray& bytes) { device.receive(bytes); }

    // Start-up open, banner, automatic protocol, probe, and the ECU's answer; then the
    // wire and the trip calls are cleared. The first request, "01 0F" unless the settings
    // change it, has just gone out.
    bool toPolling(const QByteArray& firstRequest = "01 0F\r")
    {
        openAtStartup();
        answer("atz\r\rELM327 v1.5\r\r>");
        connection.TimerIniTimer();
        answer("AT DP\rAUTO\r\r>");
        connection.TimerIniTimer();
        answer("01 00 1\r41 00 BE 3F A8 13 \r\r>");
        const bool polling =
            connection.linkState() == LinkState::Polling && device.writes.last() == firstRequest;
        device.writes.clear();
        trip.calls.clear();
        return polling;
    }

    QList<bool> lamps() const
    {
        return {link.isLit(SerialLink::Lamp::Port), link.isLit(SerialLink::Lamp::Adapter),
                link.isLit(SerialLink::Lamp::Ecu)};
    }
};

using LinkRig = BasicLinkRig<>;
