#include "app/TachoraApp.h"

#include "app/Imitation.h"

#include "common/ErrorReporter.h"
#include "common/NumberFormat.h"
#include "display/DisplayState.h"
#include "display/Navigation.h"
#include "display/NeedleAnimation.h"
#include "host/HostExport.h"
#include "link/AdapterConnection.h"
#include "link/AnswerFraming.h"
#include "link/LiveReadings.h"
#include "link/PidPoller.h"
#include "link/SerialLink.h"
#include "link/SystemSerialPortDevice.h"
#include "platform/Clock.h"
#include "platform/DataDir.h"
#include "platform/InstanceGuard.h"
#include "platform/PortNames.h"
#include "platform/PowerEvents.h"
#include "platform/RuntimeDir.h"
#include "platform/TraceLog.h"
#include "settings/ExtraSettings.h"
#include "settings/ExtraSettingsFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsState.h"
#include "trip/FillUpCalibration.h"
#include "trip/TripAccounting.h"
#include "trip/TripComputer.h"
#include "trip/TripLog.h"
#include "trip/TripSaver.h"
#include "trip/TripStatistics.h"
#include "trip/WarningMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>

TachoraApp::TachoraApp(Clock& clock, Paths paths, std::unique_ptr<SerialPortDevice> device,
                       std::function<int(int)> imitationRandom, QObject* parent)
    : QObject(parent), m_clock(clock), m_paths(std::move(paths)),
      m_errors(std::make_unique<ErrorReporter>()), m_display(std::make_unique<DisplayState>()),
      m_settings(std::make_unique<SettingsState>()),
      m_extraSettings(std::make_unique<ExtraSettings>()),
      m_extraSettingsFile(std::make_unique<ExtraSettingsFile>(m_paths.workingDir)),
      m_trace(std::make_unique<TraceLog>(clock, m_paths.workingDir)),
      m_guard(std::make_unique<InstanceGuard>()),
      m_device(device ? std::move(device) : std::make_unique<SystemSerialPortDevice>()),
      m_readings(std::make_unique<LiveReadings>())
{
    // The whole program is wired here. A part takes the parts it calls in its constructor and
    // follows their signals itself; what parts that do not know each other exchange is
    // connected below. Every connection is direct: a signal is handled before its emit returns.

    // The trip computer: the trip log and the ended trips' sink, the fuel model and the trip
    // accounting over the live readings.
    m_tripLog = std::make_unique<TripLog>(
        QDir(m_paths.workingDir).filePath(TripLog::defaultFileName()), m_clock, *m_errors);
    // Where trips go when the working directory cannot take them: a directory of the user's.
    const QString stateDir = DataDir::statePath();
    m_tripSaver = std::make_unique<TripSaver>(
        *m_tripLog, *m_errors,
        stateDir.isEmpty() ? QString() : QDir(stateDir).filePath(QStringLiteral("kept")));
    m_trip = std::make_unique<TripComputer>(*m_readings, *m_settings, *m_extraSettings, *m_display,
                                            m_clock, *m_errors, *m_tripSaver);
    m_calibration = std::make_unique<FillUpCalibration>(*m_tripLog, *m_tripSaver, m_trip->totals(),
                                                        *m_settings, *m_extraSettings, m_clock);
    m_statistics = std::make_unique<TripStatistics>(*m_tripLog, *m_display, m_clock, *m_errors);

    // The link: the port, the framing, the polling cycle that fills the live readings and
    // calls the trip computer, and the connection that drives them and starts and ends trips.
    m_link = std::make_unique<SerialLink>(*m_device, *m_settings, *m_display, *m_trace);
    m_framing = std::make_unique<AnswerFraming>();
    m_poller = std::make_unique<PidPoller>(*m_link, *m_readings, *m_trip, *m_settings, *m_display,
                                           m_clock);
    m_connection =
        std::make_unique<AdapterConnection>(*m_link, *m_framing, *m_poller, *m_trip, *m_settings,
                                            *m_display, *m_trace, *m_errors, m_clock);

    // The window's own state and the demonstration mode.
    m_needle = std::make_unique<NeedleAnimation>(*m_display);
    m_navigation = std::make_unique<Navigation>(*m_display);
    m_imitation =
        std::make_unique<Imitation>(*m_display, *m_readings, *m_needle,
                                    imitationRandom ? std::move(imitationRandom)
                                                    : Imitation::Random(Imitation::platformRandom));

    // The warnings over the readings shown, with the limits of the extra preferences.
    m_warnings = std::make_unique<WarningMonitor>(*m_display, m_extraSettings->warnings(), m_clock);

    // The host export.
    m_hostTransport = std::make_unique<SystemHostTransport>();
    m_hostExport = std::make_unique<HostExport>(*m_display, *m_hostTransport, *m_errors);

    // A new engine speed moves the needle from the previous one.
    connect(m_poller.get(), &PidPoller::engineSpeedDecoded, this,
            [this] { m_needle->start(m_readings->previousEngineSpeed, m_readings->engineSpeed); });
    // Polling stops the imitation (the check box stays as it is) and starts the export.
    connect(m_connection.get(), &AdapterConnection::pollingStarted, m_imitation.get(),
            [this] { m_imitation->stop(); });
    connect(m_connection.get(), &AdapterConnection::pollingStarted, m_hostExport.get(),
            &HostExport::enableTimerSendHost);
    // So does the imitation when it is switched on.
    connect(m_imitation.get(), &Imitation::switchedOn, m_hostExport.get(),
            &HostExport::enableTimerSendHost);
    // Start-up (through RestoreTank), the trip reset and the end of a trip make the export
    // send the maximum speed again.
    connect(&m_trip->accounting(), &TripAccounting::maxSpeedSentReset, m_hostExport.get(),
            &HostExport::resetMaxSpeedSent);
    // A full tank is a fill-up of the calibration; a correction applied is saved in the file
    // that keeps its setting.
    connect(&m_trip->accounting(), &TripAccounting::tankFilledFull, m_calibration.get(),
            &FillUpCalibration::fullTank);
    connect(m_calibration.get(), &FillUpCalibration::korApplied, this, &TachoraApp::Button1Click);
    connect(m_calibration.get(), &FillUpCalibration::mafFuelFactorApplied, this,
            &TachoraApp::saveExtraSettings);
    // The MAP group of the settings page is shown only for the manifold-pressure method.
    connect(m_settings.get(), &SettingsState::mapMafChanged, this, &TachoraApp::applyMapMaf);
}

