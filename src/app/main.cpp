#include "app/ProgramHost.h"
#include "app/ScanLog.h"
#include "island/IslandModel.h"
#include "island/IslandSnapshots.h"
#include "island/IslandState.h"
#include "platform/Clock.h"
#include "platform/ScenarioPlayer.h"
#include "platform/Screens.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    ProgramHost host;
    Host::install(&host);
    host.screens().setScreens(Screens::fromQt());

    IslandModel model;

    ScenarioPlayer scenario(host.clock(), [](const QString& text) {
        ScanLog::write(text);
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    scenario.bindHost(host);
    scenario.on("quit", [](const QJsonObject&) { QCoreApplication::quit(); });
    IslandSnapshots::registerSnapshots(scenario, model);
    scenario.addStateSection([&model](QJsonObject& line) { line["model"] = IslandState::describe(model); });
    scenario.setOutputDir(qEnvironmentVariable("BRIMVALE_OUT"));
    const QString scenarioPath = qEnvironmentVariable("BRIMVALE_SCENARIO");
    if (!scenarioPath.isEmpty() && scenario.loadFile(scenarioPath)) scenario.start();

    const int status = app.exec();
    Host::install(nullptr);
    return status;
}
