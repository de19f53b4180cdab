/*
 * Wires the program together in stages. The constructor builds the model and the subsystem doors,
 * the will-finish call installs the URL handler, and the did-finish call restores the wallpaper
 * and then hands launchIsland to the main thread, where panels, playback, menu and onboarding
 * follow step by step. URLs given to openWhenLaunched wait in a list until that sequence ends, and
 * then take the same path as URLs from the system. Callbacks that may fire after the delegate is
 * gone hold it through a QPointer and then do nothing.
 */
#include "app/AppDelegate.h"

#include "app/DoorServices.h"
#include "app/HangWatchdog.h"
#include "app/ProgramWatchdog.h"
#include "app/Reachability.h"
#include "app/SettingsHooks.h"
#include "app/StatusMenu.h"
#include "app/UrlScheme.h"
#include "app/joins/LockScreenArtworkView.h"
#include "app/joins/LockScreenPlayer.h"
#include "app/joins/LockScreenWordsView.h"
#include "app/joins/MediaLyrics.h"
#include "base/ScanLog.h"
#include "base/WebEndpoints.h"
#include "calendar/CalendarSubsystem.h"
#include "face/FaceSubsystem.h"
#include "face/Unlocker.h"
#include "island/IslandScreens.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "lyrics/LyricsSubsystem.h"
#include "media/MediaController.h"
#include "media/MediaSubsystem.h"
#include "platform/Alerts.h"
#include "platform/Host.h"
#include "platform/NotificationCenter.h"
#include "platform/StatusBar.h"
#include "platform/UrlEvents.h"
#include "platform/UserDefaults.h"
#include "platform/screens/Screens.h"
#include "platform/workspace/ApplicationBundle.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsSubsystem.h"
#include "settings/onboarding/FullDiskAccessGuide.h"
#include "settings/onboarding/MoveToApplications.h"
#include "widgets/WidgetsSubsystem.h"
#include "widgets/shelf/DropWindow.h"
#include "widgets/shelf/ShelfStore.h"

#include <QPointer>
#include <QUrl>

#include <utility>

namespace {

// The status menu's actions; they hold the delegate weakly, as the menu
// outlives it in the status bar.
StatusMenu::Actions statusMenuActions(const QPointer<AppDelegate>& weak) {
    // Turns a member function into a callback that tests the weak pointer at each call, so a menu
    // item chosen after the delegate is gone has no effect.
    const auto send = [weak](void (AppDelegate::*action)()) -> std::function<void()> {
        return [weak, action] {
            if (weak) (weak.data()->*action)();
        };
    };
    // The values are matched to the fields of Actions by position, so their order matters. The
    // last is a question, not an action, and answers false once the delegate is gone.
    return {
        send(&AppDelegate::showBrowserSetup),
        send(&AppDelegate::scan),
        send(&AppDelegate::setUp),
        send(&AppDelegate::showBattery),
        send(&AppDelegate::openSettings),
        [weak] { return weak && weak->media().blockedBrowser().has_value(); },
    };
}
}  // namespace

