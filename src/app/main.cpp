#include "app/AppDelegate.h"
#include "app/MainMenu.h"
#include "platform/ProgramHost.h"
#include "base/ScanLog.h"
#include "app/SingleInstance.h"
#include "island/IslandSnapshots.h"
#include "island/IslandState.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ScenarioPlayer.h"
#include "platform/Pointer.h"
#include "platform/Screens.h"

#include <QApplication>
#include <QJsonArray>

#include <cstdio>

int main(int argc, char** argv) {
    ProgramHost host(ScanLog::write);
    Host::install(&host);
    ScanLog::useClock(&host.clock());

    // Before anything shows: a second copy only says why it quits.
    if (SingleInstance::otherCopy(host.runningApplications())) {
        std::fputs(SingleInstance::kRefusal, stderr);
        return 0;
    }

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    host.screens().followQt();
    // Often enough for the island's 0.14 s grace period on leaving.
    host.pointer().followQt(host.clock(), 0.05);

    AppDelegate delegate;
    Application& application = host.application();
    application.setDelegate(&delegate);
    application.setActivationPolicy(Application::ActivationPolicy::accessory);
    application.setMainMenu(mainMenu());

    ScenarioPlayer scenario(host.clock(), [](const QString& text) {
        ScanLog::write(text);
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    scenario.bindHost(host);
    scenario.on("quit", [&application](const QJsonObject&) { application.terminate(); });
    IslandSnapshots::registerSnapshots(scenario, delegate.model(),
                                       {host.screens(), host.clock(), host.defaults(), delegate.cards()});
    scenario.addStateSection([&delegate, &host](QJsonObject& line) {
        line["model"] = IslandState::describe(delegate.model(), host.screens().all());
        QJsonArray steps;
        for (const auto step : delegate.steps()) steps.append(AppDelegate::name(step));
        line["launch"] = steps;
        line["pid"] = QCoreApplication::applicationPid();
    });
    scenario.setOutputDir(qEnvironmentVariable("BRIMVALE_OUT"));
    const QString scenarioPath = qEnvironmentVariable("BRIMVALE_SCENARIO");
    if (!scenarioPath.isEmpty() && scenario.loadFile(scenarioPath)) scenario.start();

    // The host, made first, goes last: everything above may still reach it while it ends.
    return application.run();
}
