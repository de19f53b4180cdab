#include "app/AppDelegate.h"
#include "app/CardLyricsView.h"

#include "app/HangWatchdog.h"
#include "app/Reachability.h"
#include "app/SettingsHooks.h"
#include "app/StatusMenu.h"
#include "app/UrlScheme.h"
#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "base/WebEndpoints.h"
#include "calendar/CalendarCards.h"
#include "calendar/CalendarController.h"
#include "face/FaceDisplay.h"
#include "face/FaceStore.h"
#include "face/ScanController.h"
#include "face/UnlockPassword.h"
#include "face/UnlockPasswordDialogs.h"
#include "face/Unlocker.h"
#include "island/IslandPanel.h"
#include "island/IslandScreens.h"
#include "model/NotchGeometry.h"
#include "lockscreen/ArtworkWallpaper.h"
#include "media/MediaCards.h"
#include "media/ActivePlayer.h"
#include "model/CoverFlip.h"
#include "media/ArtworkImages.h"
#include "media/BrowserSource.h"
#include "media/LookedUpArtwork.h"
#include "media/MediaController.h"
#include "media/MusicSource.h"
#include "media/MusicVolume.h"
#include "media/PlayerModes.h"
#include "media/SpotifySource.h"
#include "app/MediaLyrics.h"
#include "lyrics/LyricsCache.h"
#include "media/SpotifyLikes.h"
#include "platform/Accessibility.h"
#include "platform/Alerts.h"
#include "platform/Host.h"
#include "platform/LocalDirectory.h"
#include "platform/BluetoothReport.h"
#include "platform/PowerSources.h"
#include "platform/LoginItems.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationDatabase.h"
#include "platform/RunningApplications.h"
#include "platform/Screens.h"
#include "platform/StatusBar.h"
#include "platform/UrlEvents.h"
#include "platform/UserDefaults.h"
#include "settings/MoveToApplications.h"
#include "settings/Onboarding.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsWindow.h"
#include "widgets/BandBattery.h"
#include "widgets/BatteryController.h"
#include "widgets/Caffeinate.h"
#include "widgets/ClipboardController.h"
#include "widgets/DropWindow.h"
#include "widgets/MediaKeyTap.h"
#include "widgets/NotificationController.h"
#include "widgets/NotificationStore.h"
#include "widgets/MacBattery.h"
#include "widgets/PowerController.h"
#include "widgets/PowerSource.h"
#include "widgets/ShelfStore.h"
#include "widgets/TimerController.h"
#include "widgets/WidgetCards.h"

#include <QMetaEnum>
#include <QPointer>
#include <QUrl>