// Members are built in the order the header declares them, whatever the order here. The model and
// the web endpoints must precede the doors that take them, and the media door must precede the
// lock screen, whose services are drawn from it.
AppDelegate::AppDelegate(Host& host, QObject* parent)
    : QObject(parent),
      m_host(host),
      m_model(host.clock(), host.defaults(), IslandModel::Role::live,
              {Unlocker::isScreenLocked(host.screenLock()), ShelfStore::load(host.defaults())}),
      m_webEndpoints(std::make_unique<WebEndpoints>(host.defaults(), ScanLog::write)),
      m_media(std::make_unique<MediaSubsystem>(m_model, DoorServices::media(host, *m_webEndpoints))),
      m_lyrics(std::make_unique<LyricsSubsystem>(m_model, DoorServices::lyrics(host, *m_webEndpoints))),
      m_calendar(std::make_unique<CalendarSubsystem>(m_model, DoorServices::calendar(host))),
      m_widgets(std::make_unique<WidgetsSubsystem>(m_model, DoorServices::widgets(host))),
      m_face(std::make_unique<FaceSubsystem>(m_model, DoorServices::face(host))),
      m_modelSettings(m_model, host.defaults(), host.screens(), host.cameraHost()),
      m_lockScreen(std::make_unique<LockScreenSubsystem>(m_model, DoorServices::lockScreen(host, *m_media))),
      m_makeWatchdog([this, &host] {
          // Runs when launch asks for the watchdog, not here. The inner callback looks the media
          // controller up at each call, because there may be none yet, and then skips the pacing.
          return ProgramWatchdog::make(host, m_media->player(), [self = QPointer(this)] {
              if (MediaController* media = self ? self->m_media->controller() : nullptr) media->pace();
          });
      }) {
    // Each door adds its painters to the one set that the settings door and the island panels are
    // given.
    m_widgets->registerCards(m_cards);
    m_face->registerCards(m_cards);
    m_calendar->registerCards(m_cards);
    m_media->registerCards(m_cards);
    m_lyrics->registerCards(m_cards);
    m_lockScreenArtwork =
        std::make_unique<LockScreenArtworkView>(m_media->artworkImages(), m_media->covers(), host.clock());
    m_lockScreenWords = std::make_unique<LockScreenWordsView>(m_lyrics->lyricClock());
    m_lockScreen->setViews(*m_lockScreenArtwork, *m_lockScreenWords);
    m_settings = std::make_unique<SettingsSubsystem>(
        m_settingsActions, DoorServices::settings(host),
        SettingsSubsystem::Reads{m_model, m_cards, *m_media, *m_lockScreen,
                                 [&images = m_media->artworkImages(), &clock = host.clock()](CoverFlip& flip) {
                                     // Each call makes a separate view with the caller's own flip
                                     // over the shared image cache. The cache and the clock are
                                     // held by reference, so both must outlive the settings door.
                                     return std::make_unique<LockScreenArtworkView>(images, flip, clock);
                                 }});
}

AppDelegate::~AppDelegate() {
    // Unregisters only if this delegate is still the registered one, so a successor's registration
    // is left alone. isInstalled comes first, as current() is asked only when there is a host.
    if (Host::isInstalled() && &Host::current() == &m_host && m_host.application().delegate() == this)
        m_host.application().setDelegate(nullptr);
}

void AppDelegate::applicationWillFinishLaunching() {
    const QPointer<AppDelegate> weak(this);
    UrlScheme::Actions actions;
    // Asked afresh each time, so the answer follows whether the face door has a scan controller at
    // that moment.
    actions.canScan = [weak] { return weak && weak->m_face->scanController(); };
    actions.scan = [weak] {
        if (weak) weak->scan();
    };
    actions.setUp = [weak] {
        if (weak) weak->setUp();
    };
    actions.showOnboarding = [weak] {
        if (weak) weak->m_settings->showOnboarding();
    };
    actions.showSettings = [weak] {
        if (weak) weak->openSettings();
    };
    actions.spotifyCallback = [weak](const QUrl& url) {
        if (weak) weak->m_media->handleSpotifyCallback(url);
    };
    // Made before the handler below is set, since handleURL drops a URL while there is no scheme
    // to take it.
    m_urlScheme = std::make_unique<UrlScheme>(m_host.alerts(), m_host.application(), std::move(actions));
    // Registered before launching finishes, so a URL that started the program is not missed.
    m_host.urlEvents().setHandler([weak](const QString& url) {
        if (weak) weak->handleURL(url);
    });
}

void AppDelegate::handleURL(const QString& url) {
    if (m_urlScheme) m_urlScheme->handle(url);
}

void AppDelegate::openWhenLaunched(const QStringList& urls) {
    // The list keeps the order of arrival over several calls, and nothing is handled until launch
    // sets the flag.
    if (!m_launchFinished) return m_launchURLs.append(urls);
    for (const QString& url : urls) handleURL(url);
}

