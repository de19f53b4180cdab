#include "app/AppDelegate.h"

#include "app/HangWatchdog.h"

#include "calendar/CalendarController.h"
#include "face/FaceStore.h"
#include "face/ScanController.h"
#include "face/UnlockPassword.h"
#include "face/Unlocker.h"
#include "island/IslandPanel.h"
#include "island/IslandScreens.h"
#include "island/NotchGeometry.h"
#include "lockscreen/ArtworkWallpaper.h"
#include "media/MediaController.h"
#include "platform/Accessibility.h"
#include "platform/Host.h"
#include "platform/LoginItems.h"
#include "platform/NotificationCenter.h"
#include "platform/Screens.h"
#include "platform/UrlEvents.h"
#include "platform/UserDefaults.h"
#include "settings/MoveToApplications.h"
#include "settings/Onboarding.h"
#include "settings/SettingsWindow.h"
#include "widgets/BatteryController.h"
#include "widgets/ClipboardController.h"
#include "widgets/DropWindow.h"
#include "widgets/MediaKeyTap.h"
#include "widgets/NotificationController.h"
#include "widgets/NotificationStore.h"
#include "widgets/PowerController.h"
#include "widgets/PowerReading.h"
#include "widgets/TimerController.h"

#include <QMetaEnum>
#include <QPointer>

namespace {
const QString kWallpaperOnDesktop = QStringLiteral("artworkWallpaperDesktop");
const QString kOnboardingDone = QStringLiteral("onboardingDone");
const QString kLoginItemConfigured = QStringLiteral("loginItemConfigured");
const QString kOpenSettings = QStringLiteral("openBrimvaleSettings");

constexpr double kLevelShownFor = 1.3;
constexpr double kKeyRetryEvery = 3.0;

UserDefaults& defaults() { return Host::current().defaults(); }
Clock& hostClock() { return Host::current().clock(); }
}  // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent),
      m_model(IslandModel::Role::live),
      m_makeWatchdog([] { return std::make_unique<HangWatchdog>(); }) {}

AppDelegate::~AppDelegate() {
    m_levelHide.cancel();
    m_keyRetry.cancel();
    if (Host::isInstalled() && Host::current().application().delegate() == this)
        Host::current().application().setDelegate(nullptr);
}

QString AppDelegate::name(Step step) {
    return QString::fromLatin1(QMetaEnum::fromType<Step>().valueToKey(int(step)));
}

void AppDelegate::applicationWillFinishLaunching() {
    // Registered before launching finishes, so a URL that started the program is not missed.
    Host::current().urlEvents().setHandler([self = QPointer(this)](const QString& url) {
        if (self) self->handleURL(url);
    });
}

void AppDelegate::applicationDidFinishLaunching() {
    if (!Unlocker::isScreenLocked() && !defaults().boolean(kWallpaperOnDesktop, false)) {
        ArtworkWallpaper::restore();
        did(Step::wallpaperRestored);
    }
    hostClock().onMain([self = QPointer(this)] {
        if (self) self->launchIsland();
    });
}

