#pragma once

#include "base/LaunchLog.h"
#include "island/CardPainters.h"
#include "island/IslandPanel.h"
#include "model/IslandModel.h"
#include "platform/Application.h"
#include "settings/ModelSettings.h"
#include "settings/SettingsActions.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

#include <memory>
#include <vector>

class CalendarSubsystem;
class FaceSubsystem;
class HangWatchdog;
class Host;
class IslandPanel;
class LockScreenArtworkView;
class LockScreenWordsView;
class LockScreenSubsystem;
class LyricsSubsystem;
class MediaSubsystem;
class Reachability;
class SettingsSubsystem;
class StatusItem;
class StatusMenu;
class UrlScheme;
class WebEndpoints;
class WidgetsSubsystem;

// The application's delegate. It makes the live island model and each
// subsystem's front door, which makes and owns that subsystem's controllers;
// once launching has finished it calls each door at its place in the fixed
// launch order (the door takes and logs its own steps) and takes and logs
// its own steps between them. Its own are the status menu, the URL scheme and the
// placing of the island panels (again when the screens change); it puts the
// user's desktop picture back when the program ends.
class AppDelegate : public QObject, public ApplicationDelegate {
    Q_OBJECT
public:
    // What launch (and termination) did, in the order it happens.
    using Step = LaunchLog::Step;

    // The host must outlive the delegate.
    explicit AppDelegate(Host& host, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationWillFinishLaunching() override;
    void applicationDidFinishLaunching() override;
    void applicationWillTerminate() override;

    // Makes the hang watchdog launch starts (none: no watchdog). By default it
    // watches this process, except on a virtual clock, where a quiet main
    // thread is no hang.
    using WatchdogFactory = std::function<std::unique_ptr<HangWatchdog>()>;
    void setWatchdogFactory(WatchdogFactory factory) { m_makeWatchdog = std::move(factory); }
    HangWatchdog* watchdog() const { return m_watchdog.get(); }

    IslandModel& model() { return m_model; }
    // Where the web services are reached; shared by every web client and the scenario harness.
    WebEndpoints& webEndpoints() const { return *m_webEndpoints; }
    // The painters of the island's cards, filled at creation.
    CardPainters& cards() { return m_cards; }
    // The settings window's and onboarding's switches, filled during launch
    // (every hook inert until then); a copy outlives the delegate safely.
    const SettingsActions& settingsActions() const { return m_settingsActions; }
    const QList<Step>& steps() const { return m_launch.steps(); }
    static QString name(Step step) { return LaunchLog::name(step); }

    IslandPanel* panel() const { return m_panel.get(); }
    const std::vector<std::unique_ptr<IslandPanel>>& mirrors() const { return m_mirrors; }

    // The front doors.
    MediaSubsystem& media() const { return *m_media; }
    LyricsSubsystem& lyrics() const { return *m_lyrics; }
    CalendarSubsystem& calendar() const { return *m_calendar; }
    WidgetsSubsystem& widgets() const { return *m_widgets; }
    FaceSubsystem& face() const { return *m_face; }
    LockScreenSubsystem& lockScreen() const { return *m_lockScreen; }
    SettingsSubsystem& settings() const { return *m_settings; }

    // The status item, with its menu once launch has built it.
    StatusItem* statusItem() const;
    // Whether the network is up; made at launch, not started.
    Reachability* reachability() const { return m_reachability.get(); }

    // The status menu's actions, also reached through the settings hooks
    // (main thread). Each starts work in a subsystem or shows one alert;
    // those that wait for a controller return at once.
    void scan();
    void setUp();
    void showBattery();
    void openSettings();
    void showBrowserSetup();
    // Hands a halvane:// URL to the URL scheme, as the system's URL events do.
    void handleURL(const QString& url);
    // The URLs the program was started with: handled as above once launch
    // has finished (at once when it has).
    void openWhenLaunched(const QStringList& urls);
    // The status menu is about to open.
    void menuWillOpen();
    // Places the main island on the first chosen display and a mirror on each
    // further one.
    void placeIslands();

private:
    void launchIsland();
    void startHangWatchdog();
    void showAlert(const QString& message, const QString& informative);
    void did(Step step) { m_launch.did(step); }

    Host& m_host;
    // The model outlives every controller that holds it.
    IslandModel m_model;
    std::unique_ptr<WebEndpoints> m_webEndpoints;
    std::unique_ptr<MediaSubsystem> m_media;
    std::unique_ptr<LyricsSubsystem> m_lyrics;
    std::unique_ptr<CalendarSubsystem> m_calendar;
    std::unique_ptr<WidgetsSubsystem> m_widgets;
    std::unique_ptr<FaceSubsystem> m_face;
    ModelSettings m_modelSettings;
    SettingsActions m_settingsActions;
    // The lock screen's covers, over the media door's cache: gone before it.
    std::unique_ptr<LockScreenArtworkView> m_lockScreenArtwork;
    std::unique_ptr<LockScreenWordsView> m_lockScreenWords;
    CardPainters m_cards;
    std::unique_ptr<IslandPanel> m_panel;
    std::vector<std::unique_ptr<IslandPanel>> m_mirrors;
    // Follows the main panel's window, so it goes before the panels do.
    std::unique_ptr<LockScreenSubsystem> m_lockScreen;
    WatchdogFactory m_makeWatchdog;
    std::unique_ptr<HangWatchdog> m_watchdog;
    std::unique_ptr<Reachability> m_reachability;
    std::unique_ptr<UrlScheme> m_urlScheme;
    std::unique_ptr<StatusMenu> m_statusMenu;
    bool m_launched = false;
    LaunchLog m_launch;
    bool m_launchFinished = false;
    QStringList m_launchURLs;  // the program's own, until launch has finished
    // Reads the model, the cards, the hooks and the media and lock-screen
    // doors: gone before them.
    std::unique_ptr<SettingsSubsystem> m_settings;
};