namespace {
// Posted to bring up the settings window.
const QString kOpenSettings = QStringLiteral("openBrimvaleSettings");

constexpr double kLevelShownFor = 1.3;
constexpr double kKeyRetryEvery = 3.0;

UserDefaults& defaults() { return Host::current().defaults(); }
Clock& hostClock() { return Host::current().clock(); }

AutomationPermission::Services playerPermission() {
    Host& host = Host::current();
    return {host.runningApplications(), host.appleEvents(), host.clock(), host.threads()};
}

// The status menu's actions; they hold the delegate weakly, as the menu
// outlives it in the status bar.
StatusMenu::Actions statusMenuActions(const QPointer<AppDelegate>& weak) {
    const auto send = [weak](void (AppDelegate::*action)()) -> std::function<void()> {
        return [weak, action] {
            if (weak) (weak.data()->*action)();
        };
    };
    return {
        send(&AppDelegate::showBrowserSetup),
        send(&AppDelegate::scan),
        send(&AppDelegate::setUp),
        send(&AppDelegate::showBattery),
        send(&AppDelegate::openSettings),
        [weak] { return weak && weak->browsers().blockedName().has_value(); },
    };
}
}  // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent),
      m_model(hostClock(), defaults(), IslandModel::Role::live,
              {Unlocker::isScreenLocked(Host::current().screenLock()), ShelfStore::load(defaults())}),
      m_webEndpoints(std::make_unique<WebEndpoints>(defaults(), ScanLog::write)),
      m_browsers(std::make_unique<BrowserSource>(BrowserSource::Services{
          Host::current().runningApplications(), Host::current().appleScript(), Host::current().audioHardware(),
          hostClock(), *m_webEndpoints,
          AutomationPermission::Services{Host::current().runningApplications(), Host::current().appleEvents(),
                                         hostClock(), Host::current().threads()}})),
      m_spotify(std::make_unique<SpotifySource>(Host::current().playerScripting(), hostClock(), playerPermission())),
      m_music(std::make_unique<MusicSource>(Host::current().playerScripting(), hostClock(), playerPermission())),
      m_player(std::make_unique<ActivePlayer>(ActivePlayer::Services{hostClock(), Host::current().runningApplications(),
                                                                     Host::current().application(), *m_spotify,
                                                                     *m_music, *m_browsers})),
      m_volume(std::make_unique<MusicVolume>(hostClock(), *m_player)),
      m_likes(std::make_unique<SpotifyLikes>(SpotifyLikes::Services{hostClock(), defaults(), Host::current().keychain(),
                                                                    Host::current().localDirectory().currentUser(),
                                                                    Host::current().workspace(), *m_webEndpoints})),
      m_modes(
          std::make_unique<PlayerModes>(PlayerModes::Services{hostClock(), *m_player, *m_spotify, *m_music, *m_likes})),
      m_wallpaper(std::make_shared<ArtworkWallpaper>(Host::current().defaults(), Host::current().screenLock())),
      m_covers(std::make_unique<CoverFlip>(Host::current().clock(), Host::current().defaults())),
      m_artworkImages(std::make_unique<ArtworkImages>(Host::current().clock())),
      m_modelSettings(m_model, defaults(), Host::current().screens()),
      m_makeWatchdog([]() -> std::unique_ptr<HangWatchdog> {
          // On a virtual clock a quiet main thread is no hang: no watchdog there.
          if (Host::current().clock().isVirtual()) return nullptr;
          Host& host = Host::current();
          auto environment = HangWatchdog::programEnvironment(host.clock(), host.screenLock(), host.defaults());
          // The URL socket's upkeep rides on the ping the main thread answers
          // anyway, so an idle program wakes once every two seconds, not twice.
          environment.onAnswer = [&running = host.runningApplications(), &urls = host.urlEvents()] {
              running.renewOwnRegistration();
              urls.upkeep();
          };
          return std::make_unique<HangWatchdog>(std::move(environment));
      }) {
    WidgetCards::registerCards(m_cards, Caffeinate::of(Host::current().powerAssertions(), Host::current().screenLock()),
                               defaults(),
                               {Host::current().thumbnailGenerator(), hostClock(), Host::current().fileWorkspace()});
    // The band's label sits before the keep-awake cup, which registerCards put at the trailing edge.
    m_macBattery = std::make_unique<MacBattery>(Host::current().powerSources(), hostClock());
    BandBattery::addTo(m_cards, m_model, *m_macBattery);
    FaceDisplay::addTo(m_cards);
    new CalendarCards(m_cards, m_model, {hostClock(), defaults(), Host::current().workspace()});
    MediaCards* media = MediaCards::addTo(m_cards, *m_artworkImages, *m_covers, Host::current().clock(),
                                          MediaCards::Controls{m_model, *m_player, *m_modes});
    m_cardLyrics = std::make_unique<CardLyricsView>(LyricClock(defaults(), Host::current().audioHardware()));
    media->setLyricsView(m_cardLyrics.get());
}

IslandPanel::Services AppDelegate::panelServices() {
    Host& host = Host::current();
    return {host.clock(),     host.screens(),  host.pointer(),       host.screenLock(),
            host.systemLog(), host.defaults(), host.accessibility(), *m_player,
            *m_volume,        *m_modes,        *m_wallpaper,         *m_covers,
            m_cards};
}

AppDelegate::~AppDelegate() {
    m_levelHide.cancel();
    m_keyRetry.cancel();
    if (Host::isInstalled() && Host::current().application().delegate() == this)
        Host::current().application().setDelegate(nullptr);
}

QString AppDelegate::name(Step step) { return QString::fromLatin1(QMetaEnum::fromType<Step>().valueToKey(int(step))); }