void AppDelegate::applicationDidFinishLaunching() {
    // Comes before the island is launched, so a wallpaper left from an earlier run is dealt with
    // before the new run can apply one.
    m_lockScreen->restoreWallpaperAtLaunch(m_launch);
    m_host.clock().onMain([self = QPointer(this)] {
        if (self) self->launchIsland();
    });
}

// Nothing else is undone.
void AppDelegate::applicationWillTerminate() { m_lockScreen->restoreWallpaperAtQuit(m_launch); }

void AppDelegate::launchIsland() {
    // A second call would make the panels and connections again, so only the first gets through.
    if (m_launched) return;
    m_launched = true;
    const QPointer<AppDelegate> self(this);
    Host& host = m_host;

    // Started first so that a hang in the rest of launch is covered. HangWatchdog looks after 2 s
    // and counts the launch's work from that look, so a launch that never comes back is found
    // silent at about 12.1 s.
    startHangWatchdog();
    did(Step::hangWatchdogStarted);

    m_face->queueKeychainWork(m_launch);

    // Only made here; it is started by the media door's join below, which borrows this pointer.
    m_reachability = std::make_unique<Reachability>(host.networkPath(), host.clock());

    // Only the main panel follows the lock state.
    m_panel = std::make_unique<IslandPanel>(m_model, std::nullopt, DoorServices::panel(m_host, m_cards));
    // Attaching and connecting come before the first placeIslands, so the lock screen hears of
    // that placement too.
    m_lockScreen->attach(m_panel->window(), LockScreenPlayer::of(m_media->player(), m_media->modes()));
    connect(m_panel.get(), &IslandPanel::followed, this,
            [this](const std::optional<ScreenInfo>& screen) { m_lockScreen->placed(screen); });
    did(Step::mainPanelMade);

    placeIslands();
    did(Step::islandsPlaced);

    m_calendar->launch(m_launch);
    m_widgets->launch(m_launch);
    if (DropWindow* drop = m_widgets->dropWindow()) {
        // Its strip lies over the island's top: a wheel turned there is the island's.
        drop->setWindowsBelow([this] {
            // Built anew at each call because placeIslands replaces the mirrors; a stored list
            // would point at destroyed windows.
            QList<QWidget*> islands{&m_panel->window()};
            for (const auto& mirror : m_mirrors) islands.append(&mirror->window());
            return islands;
        });
    }

    // Connected after the first placement; each later change places all the islands again.
    connect(&host.screens(), &Screens::changed, this, [this] { placeIslands(); });
    did(Step::screensObserved);

    m_face->launch(m_launch);

    // Playback and the lyrics are siblings that know nothing of each other:
    // MediaLyrics joins them here, as the wallpaper joins the covers.
    m_media->launch(
        MediaSubsystem::Joins{[reachability = m_reachability.get()](std::function<void()> onReturn) {
                                  // The callback is set before the start, so a return of the
                                  // network right after it is not lost.
                                  reachability->setOnReturn(std::move(onReturn));
                                  reachability->start();
                              },
                              [this] { return std::make_unique<MediaLyrics>(m_lyrics->makeController()); },
                              [wallpaper = m_lockScreen->wallpaper()](const NowPlaying& track, bool locked) {
                                  wallpaper->apply(track, locked);
                              }},
        m_launch);
    m_widgets->launchDevices(m_launch);

    m_statusMenu = std::make_unique<StatusMenu>(host.statusBar(), host.application(), statusMenuActions(self));
    // The item appears now, but its menu is built only near the end of launch, after the offer to
    // move has been answered.
    m_statusMenu->makeItem();
    did(Step::statusItemMade);

    // Filled before onboarding can show, as its switches work through these hooks.
    m_settingsActions = SettingsHooks(*this, host.defaults(), host.clock(), host.screens()).actions();
    did(Step::settingsHooksInstalled);

    host.notificationCenter().observe(FullDiskAccessGuide::openBrimvaleSettings, this, [this] { openSettings(); });
    did(Step::settingsRequestsObserved);

    // A modal offer: what follows runs once the user has answered.
    const bool moved = MoveToApplications::offerIfNeeded(
        {host.defaults(), host.alerts(), host.application(), host.applicationBundle()});
    did(Step::moveToApplicationsOffered);
    // The copy in the Applications folder takes over once this one has ended.
    if (moved) return;

    // A copy that has been moved never gets here: it shows no onboarding, builds no menu,
    // registers no login item, and leaves its waiting URLs unhandled.
    m_settings->showOnboardingIfNotDone(m_launch);

    m_face->askForPasswordAccess(m_launch);

    m_statusMenu->build();
    did(Step::statusMenuBuilt);

    m_settings->registerLoginItemOnce(m_launch);

    // Set before the loop, so URLs that arrive while it runs are handled directly and not added to
    // a list nobody reads again. The exchange empties the list first.
    m_launchFinished = true;
    // A link that started the program asks for what it would ask of a running copy.
    for (const QString& url : std::exchange(m_launchURLs, {})) handleURL(url);
}

