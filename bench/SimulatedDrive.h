#pragma once

// The program's core against the simulated adapter, for the benchmarks that measure the link:
// elmsim as a child process on a pseudo-terminal, TachoraApp on the system clock, both in
// temporary directories.

#include "app/TachoraApp.h"
#include "link/AdapterConnection.h"
#include "platform/Clock.h"
#include "support/SettingsFileBuilder.h"

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace Bench {

class SimulatedDrive
{
public:
    ~SimulatedDrive()
    {
        if (m_app)
            m_app->formClose();
        m_sim.terminate();
        m_sim.waitForFinished(3000);
    }

    // Starts `simulator` with `simArgs` on this drive's link; true once it listens.
    bool startSimulator(const QString& simulator, const QStringList& simArgs)
    {
        m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_sim.start(simulator, QStringList{QStringLiteral("--link"), link()} + simArgs);
        return m_sim.waitForStarted() && m_sim.waitForReadyRead(5000);
    }
    // A file of the program's working directory.
    QString filePath(const QString& name) const { return m_work.filePath(name); }
    // A line to the simulator's stdin (its commands: set, fault, dtc...).
    void command(const QByteArray& line) { m_sim.write(line + '\n'); }

    // Writes the settings (the port on the link, the reconnection pause) and makes the
    // program, not yet started: a benchmark connects to it or sets options first. Null when
    // the settings cannot be written.
    TachoraApp* makeProgram(const QByteArray& pauseMs)
    {
        if (!SettingsFileBuilder().port(link()).with("Pause", pauseMs).writeTo(m_work.path()))
            return nullptr;
        m_app = std::make_unique<TachoraApp>(m_clock,
                                             TachoraApp::Paths{m_work.path(), m_runtime.path()});
        return m_app.get();
    }
    // Starts the program; true once it polls (within 10 s) and 300 ms have settled it.
    bool startPolling()
    {
        m_app->formCreate({});
        QElapsedTimer t;
        t.start();
        while (m_app->connection().linkState() != LinkState::Polling && t.elapsed() < 10000)
            runEvents(10);
        if (m_app->connection().linkState() != LinkState::Polling)
            return false;
        runEvents(300);
        return true;
    }

private:
    QString link() const { return m_work.filePath(QStringLiteral("elm327")); }

    QTemporaryDir m_work;
    QTemporaryDir m_runtime;
    QProcess m_sim;
    SystemClock m_clock;
    std::unique_ptr<TachoraApp> m_app;
};

} // namespace Bench