void AppDelegate::applicationWillFinishLaunching() {
    const QPointer<AppDelegate> weak(this);
    UrlScheme::Actions actions;
    actions.canScan = [weak] { return weak && weak->m_controller; };
    actions.scan = [weak] {
        if (weak) weak->scan();
    };
    actions.setUp = [weak] {
        if (weak) weak->setUp();
    };
    actions.showOnboarding = [weak] {
        if (weak) Onboarding::show(Host::current().application(), weak->m_settingsActions);
    };
    actions.showSettings = [weak] {
        if (weak) weak->openSettings();
    };
    actions.spotifyCallback = [weak](const QUrl& url) {
        if (weak) weak->likes().handleCallback(url);
    };
    Host& host = Host::current();
    m_urlScheme = std::make_unique<UrlScheme>(host.alerts(), host.application(), std::move(actions));
    // Registered before launching finishes, so a URL that started the program is not missed.
    host.urlEvents().setHandler([weak](const QString& url) {
        if (weak) weak->handleURL(url);
    });
}

void AppDelegate::handleURL(const QString& url) {
    if (m_urlScheme) m_urlScheme->handle(url);
}

void AppDelegate::applicationDidFinishLaunching() {
    if (!Unlocker::isScreenLocked(Host::current().screenLock()) &&
        !Settings::artworkWallpaperDesktop.read(defaults(), false)) {
        m_wallpaper->restore();
        did(Step::wallpaperRestored);
    }
    hostClock().onMain([self = QPointer(this)] {
        if (self) self->launchIsland();
    });
}

void AppDelegate::applicationWillTerminate() {
    // No lock test here: the user's picture goes back even while locked.
    // Nothing else is undone.
    if (!Settings::artworkWallpaperDesktop.read(defaults(), false)) {
        m_wallpaper->restore();
        did(Step::wallpaperRestored);
    }
}

