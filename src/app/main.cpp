#include "app/AppDelegate.h"
#include "app/LaunchArguments.h"
#include "app/MainMenu.h"
#include "app/ScenarioEvents.h"
#include "app/SingleInstance.h"
#include "base/ScanLog.h"
#include "base/WebEndpoints.h"
#include "face/FaceSubsystem.h"
#include "island/IslandSnapshots.h"
#include "island/IslandState.h"
#include "lyrics/LyricsSubsystem.h"
#include "media/MediaSubsystem.h"
#include "model/lyrics/LyricClock.h"
#include "model/lyrics/LyricsTiming.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/UrlEvents.h"
#include "platform/desktop/ProgramHost.h"
#include "platform/desktop/QtPlatformChoice.h"
#include "platform/desktop/QuitSignals.h"
#include "platform/desktop/SystemZone.h"
#include "platform/scenario/CameraScenarioEvents.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/screens/Screens.h"
#include "platform/sim/SimRelauncher.h"
#include "platform/sim/VirtualTimeLoop.h"
#include "settings/SettingsSubsystem.h"
#include "settings/SettingsWindow.h"
#include "settings/onboarding/Onboarding.h"
#include "ui/AppIcon.h"

#include <QApplication>
#include <QJsonArray>

#include <cstdio>
#include <memory>
#include <utility>