void AppDelegate::placeIslands() {
    // The first chosen screen goes to the main panel and the rest get mirrors: with A, B and C
    // chosen, the panel follows A and mirrors are made for B and C. With none chosen the panel is
    // given no screen and no mirrors remain.
    const QList<ScreenInfo> chosen = IslandScreens::chosen(m_host.screens().all(), m_host.defaults());
    if (m_panel) m_panel->followBuiltInDisplay(chosen.isEmpty() ? std::nullopt : std::optional(chosen.front()));
    // The old mirrors are hidden before new ones are made, so two do not show on one display. They
    // are destroyed when the list is replaced below.
    for (const auto& mirror : m_mirrors) mirror->orderOut();
    std::vector<std::unique_ptr<IslandPanel>> mirrors;
    for (qsizetype i = 1; i < chosen.size(); ++i)
        mirrors.push_back(std::make_unique<IslandPanel>(m_model, chosen[i], DoorServices::panel(m_host, m_cards)));
    m_mirrors = std::move(mirrors);
}

void AppDelegate::startHangWatchdog() {
    // Both an empty factory and one that returns null mean running without a watchdog.
    m_watchdog = m_makeWatchdog ? m_makeWatchdog() : nullptr;
    if (m_watchdog) m_watchdog->start();
}

void AppDelegate::menuWillOpen() {
    // Launch may not have made the menu yet.
    if (m_statusMenu) m_statusMenu->menuWillOpen();
}

StatusItem* AppDelegate::statusItem() const { return m_statusMenu ? m_statusMenu->item() : nullptr; }

void AppDelegate::showAlert(const QString& message, const QString& informative) {
    // Brought to the front first, so the alert does not open behind another program's windows.
    m_host.application().activate();
    m_host.alerts().run(Alert{message, informative, {}, false, {}, {}});
}

void AppDelegate::scan() { m_face->scan(); }

void AppDelegate::setUp() { m_face->setUp(); }

void AppDelegate::openSettings() { m_settings->showSettings(); }

void AppDelegate::showBattery() {
    m_host.clock().onMain([self = QPointer(this)] {
        if (!self) return;
        // The answer may come later, so the callback keeps its own weak pointer and tests it
        // again. When a battery is found there is nothing more to do here.
        self->m_widgets->showBattery([self](bool found) {
            if (!found && self)
                self->showAlert(
                    QStringLiteral("No headphone battery to show"),
                    QStringLiteral(
                        "macOS only reports these while the headphones are connected. Connect them and try again."));
        });
    });
}

void AppDelegate::showBrowserSetup() {
    const auto [message, informative] = m_media->browserSetupAdvice();
    showAlert(message, informative);
}