TachoraApp::~TachoraApp() = default;

template <typename T> void TachoraApp::reportFailure(const Result<T>& result)
{
    if (!result)
        m_errors->report(result.error());
}

TachoraApp::StartResult TachoraApp::formCreate(const QStringList& arguments)
{
    // Numbers are written and read with a point whatever the user's locale says.
    NumberFormat::usePointAsDecimalSeparator();

    listPorts();

    if (!arguments.isEmpty() && arguments.first() == QLatin1String("test")) {
        m_testMode = true;
        reportFailure(m_trace->create());
    }

    // Only one instance drives the adapter and owns the trip log. The guard holds also where
    // the runtime directory cannot be used (see InstanceGuard).
    const Result<void> runtime = RuntimeDir::ensure(m_paths.runtimeDir);
    reportFailure(runtime);
    const Result<InstanceGuard::Outcome> guard =
        m_guard->tryAcquire(m_paths.runtimeDir, runtime.ok());
    if (guard && *guard == InstanceGuard::Outcome::HeldElsewhere)
        return StartResult::SecondInstance;
    // Not knowing whether another instance runs is no reason to leave a driver without the
    // trip computer: report it and go on.
    reportFailure(guard);
    // The host socket; a stale one is taken over only under the instance lock.
    if (runtime)
        reportFailure(m_hostTransport->listen(m_paths.runtimeDir, m_guard->isHeld()));

    std::srand(static_cast<unsigned>(m_clock.now().toMSecsSinceEpoch()));
    m_trip->setTripActive(false);

    readSettings();
    readInitCommands();
    applyMapMaf();

    // The trip log, and the tank as the newest trip left it.
    openTripLog();

    m_connection->setLinkState(LinkState::Reconnect);
    m_connection->openAtStartup();

    m_power = std::make_unique<PowerEvents>();
    connect(m_power.get(), &PowerEvents::suspendQuery, this, &TachoraApp::suspendQuery);
    connect(m_power.get(), &PowerEvents::resumed, this, &TachoraApp::resume);
    return StartResult::Running;
}