int main(int argc, char** argv) {
    // The local zone read once, before any other thread runs.
    SystemZone::pin();
    // Through X where a Wayland session offers it: only there can the island be placed.
    QtPlatformChoice::apply();
    ScanLog::write(QStringLiteral("launch: Brimvale %1 started (pid %2)")
                       .arg(QLatin1String(BRIMVALE_VERSION))
                       .arg(QCoreApplication::applicationPid()));
    // A link the desktop opens, or its entry's "Quit Halvane", starts a copy with it.
    QStringList given;
    for (int i = 1; i < argc; ++i) given.append(QString::fromLocal8Bit(argv[i]));
    const LaunchArguments arguments = LaunchArguments::parse(given);

    // Before anything else is made: a second copy hands what it was started
    // with to the running one and says why it quits, having built no
    // services, windows or models it would only throw away.
    auto running = ProgramHost::runningCopies(ScanLog::write);
    if (SingleInstance::otherCopy(*running)) {
        LocalSocketUrlEvents runningCopy(ProgramHost::urlSocketPath(), ScanLog::write);
        SingleInstance::handOver(runningCopy, arguments.requests());
        if (!arguments.quit) std::fputs(SingleInstance::kRefusal, stderr);
        return 0;
    }
    // Asked to quit with no copy running: there is nothing to end.
    if (arguments.quit) return 0;

    const QString scenarioPath = qEnvironmentVariable("BRIMVALE_SCENARIO");
    const QString clockChoice = qEnvironmentVariable("BRIMVALE_CLOCK");
    ProgramHost::Mode mode;
    // A scenario on virtual time runs each event at its moment, as fast as the machine goes.
    mode.virtualClock = !scenarioPath.isEmpty() && clockChoice == QLatin1String("virtual");
    mode.simulatedNetwork = !scenarioPath.isEmpty();
    mode.simulatedPlayers = !scenarioPath.isEmpty();
    mode.simulatedNotifications = !scenarioPath.isEmpty();
    mode.simulatedPower = !scenarioPath.isEmpty();
    mode.simulatedPasteboard = !scenarioPath.isEmpty();
    mode.simulatedLock = !scenarioPath.isEmpty();
    mode.simulatedAccessibility = !scenarioPath.isEmpty();
    mode.simulatedAudio = !scenarioPath.isEmpty();
    mode.simulatedBrightness = !scenarioPath.isEmpty();
    mode.simulatedDrags = !scenarioPath.isEmpty();
    // A scenario may keep named services on this desktop's forms, to record
    // what they show; their deadlines are real ones, so only in real time.
    QStringList problems;
    QStringList desktop;
    if (!scenarioPath.isEmpty()) {
        desktop = ScenarioPlayer::desktopServices(scenarioPath, {QStringLiteral("calendar")}, &problems);
        if (!desktop.isEmpty() && mode.virtualClock) {
            problems.append(
                QStringLiteral("scenario: \"desktop\" services keep real deadlines and run only in real "
                               "time; under BRIMVALE_CLOCK=virtual all stay simulated"));
            desktop.clear();
        }
    }
    mode.simulatedCalendar = !scenarioPath.isEmpty() && !desktop.contains(QStringLiteral("calendar"));
    mode.simulatedAccount = !scenarioPath.isEmpty();
    mode.simulatedCamera = !scenarioPath.isEmpty();
    // A scenario whose camera asks for it has its frames analysed by this
    // desktop's landmarker and face model, as a real camera's are.
    mode.simulatedFaces = !scenarioPath.isEmpty() && !CameraScenarioEvents::analysesOnDesktop(scenarioPath);
    ProgramHost host(ScanLog::write, mode, std::move(running));
    Host::install(&host);
    ScanLog::useClock(&host.clock());

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setApplicationVersion(QStringLiteral(BRIMVALE_VERSION));
    // The desktop's entry, whose name and icon the desktop shows for the program's windows.
    QGuiApplication::setDesktopFileName(Application::bundleIdentifier());
    QApplication::setWindowIcon(AppIcon::icon());
    host.screens().followQt();
    host.followPointer();
    host.followDesktop();

    AppDelegate delegate(host);
    Application& application = host.application();
    application.setDelegate(&delegate);
    application.setActivationPolicy(Application::ActivationPolicy::accessory);
    application.setMainMenu(mainMenu());

    ScenarioPlayer scenario(host.clock(), [](const QString& text) {
        ScanLog::write(text);
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    scenario.bindHost(host);
    for (const auto& problem : problems) scenario.report(problem);
    scenario.on("quit", [&application](const QJsonObject&) { application.terminate(); });
    // Logging out, shutting down, Ctrl+C, and another copy's --quit end the
    // program as "Quit Halvane" does: the user's desktop pictures go back.
    QuitSignals quitSignals([&application](int signal) {
        ScanLog::write(QStringLiteral("launch: %1 — quitting").arg(QuitSignals::name(signal)));
        application.terminate();
    });
    QObject::connect(&host.urlEvents(), &UrlEvents::quitRequested, &application, [&application] {
        ScanLog::write(QStringLiteral("launch: another copy asked this one to quit"));
        application.terminate();
    });
    delegate.openWhenLaunched(arguments.urls);
    ScenarioEvents::registerEvents(scenario, delegate, host);
    IslandSnapshots::registerSnapshots(scenario, delegate.model(),
                                       {host.screens(), host.clock(), host.defaults(), delegate.cards()});
    scenario.addStateSection([&delegate, &host](QJsonObject& line) {
        line["model"] = IslandState::describe(delegate.model(), host.screens().all());
        QJsonArray steps;
        for (const auto step : delegate.steps()) steps.append(AppDelegate::name(step));
        line["launch"] = steps;
        line["pid"] = QCoreApplication::applicationPid();
        QJsonObject web;
        for (const auto& [service, name] : EnumTexts<WebService>::names)
            web[name] = delegate.webEndpoints().base(service).toString();
        line["web"] = web;
        delegate.media().describe(line);
        delegate.lyrics().describe(line);
        delegate.face().describe(line);
        line["settingsWindow"] = SettingsWindow::describe(delegate.settings().window(), host.application());
        line["onboarding"] = Onboarding::describe(delegate.settings().onboarding(), host.defaults(), host.screens());
        // Only once asked for, so the lines of a run that never restarts stay as they were.
        if (const auto* relauncher = host.simulated<SimRelauncher>(); relauncher && relauncher->requests() > 0)
            line["relaunch"] = QJsonObject{{"requests", relauncher->requests()}, {"program", relauncher->program()}};
    });
    scenario.addStateSection([&host](QJsonObject& line) {
        const LyricClock lyricClock(host.defaults(), host.audioHardware());
        line["lyricClock"] = QJsonObject{{"outputIsBluetooth", LyricsTiming::outputIsBluetooth(host.audioHardware())},
                                         {"lag", lyricClock.lag()}};
    });
    scenario.setOutputDir(qEnvironmentVariable("BRIMVALE_OUT"));
    if (!clockChoice.isEmpty() && clockChoice != QLatin1String("virtual") && clockChoice != QLatin1String("real"))
        scenario.report("BRIMVALE_CLOCK: \"" + clockChoice + "\" is neither \"virtual\" nor \"real\"; real time it is");
    std::unique_ptr<VirtualTimeLoop> virtualTime;
    if (mode.virtualClock) {
        virtualTime = std::make_unique<VirtualTimeLoop>(host.simClock());
        // Played out, the run is over: nothing else would move its time.
        QObject::connect(&scenario, &ScenarioPlayer::finished, &scenario,
                         [&host, &application] { host.clock().onMain([&application] { application.terminate(); }); });
    }
    if (!scenarioPath.isEmpty() && scenario.loadFile(scenarioPath))
        scenario.start();
    else if (virtualTime)
        host.clock().onMain([&application] { application.terminate(); });
    if (virtualTime) virtualTime->start();

    // The host, made first, goes last: everything above may still reach it while it ends.
    return application.run();
}