void AppDelegate::launchIsland() {
    if (m_launched) return;
    m_launched = true;
    const QPointer<AppDelegate> self(this);

    startHangWatchdog();
    did(Step::hangWatchdogStarted);

    // Keychain work may prompt or block; it stays off the main thread.
    hostClock().inBackground([] {
        UnlockPassword::resealIfNeeded();
        FaceStore::load();
    });
    did(Step::keychainWorkQueued);

    m_reachability = std::make_unique<Reachability>(Host::current().networkPath(), hostClock());

    // Only the main panel follows the lock state.
    m_panel = std::make_unique<IslandPanel>(m_model, std::nullopt, panelServices());
    did(Step::mainPanelMade);

    placeIslands();
    did(Step::islandsPlaced);

    m_calendar = std::make_unique<CalendarController>(m_model, Host::current().application(), hostClock(), defaults(),
                                                      Host::current().calendarStore(), Host::current().sounds());
    m_model.setCalendar(m_calendar.get());
    did(Step::calendarMade);

    m_notifications = std::make_unique<NotificationController>(
        m_model, NotificationController::Services{hostClock(), defaults(), Host::current().workspace(),
                                                  Host::current().notificationDatabase()});
    m_model.setNotificationsControl(m_notifications.get());
    did(Step::notificationsMade);
    if (NotificationStore::isEnabled(defaults())) {
        m_notifications->start();
        did(Step::notificationsStarted);
    }

    // The charging card's own setting decides whether it shows; following the
    // power sources always starts.
    m_power = std::make_unique<PowerController>(
        m_model, PowerController::Services{hostClock(), Host::current().powerSources(), defaults()});
    const auto reading = PowerSource::read(Host::current().powerSources());
    m_power->setLastPlugged(reading ? std::optional<bool>(reading->isPlugged) : std::nullopt);
    m_power->start();
    did(Step::powerStarted);

    m_timers = std::make_unique<TimerController>(
        m_model, TimerController::Services{hostClock(), defaults(), Host::current().sounds()});
    m_model.setTimers(m_timers.get());
    did(Step::timersMade);

    m_clipboard = std::make_unique<ClipboardController>(m_model, Host::current().pasteboard(), hostClock(), defaults());
    m_model.setClipboard(m_clipboard.get());
    did(Step::clipboardMade);

    const QList<ScreenInfo> screens = Host::current().screens().all();
    if (!screens.isEmpty()) {
        Host& host = Host::current();
        m_dropWindow = std::make_unique<DropWindow>(
            m_model, NotchGeometry::of(screens.front()),
            DropWindow::Services{host.screens(), host.mouseMonitors(), host.windowServer()});
        did(Step::dropWindowMade);
    }

    connect(&Host::current().screens(), &Screens::changed, this, [this] { placeIslands(); });
    did(Step::screensObserved);

    m_controller = std::make_unique<ScanController>(m_model);
    m_model.setScans(m_controller.get());
    did(Step::scanControllerMade);

    MediaController::Hooks mediaHooks;
    mediaHooks.watchNetwork = [reachability = m_reachability.get()](std::function<void()> onReturn) {
        reachability->setOnReturn(std::move(onReturn));
        reachability->start();
    };
    mediaHooks.makeLyrics = [this] {
        return std::make_unique<MediaLyrics>(m_model, *m_webEndpoints, LyricsCache::defaultDirectory());
    };
    mediaHooks.artwork = std::make_unique<LookedUpArtwork>(LookedUpArtwork::Services{
        hostClock(), m_model, *m_spotify, *m_music, *m_browsers, *m_artworkImages, *m_webEndpoints,
        [wallpaper = m_wallpaper](const NowPlaying& track, bool locked) { wallpaper->apply(track, locked); }});
    m_media = std::make_unique<MediaController>(
        m_model,
        MediaController::Services{hostClock(), *m_player, *m_spotify, *m_music, *m_browsers,
                                  Host::current().distributedNotifications(), Host::current().runningApplications(),
                                  *m_covers, *m_modes},
        std::move(mediaHooks));
    did(Step::mediaMade);

    m_battery = std::make_unique<BatteryController>(
        m_model,
        BatteryController::Services{hostClock(), Host::current().audioHardware(), Host::current().bluetoothReport()});
    did(Step::batteryMade);

    m_keys = std::make_unique<MediaKeyTap>(Host::current().eventTaps(), Host::current().accessibility(),
                                           [self](const LevelHUD& level) {
                                               if (self) self->showLevel(level);
                                           });
    did(Step::keyTapMade);
    if (MediaKeyTap::isEnabled(defaults())) {
        m_keys->start();
        did(Step::keyTapStarted);
    }

    // Accessibility may be granted while the program runs: the tap starts
    // then without a restart. While the setting is off the ticks do nothing
    // but keep coming, so switching it on later still gets the tap started.
    m_keyRetry = hostClock().every(kKeyRetryEvery, [self] {
        if (!self || !self->m_keys || !MediaKeyTap::isEnabled(defaults())) return;
        if (self->m_keys->isRunning()) {
            self->m_keyRetry.cancel();
            return;
        }
        if (Host::current().accessibility().isTrusted()) self->m_keys->start();
    });
    did(Step::keyRetryStarted);

    m_statusMenu = std::make_unique<StatusMenu>(Host::current().statusBar(), Host::current().application(),
                                                statusMenuActions(self));
    m_statusMenu->makeItem();
    did(Step::statusItemMade);

    m_settingsActions = SettingsHooks(*this, defaults(), hostClock(), Host::current().screens()).actions();
    did(Step::settingsHooksInstalled);

    Host::current().notificationCenter().observe(kOpenSettings, this, [this] { openSettings(); });
    did(Step::settingsRequestsObserved);

    // A modal offer: what follows runs once the user has answered.
    MoveToApplications::offerIfNeeded();
    did(Step::moveToApplicationsOffered);

    if (!Settings::onboardingDone.read(defaults(), false)) {
        Onboarding::show(Host::current().application(), m_settingsActions);
        did(Step::onboardingShown);
    }

    // While locked the scan controller asks at the unlock instead.
    if (!Unlocker::isScreenLocked(Host::current().screenLock())) {
        UnlockPassword::askForAccessIfNeeded();
        did(Step::passwordAccessAsked);
    }

    m_statusMenu->build();
    did(Step::statusMenuBuilt);

    // Tried once per settings domain: a refusal is dropped, and the flag is
    // set anyway so it is never asked again.
    if (!Settings::loginItemConfigured.read(defaults(), false)) {
        Host::current().loginItems().registerMainApp();
        Settings::loginItemConfigured.write(defaults(), true);
        did(Step::loginItemRegistered);
    }
}