void AppDelegate::applicationWillTerminate() {
    // No lock test here: the user's picture goes back even while locked.
    // Nothing else is undone.
    if (!defaults().boolean(kWallpaperOnDesktop, false)) {
        ArtworkWallpaper::restore();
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

    // Only the main panel follows the lock state.
    m_panel = std::make_unique<IslandPanel>(m_model, std::nullopt);
    did(Step::mainPanelMade);

    placeIslands();
    did(Step::islandsPlaced);

    m_calendar = std::make_unique<CalendarController>(m_model);
    m_model.setCalendar(m_calendar.get());
    did(Step::calendarMade);

    m_notifications = std::make_unique<NotificationController>(m_model);
    did(Step::notificationsMade);
    if (NotificationStore::isEnabled()) {
        m_notifications->start();
        did(Step::notificationsStarted);
    }

    // The charging card's own setting decides whether it shows; following the
    // power sources always starts.
    m_power = std::make_unique<PowerController>(m_model);
    const auto reading = PowerReading::read();
    m_power->setLastPlugged(reading ? std::optional<bool>(reading->isPlugged) : std::nullopt);
    m_power->start();
    did(Step::powerStarted);

    m_timers = std::make_unique<TimerController>(m_model);
    m_model.setTimers(m_timers.get());
    did(Step::timersMade);

    m_clipboard = std::make_unique<ClipboardController>(m_model);
    m_model.setClipboard(m_clipboard.get());
    did(Step::clipboardMade);

    const QList<ScreenInfo> screens = Host::current().screens().all();
    if (!screens.isEmpty()) {
        m_dropWindow = std::make_unique<DropWindow>(m_model, NotchGeometry::of(screens.front()));
        did(Step::dropWindowMade);
    }

    connect(&Host::current().screens(), &Screens::changed, this, [this] { placeIslands(); });
    did(Step::screensObserved);

    m_controller = std::make_unique<ScanController>(m_model);
    m_model.setScans(m_controller.get());
    did(Step::scanControllerMade);

    m_media = std::make_unique<MediaController>(m_model);
    did(Step::mediaMade);

    m_battery = std::make_unique<BatteryController>(m_model);
    did(Step::batteryMade);

    m_keys = std::make_unique<MediaKeyTap>([self](const LevelHUD& level) {
        if (self) self->showLevel(level);
    });
    did(Step::keyTapMade);
    if (MediaKeyTap::isEnabled()) {
        m_keys->start();
        did(Step::keyTapStarted);
    }

    // Accessibility may be granted while the program runs: the tap starts
    // then without a restart. While the setting is off the ticks do nothing
    // but keep coming, so switching it on later still gets the tap started.
    m_keyRetry = hostClock().every(kKeyRetryEvery, [self] {
        if (!self || !self->m_keys || !MediaKeyTap::isEnabled()) return;
        if (self->m_keys->isRunning()) {
            self->m_keyRetry.cancel();
            return;
        }
        if (Host::current().accessibility().isTrusted()) self->m_keys->start();
    });
    did(Step::keyRetryStarted);

    makeStatusItem();
    did(Step::statusItemMade);

    installSettingsHooks();
    did(Step::settingsHooksInstalled);

    Host::current().notificationCenter().observe(kOpenSettings, this, [this] { SettingsWindow::show(m_model); });
    did(Step::settingsRequestsObserved);

    // A modal offer: what follows runs once the user has answered.
    MoveToApplications::offerIfNeeded();
    did(Step::moveToApplicationsOffered);

    if (!defaults().boolean(kOnboardingDone, false)) {
        Onboarding::show();
        did(Step::onboardingShown);
    }

    // While locked the scan controller asks at the unlock instead.
    if (!Unlocker::isScreenLocked()) {
        UnlockPassword::askForAccessIfNeeded();
        did(Step::passwordAccessAsked);
    }

    buildStatusMenu();
    did(Step::statusMenuBuilt);

    // Tried once per settings domain: a refusal is dropped, and the flag is
    // set anyway so it is never asked again.
    if (!defaults().boolean(kLoginItemConfigured, false)) {
        Host::current().loginItems().registerMainApp();
        defaults().set(kLoginItemConfigured, true);
        did(Step::loginItemRegistered);
    }
}

void AppDelegate::placeIslands() {
    const QList<ScreenInfo> chosen = IslandScreens::chosen();
    if (m_panel) m_panel->followBuiltInDisplay(chosen.isEmpty() ? std::nullopt : std::optional(chosen.front()));
    for (const auto& mirror : m_mirrors) mirror->orderOut();
    std::vector<std::unique_ptr<IslandPanel>> mirrors;
    for (qsizetype i = 1; i < chosen.size(); ++i) mirrors.push_back(std::make_unique<IslandPanel>(m_model, chosen[i]));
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

// The scheme's hosts (scan, setup, onboarding, settings, spotify-callback)
// are dispatched with the status menu's actions, which they share.
void AppDelegate::handleURL(const QString&) {}

void AppDelegate::startHangWatchdog() {
    m_watchdog = m_makeWatchdog ? m_makeWatchdog() : nullptr;
    if (m_watchdog) m_watchdog->start();
}

// The status item, the settings hooks and the status menu come with the
// menu-bar and settings work; until then the hooks' table keeps its
// do-nothing members.
void AppDelegate::makeStatusItem() {}

void AppDelegate::installSettingsHooks() {}

void AppDelegate::buildStatusMenu() {}