void TachoraApp::formClose()
{
    // Nothing may reopen the port or send after this: the window is going.
    m_closing = true;
    m_connection->stopTimers();
    m_imitation->stop();
    // The trip first: it decides itself whether it is worth a record.
    m_trip->endTrip();
    // What the log could not take is said where it stays, for the window and on stderr.
    m_tripSaver->tellAtClose();
    m_connection->closePort();
    m_trace->writeLine(TraceLog::closedText());
}

void TachoraApp::Button1Click()
{
    reportFailure(SettingsFile(m_paths.workingDir).saveSettings(*m_settings));
}

void TachoraApp::changePort(const QString& portText, const QString& baudText)
{
    m_settings->setComPortNumText(portText);
    m_settings->setComPortBaudText(baudText);
    reportFailure(m_connection->ComPortBaudChange());
}

void TachoraApp::suspendQuery()
{
    m_trace->writeLine(TraceLog::sleepText());
    // Polling stops and the running trip is written: nobody knows where the car is when the
    // machine wakes.
    m_connection->suspend();
    delayWithMessages(500);
}

void TachoraApp::resume()
{
    m_connection->setLinkState(LinkState::Reconnect);
    m_trip->restartAfterSleep(m_clock.now());
    // The next tick closes the port, waits the pause and opens it again.
    m_connection->enableTimerIni();
    m_tripLog->reopen();
}

void TachoraApp::delayWithMessages(quint32 ms)
{
    const Tick start = m_clock.tick();
    do {
        // Wait for events in small slices so that the clock, not the event loop's own timer,
        // decides when the delay is over.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
        // A window closed meanwhile (or SIGTERM) ends the wait: the program is going.
        if (m_closing || QCoreApplication::closingDown())
            return;
    } while (m_clock.tick().msSince(start) < ms);
}

void TachoraApp::listPorts()
{
    m_settings->setComPortNumItems(PortNames::availablePorts());
    m_settings->setComPortNumText(QString());
}

void TachoraApp::readSettings()
{
    const SettingsFile::LoadResult result =
        SettingsFile(m_paths.workingDir).loadSettings(*m_settings);
    for (const QString& problem : result.problems)
        m_errors->report(problem);
    if (const Result<void> loaded = m_extraSettingsFile->load(*m_extraSettings); !loaded)
        m_errors->report(loaded.error());
    // Read by the link each time polling begins.
    m_connection->setMultiPidOnCan(m_extraSettings->multiPidOnCan());
    m_statistics->setFuelPrice(m_extraSettings->fuelPrice());
}

void TachoraApp::saveExtraSettings()
{
    const Result<QString> saved = m_extraSettingsFile->save(*m_extraSettings);
    if (saved && !saved->isEmpty())
        m_errors->notify(*saved);
    reportFailure(saved);
}

void TachoraApp::readInitCommands()
{
    for (const QString& problem : SettingsFile(m_paths.workingDir).loadInitCommands(*m_settings))
        m_errors->report(problem);
}

void TachoraApp::openTripLog()
{
    // A log that cannot be read is reported by the log itself, which then starts a fresh one;
    // trips kept by an earlier run go into it now.
    const double tank = m_tripSaver->open();
    m_trip->accounting().RestoreTank(tank);
}

void TachoraApp::applyMapMaf()
{
    m_display->setVisible(DisplayId::GroupBoxMAP, m_settings->mapMaf() == 0);
}
