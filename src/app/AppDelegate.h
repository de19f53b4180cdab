#pragma once

#include "island/CardPainters.h"
#include "island/IslandPanel.h"
#include "model/IslandModel.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "settings/ModelSettings.h"
#include "settings/SettingsActions.h"

#include <QList>
#include <QObject>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

class ActivePlayer;
class ArtworkWallpaper;
class BatteryController;
class BrowserSource;
class CalendarController;
class ClipboardController;
class ArtworkImages;
class CoverFlip;
class DropWindow;
class HangWatchdog;
class IslandPanel;
class MacBattery;
class MediaController;
class MediaKeyTap;
class MusicSource;
class MusicVolume;
class PlayerModes;
class CardLyrics;
class SpotifyLikes;
class NotificationController;
class PowerController;
class Reachability;
class ScanController;
class SpotifySource;
class StatusItem;
class StatusMenu;
class TimerController;
class UnlockPasswordDialogs;
class UrlScheme;
class WebEndpoints;

// The application's delegate. It makes the live island model and, once
// launching has finished, builds every long-lived controller in one fixed
// order and keeps them for the life of the process; it re-places the island
// panels when the screens change, shows the media keys' level cards, and puts
// the user's desktop picture back when the program ends.
class AppDelegate : public QObject, public ApplicationDelegate {
    Q_OBJECT
public:
    // What launch (and termination) did, in the order it happens.
    enum class Step {
        wallpaperRestored,
        hangWatchdogStarted,
        keychainWorkQueued,
        mainPanelMade,
        islandsPlaced,
        calendarMade,
        notificationsMade,
        notificationsStarted,
        powerStarted,
        timersMade,
        clipboardMade,
        dropWindowMade,
        screensObserved,
        scanControllerMade,
        mediaMade,
        batteryMade,
        keyTapMade,
        keyTapStarted,
        keyRetryStarted,
        statusItemMade,
        settingsHooksInstalled,
        settingsRequestsObserved,
        moveToApplicationsOffered,
        onboardingShown,
        passwordAccessAsked,
        statusMenuBuilt,
        loginItemRegistered,
    };
    Q_ENUM(Step)

    explicit AppDelegate(QObject* parent = nullptr);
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
    const QList<Step>& steps() const { return m_steps; }
    static QString name(Step step);

    IslandPanel* panel() const { return m_panel.get(); }
    const std::vector<std::unique_ptr<IslandPanel>>& mirrors() const { return m_mirrors; }
    const std::shared_ptr<ArtworkWallpaper>& wallpaper() const { return m_wallpaper; }
    CoverFlip& covers() const { return *m_covers; }
    // The cover images every cover view draws from.
    ArtworkImages& artworkImages() const { return *m_artworkImages; }
    DropWindow* dropWindow() const { return m_dropWindow.get(); }
    ScanController* scanController() const { return m_controller.get(); }
    MediaController* media() const { return m_media.get(); }
    BrowserSource& browsers() const { return *m_browsers; }
    ActivePlayer& player() const { return *m_player; }
    // The player's shuffle, repeat and favourite, and the Spotify account behind its likes.
    PlayerModes& modes() const { return *m_modes; }
    SpotifyLikes& likes() const { return *m_likes; }
    BatteryController* battery() const { return m_battery.get(); }
    MediaKeyTap* keys() const { return m_keys.get(); }
    CalendarController* calendar() const { return m_calendar.get(); }
    TimerController* timers() const { return m_timers.get(); }
    ClipboardController* clipboard() const { return m_clipboard.get(); }
    NotificationController* notifications() const { return m_notifications.get(); }
    PowerController* power() const { return m_power.get(); }
    const MacBattery& macBattery() const { return *m_macBattery; }

    // The status item, with its menu once launch has built it.
    StatusItem* statusItem() const;
    // Whether the network is up; made at launch, not started.
    Reachability* reachability() const { return m_reachability.get(); }

    // The status menu's actions, also reached through the settings hooks
    // (main thread). Each starts work in a controller or shows one alert;
    // those that wait for a controller return at once.
    void scan();
    void setUp();
    void deleteFace();
    void showBattery();
    void openSettings();
    void checkUnlockSetup();
    void setUnlockPassword();
    void forgetUnlockPassword();
    void showBrowserSetup();
    // Hands a halvane:// URL to the URL scheme, as the system's URL events do.
    void handleURL(const QString& url);
    // The status menu is about to open.
    void menuWillOpen();
    // Places the main island on the first chosen display and a mirror on each
    // further one.
    void placeIslands();

private:
    void launchIsland();
    IslandPanel::Services panelServices();
    void showLevel(const LevelHUD& level);
    void startHangWatchdog();
    void showAlert(const QString& message, const QString& informative);
    UnlockPasswordDialogs& unlockDialogs();
    void did(Step step) { m_steps.append(step); }

    // The model outlives every controller that holds it.
    IslandModel m_model;
    std::unique_ptr<WebEndpoints> m_webEndpoints;
    // The player commands and the volume steps go to, shared by every island.
    std::unique_ptr<BrowserSource> m_browsers;
    std::unique_ptr<SpotifySource> m_spotify;
    std::unique_ptr<MusicSource> m_music;
    std::unique_ptr<ActivePlayer> m_player;
    std::unique_ptr<MusicVolume> m_volume;
    std::unique_ptr<SpotifyLikes> m_likes;
    std::unique_ptr<PlayerModes> m_modes;
    // Shared so a test can hold it past the delegate; the settings hooks only watch it.
    std::shared_ptr<ArtworkWallpaper> m_wallpaper;
    std::unique_ptr<CoverFlip> m_covers;
    std::unique_ptr<ArtworkImages> m_artworkImages;
    ModelSettings m_modelSettings;
    SettingsActions m_settingsActions;
    // The music card draws its lyrics through this: made before the cards, gone after them.
    std::unique_ptr<CardLyrics> m_cardLyrics;
    CardPainters m_cards;
    // The Mac's battery as the band's label shows it.
    std::unique_ptr<MacBattery> m_macBattery;
    std::unique_ptr<IslandPanel> m_panel;
    std::vector<std::unique_ptr<IslandPanel>> m_mirrors;
    std::unique_ptr<DropWindow> m_dropWindow;
    std::unique_ptr<ScanController> m_controller;
    std::unique_ptr<MediaController> m_media;
    std::unique_ptr<BatteryController> m_battery;
    std::unique_ptr<MediaKeyTap> m_keys;
    TimerHandle m_levelHide;
    std::unique_ptr<CalendarController> m_calendar;
    std::unique_ptr<TimerController> m_timers;
    std::unique_ptr<ClipboardController> m_clipboard;
    std::unique_ptr<NotificationController> m_notifications;
    std::unique_ptr<PowerController> m_power;
    TimerHandle m_keyRetry;
    WatchdogFactory m_makeWatchdog;
    std::unique_ptr<HangWatchdog> m_watchdog;
    std::unique_ptr<Reachability> m_reachability;
    std::unique_ptr<UrlScheme> m_urlScheme;
    std::unique_ptr<StatusMenu> m_statusMenu;
    std::unique_ptr<UnlockPasswordDialogs> m_unlockDialogs;
    bool m_launched = false;
    QList<Step> m_steps;
};