void AppDelegate::placeIslands() {
    const QList<ScreenInfo> chosen = IslandScreens::chosen(Host::current().screens().all(), defaults());
    if (m_panel) m_panel->followBuiltInDisplay(chosen.isEmpty() ? std::nullopt : std::optional(chosen.front()));
    for (const auto& mirror : m_mirrors) mirror->orderOut();
    std::vector<std::unique_ptr<IslandPanel>> mirrors;
    for (qsizetype i = 1; i < chosen.size(); ++i)
        mirrors.push_back(std::make_unique<IslandPanel>(m_model, chosen[i], panelServices()));
    m_mirrors = std::move(mirrors);
}

void AppDelegate::showLevel(const LevelHUD& level) {
    // Each press keeps the card up until 1.3 s after the last one.
    m_model.setLevel(level);
    m_levelHide.cancel();
    m_levelHide = hostClock().after(kLevelShownFor, [self = QPointer(this)] {
        if (self) self->m_model.setLevel(std::nullopt);
    });
}

void AppDelegate::startHangWatchdog() {
    m_watchdog = m_makeWatchdog ? m_makeWatchdog() : nullptr;
    if (m_watchdog) m_watchdog->start();
}

void AppDelegate::menuWillOpen() {
    if (m_statusMenu) m_statusMenu->menuWillOpen();
}

StatusItem* AppDelegate::statusItem() const { return m_statusMenu ? m_statusMenu->item() : nullptr; }

void AppDelegate::showAlert(const QString& message, const QString& informative) {
    Host::current().application().activate();
    Host::current().alerts().run(Alert{message, informative, {}, false, {}, {}});
}

void AppDelegate::scan() {
    hostClock().onMain([self = QPointer(this)] {
        if (self && self->m_controller) self->m_controller->startScan(false);
    });
}

void AppDelegate::setUp() {
    hostClock().onMain([self = QPointer(this)] {
        if (self && self->m_controller) self->m_controller->startEnrollment();
    });
}

void AppDelegate::deleteFace() {
    if (!m_controller) return;
    Host& host = Host::current();
    FaceStore::remove(host.keychain(), host.localDirectory(), host.notificationCenter());
    m_controller->setFailures(0);
}

void AppDelegate::openSettings() { SettingsWindow::show(Host::current().application(), m_model, m_settingsActions); }

void AppDelegate::showBattery() {
    hostClock().onMain([self = QPointer(this)] {
        if (!self) return;
        const auto answer = [self](bool found) {
            if (!found && self)
                self->showAlert(
                    QStringLiteral("No headphone battery to show"),
                    QStringLiteral(
                        "macOS only reports these while the headphones are connected. Connect them and try again."));
        };
        if (self->m_battery)
            self->m_battery->showNow(answer);
        else
            answer(false);
    });
}

UnlockPasswordDialogs& AppDelegate::unlockDialogs() {
    if (!m_unlockDialogs) {
        Host& host = Host::current();
        m_unlockDialogs =
            std::make_unique<UnlockPasswordDialogs>(host.alerts(), host.application(), host.accessibility(),
                                                    host.keychain(), host.localDirectory(), host.defaults());
    }
    return *m_unlockDialogs;
}

void AppDelegate::checkUnlockSetup() { unlockDialogs().checkUnlockSetup(); }

void AppDelegate::setUnlockPassword() { unlockDialogs().setUnlockPassword(); }

void AppDelegate::forgetUnlockPassword() { unlockDialogs().forgetUnlockPassword(); }

void AppDelegate::showBrowserSetup() {
    const QString name = m_browsers->blockedName().value_or(QStringLiteral("Chrome"));
    const QString path =
        name == QLatin1String("Safari")
            ? QStringLiteral(
                  "Safari → Settings → Advanced → tick \"Show features for web developers\", then Develop → "
                  "Allow JavaScript from Apple Events")
            : QStringLiteral("View → Developer → Allow JavaScript from Apple Events");
    showAlert(QStringLiteral("Let Halvane see YouTube in ") + name,
              name +
                  QStringLiteral(" is blocking Halvane from reading the page, so the notch can show the video's title "
                                 "and picture but not the lyrics, time or controls.\n\n") +
                  QStringLiteral("In ") + name + QStringLiteral(", go to ") + path +
                  QStringLiteral(" and turn it on. ") + QStringLiteral("If you use more than one ") + name +
                  QStringLiteral(" profile, do it in each."));
}
