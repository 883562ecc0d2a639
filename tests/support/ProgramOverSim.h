#pragma once

#include "app/TachoraApp.h"
#include "link/AdapterConnection.h"
#include "platform/Clock.h"
#include "support/ElmSim.h"
#include "support/SettingsFileBuilder.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The program's core (TachoraApp, on the system clock) in a working directory of its own,
// against the simulated adapter on a pseudo-terminal ("elm327" in that directory).
struct ProgramOverSim
{
    QTemporaryDir work;
    QTemporaryDir runtime;
    SystemClock clock;
    ElmSim sim;
    std::unique_ptr<TachoraApp> app;

    QString link() const { return work.filePath(QStringLiteral("elm327")); }

    // Starts the simulator with `simArgs`, writes `settings` with its port on the simulator's
    // link, and starts the program with `programArgs`: true when it runs.
    bool start(const QStringList& simArgs,
               SettingsFileBuilder settings = SettingsFileBuilder().with("Pause", "50"),
               const QStringList& programArgs = {})
    {
        if (!sim.start(QStringList{QStringLiteral("--link"), link()} + simArgs))
            return false;
        return startProgram(settings.port(link()), programArgs);
    }

    // Starts the program alone on `settings`, port and all: true when it runs.
    bool startProgram(SettingsFileBuilder settings, const QStringList& programArgs = {})
    {
        if (!settings.writeTo(work.path()))
            return false;
        app = std::make_unique<TachoraApp>(clock, TachoraApp::Paths{work.path(), runtime.path()});
        return app->formCreate(programArgs) == TachoraApp::StartResult::Running;
    }

    LinkState state() const { return app->connection().linkState(); }
};
