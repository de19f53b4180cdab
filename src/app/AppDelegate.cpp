#include "app/AppDelegate.h"

#include "app/HangWatchdog.h"
#include "base/SettingsKeys.h"

#include "calendar/CalendarController.h"
#include "face/FaceStore.h"
#include "face/ScanController.h"
#include "face/UnlockPassword.h"
#include "face/Unlocker.h"
#include "island/IslandPanel.h"
#include "island/IslandScreens.h"
#include "model/NotchGeometry.h"
#include "lockscreen/ArtworkWallpaper.h"
#include "media/ActivePlayer.h"
#include "lockscreen/CoverFlip.h"
#include "media/BrowserSource.h"
#include "media/MediaController.h"
#include "media/MusicVolume.h"
#include "media/SpotifyLikes.h"
#include "platform/Accessibility.h"
#include "platform/Alerts.h"
#include "platform/Host.h"
#include "platform/Keychain.h"
#include "platform/LoginItems.h"
#include "platform/NotificationCenter.h"
#include "platform/Screens.h"
#include "platform/StatusBar.h"
#include "platform/UrlEvents.h"
#include "platform/UserDefaults.h"
#include "settings/MoveToApplications.h"
#include "settings/Onboarding.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsWindow.h"
#include "widgets/BatteryController.h"
#include "widgets/Caffeinate.h"
#include "widgets/ClipboardController.h"
#include "widgets/DropWindow.h"
#include "widgets/MediaKeyTap.h"
#include "widgets/NotificationController.h"
#include "widgets/NotificationStore.h"
#include "widgets/PowerController.h"
#include "widgets/PowerSource.h"
#include "widgets/ShelfStore.h"
#include "widgets/TimerController.h"
#include "widgets/WidgetCards.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <algorithm>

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
      m_model(hostClock(), defaults(), IslandModel::Role::live, {Unlocker::isScreenLocked(Host::current().screenLock()), ShelfStore::load(defaults())}),
      m_browsers(std::make_unique<BrowserSource>(Host::current().runningApplications())),
      m_player(std::make_unique<ActivePlayer>(hostClock(), Host::current().runningApplications(), *m_browsers)),
      m_volume(std::make_unique<MusicVolume>(hostClock(), *m_player)),
      m_wallpaper(std::make_shared<ArtworkWallpaper>(Host::current().defaults(), Host::current().screenLock())),
      m_covers(std::make_unique<CoverFlip>(Host::current().clock(), Host::current().defaults())),
      m_modelSettings(m_model, defaults(), Host::current().screens()),
      m_makeWatchdog([]() -> std::unique_ptr<HangWatchdog> {
          // On a virtual clock a quiet main thread is no hang: no watchdog there.
          if (Host::current().clock().isVirtual()) return nullptr;
          return std::make_unique<HangWatchdog>();
      }) {
    WidgetCards::registerCards(m_cards, Caffeinate::of(Host::current().powerAssertions(), Host::current().screenLock()));
}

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
    if (!Unlocker::isScreenLocked(Host::current().screenLock()) && !defaults().boolean(kWallpaperOnDesktop, false)) {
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
    if (!defaults().boolean(kWallpaperOnDesktop, false)) {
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

    // Only the main panel follows the lock state.
    m_panel = std::make_unique<IslandPanel>(m_model, *m_player, *m_volume, std::nullopt, *m_wallpaper, *m_covers, m_cards);
    did(Step::mainPanelMade);

    placeIslands();
    did(Step::islandsPlaced);

    m_calendar = std::make_unique<CalendarController>(m_model, Host::current().application(), hostClock());
    m_model.setCalendar(m_calendar.get());
    did(Step::calendarMade);

    m_notifications = std::make_unique<NotificationController>(m_model, defaults());
    did(Step::notificationsMade);
    if (NotificationStore::isEnabled(defaults())) {
        m_notifications->start();
        did(Step::notificationsStarted);
    }

    // The charging card's own setting decides whether it shows; following the
    // power sources always starts.
    m_power = std::make_unique<PowerController>(m_model);
    const auto reading = PowerSource::read();
    m_power->setLastPlugged(reading ? std::optional<bool>(reading->isPlugged) : std::nullopt);
    m_power->start();
    did(Step::powerStarted);

    m_timers = std::make_unique<TimerController>(m_model);
    m_model.setTimers(m_timers.get());
    did(Step::timersMade);

    m_clipboard = std::make_unique<ClipboardController>(m_model, defaults());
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

    m_battery = std::make_unique<BatteryController>(m_model, hostClock());
    did(Step::batteryMade);

    m_keys = std::make_unique<MediaKeyTap>(Host::current().accessibility(), [self](const LevelHUD& level) {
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

    makeStatusItem();
    did(Step::statusItemMade);

    installSettingsHooks();
    did(Step::settingsHooksInstalled);

    Host::current().notificationCenter().observe(
        kOpenSettings, this, [this] { SettingsWindow::show(Host::current().application(), m_model); });
    did(Step::settingsRequestsObserved);

    // A modal offer: what follows runs once the user has answered.
    MoveToApplications::offerIfNeeded();
    did(Step::moveToApplicationsOffered);

    if (!defaults().boolean(kOnboardingDone, false)) {
        Onboarding::show(Host::current().application());
        did(Step::onboardingShown);
    }

    // While locked the scan controller asks at the unlock instead.
    if (!Unlocker::isScreenLocked(Host::current().screenLock())) {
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
    for (qsizetype i = 1; i < chosen.size(); ++i)
        mirrors.push_back(std::make_unique<IslandPanel>(m_model, *m_player, *m_volume, chosen[i], *m_wallpaper,
                                                        *m_covers, m_cards));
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

namespace {

// The host exactly as written in the URL (QUrl lowers its case, and hosts
// are compared case-sensitively); none for a URL that does not parse or has
// no host.
std::optional<QString> hostOf(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const qsizetype start = text.indexOf(QStringLiteral("://"));
    if (start < 0) return std::nullopt;
    QString authority = text.mid(start + 3);
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0) authority.truncate(end);
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    if (!authority.startsWith(QLatin1Char('['))) {
        const qsizetype colon = authority.indexOf(QLatin1Char(':'));
        if (colon >= 0) authority.truncate(colon);
    }
    const QString host = QUrl::fromPercentEncoding(authority.toUtf8());
    // Only a host that QUrl read the same way is trusted.
    if (host.compare(url.host(), Qt::CaseInsensitive) != 0) return std::nullopt;
    return host;
}

}  // namespace

// Any page or program can open one of our URLs, so a scan or a face set-up
// started by a URL waits for the user to confirm it in an alert. The reply
// carries nothing, and nothing is logged for ignored URLs.
void AppDelegate::handleURL(const QString& text) {
    const auto host = hostOf(text);
    if (!host) return;
    if (*host == QLatin1String("scan")) {
        if (m_controller &&
            confirmLink(QStringLiteral("Scan your face now?"),
                        QStringLiteral("A link asked Halvane to start a face scan. Continue only if you opened it yourself."),
                        QStringLiteral("Scan")))
            scan();
    } else if (*host == QLatin1String("setup")) {
        if (m_controller &&
            confirmLink(QStringLiteral("Set up your face now?"),
                        QStringLiteral("A link asked Halvane to set up face unlock. Continue only if you opened it yourself."),
                        QStringLiteral("Set Up")))
            setUp();
    } else if (*host == QLatin1String("onboarding")) {
        Onboarding::show(Host::current().application());
    } else if (*host == QLatin1String("settings")) {
        SettingsWindow::show(Host::current().application(), m_model);
    } else if (*host == QLatin1String("spotify-callback")) {
        // The login checks what came back; it gets the URL whole.
        SpotifyLikes::shared().handleCallback(QUrl(text));
    }
}

void AppDelegate::startHangWatchdog() {
    m_watchdog = m_makeWatchdog ? m_makeWatchdog() : nullptr;
    if (m_watchdog) m_watchdog->start();
}

void AppDelegate::makeStatusItem() {
    m_statusItem = Host::current().statusBar().makeItem(StatusItem::kSquareLength);
    if (m_statusItem->hasButton()) m_statusItem->setImage(QStringLiteral("faceid"), QStringLiteral("Halvane"));
}

// Every hook holds the delegate weakly, so the table never keeps it alive;
// once it is gone, whatever needs it is skipped and the answering hooks say off.
void AppDelegate::installSettingsHooks() {
    const QPointer<AppDelegate> weak(this);
    SettingsActions hooks;

    hooks.setKeys = [weak](bool on) {
        defaults().set(QStringLiteral("mediaKeyHUD"), on);
        if (!weak || !weak->m_keys) return;
        if (on)
            weak->m_keys->start();
        else
            weak->m_keys->stop();
    };

    hooks.setCalendar = [weak](bool on, std::function<void(bool)> done) {
        auto answer = [done](bool granted) {
            if (done) done(granted);
        };
        auto run = [weak, on, answer] {
            if (on) {
                if (weak && weak->m_calendar)
                    weak->m_calendar->enable(answer);
                else
                    answer(false);
                return;
            }
            defaults().set(QStringLiteral("showCalendar"), false);
            if (weak && weak->m_calendar) weak->m_calendar->stop();
            answer(false);
        };
        auto* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            hostClock().onMain(run);
        else
            run();
    };

    hooks.setNotifications = [weak](bool on) {
        if (!weak || !weak->m_notifications) return false;
        if (on) return weak->m_notifications->enable();
        defaults().set(QStringLiteral("notificationsWidget"), false);
        weak->m_notifications->stop();
        return false;
    };

    hooks.setClipboard = [weak](bool on) {
        defaults().set(QStringLiteral("clipboardHistory"), on);
        if (!weak || !weak->m_clipboard) return;
        if (on)
            weak->m_clipboard->start();
        else
            weak->m_clipboard->stop();
    };

    // Once the delegate, and with it the wallpaper, is gone only the settings are written.
    hooks.setWallpaper = [weak, wallpaper = std::weak_ptr(m_wallpaper)](bool on) {
        const auto live = wallpaper.lock();
        if (!live) {
            Settings::artworkWallpaper.write(defaults(), on);
            return;
        }
        live->setEnabled(on);
        if (!on || !weak) return;
        const auto track = weak->m_model.nowPlaying();
        if (track && weak->m_model.isLocked())
            hostClock().onMain([wallpaper, track = *track] {
                if (const auto live = wallpaper.lock()) live->apply(track, true);
            });
    };

    hooks.setWallpaperOnDesktop = [weak, wallpaper = std::weak_ptr(m_wallpaper)](bool on) {
        const auto live = wallpaper.lock();
        if (!live) {
            Settings::artworkWallpaperDesktop.write(defaults(), on);
            return;
        }
        live->setOnDesktop(on);
        if (!on || !weak) return;
        const auto track = weak->m_model.nowPlaying();
        if (!track) return;
        // The lock state is the one when the task runs.
        hostClock().onMain([weak, wallpaper, track = *track] {
            const auto live = wallpaper.lock();
            if (weak && live) live->apply(track, weak->m_model.isLocked());
        });
    };

    hooks.setBackdrop = [](bool on) { defaults().set(QStringLiteral("lockScreenBackdrop"), on); };

    hooks.setCharging = [weak](bool on) {
        defaults().set(QStringLiteral("chargingIndicator"), on);
        if (!weak || !weak->m_power) return;
        if (on)
            weak->m_power->start();
        else
            weak->m_power->stop();
    };

    hooks.setIPhoneCamera = [weak](bool on) {
        defaults().set(QStringLiteral("useIPhoneCamera"), on);
        if (weak) weak->placeIslands();
    };

    hooks.setScreen = [weak](const ScreenInfo& screen, bool on) {
        IslandScreens::set(screen, on);
        if (weak) weak->placeIslands();
    };

    hooks.scanNow = [weak] {
        if (weak) weak->scan();
    };
    hooks.setUpFace = [weak] {
        if (weak) weak->setUp();
    };
    hooks.deleteFace = [weak] {
        if (weak) weak->deleteFace();
    };
    hooks.setUnlockPassword = [weak] {
        if (weak) weak->setUnlockPassword();
    };
    hooks.checkUnlockSetup = [weak] {
        if (weak) weak->checkUnlockSetup();
    };
    hooks.forgetUnlockPassword = [weak] {
        if (weak) weak->forgetUnlockPassword();
    };
    hooks.showBattery = [weak] {
        if (weak) weak->showBattery();
    };

    SettingsActions::shared() = std::move(hooks);
}

void AppDelegate::buildStatusMenu() {
    if (!m_statusItem) return;
    const QPointer<AppDelegate> weak(this);
    const auto send = [weak](void (AppDelegate::*action)()) -> std::function<void()> {
        return [weak, action] {
            if (weak) (weak.data()->*action)();
        };
    };
    const auto item = [](const QString& title, const QString& action, const QString& key, std::function<void()> handler) {
        StatusMenuItem made;
        made.title = title;
        made.action = action;
        made.keyEquivalent = key;
        made.handler = std::move(handler);
        return made;
    };

    std::vector<StatusMenuItem> menu;
    menu.push_back(item(QStringLiteral("Set up YouTube music…"), QStringLiteral("showBrowserSetup"), {},
                        send(&AppDelegate::showBrowserSetup)));
    menu.back().hidden = true;
    m_browserFix = 0;
    menu.push_back(item(QStringLiteral("Scan now"), QStringLiteral("scan"), {}, send(&AppDelegate::scan)));
    menu.push_back(item(QStringLiteral("Set up face…"), QStringLiteral("setUp"), {}, send(&AppDelegate::setUp)));
    menu.push_back(item(QStringLiteral("Headphone battery"), QStringLiteral("showBattery"), {},
                        send(&AppDelegate::showBattery)));
    menu.push_back(StatusMenuItem::separator());
    menu.push_back(item(QStringLiteral("Settings…"), QStringLiteral("openSettings"), QStringLiteral(","),
                        send(&AppDelegate::openSettings)));
    for (auto& entry : menu) entry.target = StatusMenuItem::Target::owner;
    // These two go to the application itself.
    menu.push_back(StatusMenuItem::separator());
    menu.push_back(item(QStringLiteral("Quit Halvane"), QStringLiteral("terminate:"), QStringLiteral("q"),
                        [] { Host::current().application().terminate(); }));

    m_statusItem->setMenu(std::move(menu), [weak] {
        if (weak) weak->menuWillOpen();
    });
}

void AppDelegate::menuWillOpen() {
    if (!m_statusItem || !m_browserFix) return;
    m_statusItem->setHidden(*m_browserFix, !m_browsers->blockedName().has_value());
}

void AppDelegate::showAlert(const QString& message, const QString& informative) {
    Host::current().application().activate();
    Host::current().alerts().run(Alert{message, informative, {}, false, {}, {}});
}

bool AppDelegate::confirmLink(const QString& message, const QString& informative, const QString& accept) {
    Host::current().application().activate();
    return Host::current().alerts().run(Alert{message, informative, {accept, QStringLiteral("Cancel")}, false, {}, {}}) == 0;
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

void AppDelegate::openSettings() { SettingsWindow::show(Host::current().application(), m_model); }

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

void AppDelegate::checkUnlockSetup() {
    Accessibility& accessibility = Host::current().accessibility();
    // The password itself is dropped at once.
    const bool readable =
        UnlockPassword::load(Host::current().keychain(), Host::current().localDirectory(), true).has_value();
    const QStringList lines{
        readable ? QStringLiteral("✓ Password readable from Keychain")
                 : QStringLiteral("✗ No password, or Keychain access denied"),
        accessibility.isTrusted() ? QStringLiteral("✓ Accessibility allowed") : QStringLiteral("✗ Accessibility not allowed"),
        accessibility.canPostEvents() ? QStringLiteral("✓ Can type on the lock screen")
                                      : QStringLiteral("✗ Keystroke permission missing"),
        defaults().boolean(QStringLiteral("faceUnlockEnabled"), false) ? QStringLiteral("✓ Unlock with Face is on")
                                                                       : QStringLiteral("– Unlock with Face is off"),
    };
    QString informative = lines.join(QLatin1Char('\n'));
    // Switched off is a choice, not something missing.
    const bool ready = std::none_of(lines.begin(), lines.end(),
                                    [](const QString& line) { return line.startsWith(QStringLiteral("✗")); });
    if (!ready)
        informative += QStringLiteral(
            "\n\nIn System Settings → Privacy & Security → Accessibility, turn Halvane on. After a rebuild, remove it "
            "with − and add it again, then run this check once more.");
    showAlert(ready ? QStringLiteral("Face unlock is ready") : QStringLiteral("Face unlock isn't ready yet"), informative);
}

// The password is read from a masked field, which is emptied as it is read;
// it lives only in a Secret (wiped when dropped), is checked against the
// account and goes nowhere but the keychain. It is never logged or shown.
void AppDelegate::setUnlockPassword() {
    Host::current().application().activate();
    SecureField field(QStringLiteral("Mac login password"), QSizeF(260, 24));
    const Alert alert{
        QStringLiteral("Set unlock password"),
        QStringLiteral("Enter your Mac login password. It's checked against your account, saved in your Keychain, and "
                       "typed into the lock screen only when your face matches. A good face match alone will then "
                       "unlock this Mac — use Forget unlock password to turn that off."),
        {QStringLiteral("Save"), QStringLiteral("Cancel")},
        true,
        {},
        {}};
    const int answer = Host::current().alerts().run(alert, &field);
    Secret password = field.take();
    if (answer != 0) return;

    if (!UnlockPassword::isCorrect(Host::current().localDirectory(), password)) {
        password.wipe();
        showAlert(QStringLiteral("That isn't your Mac login password"), QStringLiteral("Nothing was saved."));
        return;
    }
    const bool saved = UnlockPassword::save(Host::current().keychain(), Host::current().localDirectory(), password,
                                            UnlockPassword::signatureAccess());
    password.wipe();
    if (!saved) {
        showAlert(QStringLiteral("Couldn't save to the Keychain"), QStringLiteral("Nothing was saved."));
        return;
    }
    defaults().set(QStringLiteral("faceUnlockEnabled"), true);
    Accessibility& accessibility = Host::current().accessibility();
    accessibility.requestTrust();
    accessibility.requestPostEvents();
    checkUnlockSetup();
}

void AppDelegate::forgetUnlockPassword() {
    // Whatever the keychain answers, the password is gone afterwards.
    Host::current().keychain().remove(UnlockPassword::baseQuery(Host::current().localDirectory()));
    defaults().set(QStringLiteral("faceUnlockEnabled"), false);
    showAlert(QStringLiteral("Unlock password deleted"),
              QStringLiteral("It's removed from your Keychain. Face scans go back to asking for Touch ID."));
}

void AppDelegate::showBrowserSetup() {
    const QString name = m_browsers->blockedName().value_or(QStringLiteral("Chrome"));
    const QString path =
        name == QLatin1String("Safari")
            ? QStringLiteral("Safari → Settings → Advanced → tick \"Show features for web developers\", then Develop → "
                             "Allow JavaScript from Apple Events")
            : QStringLiteral("View → Developer → Allow JavaScript from Apple Events");
    showAlert(QStringLiteral("Let Halvane see YouTube in ") + name,
              name +
                  QStringLiteral(" is blocking Halvane from reading the page, so the notch can show the video's title "
                                 "and picture but not the lyrics, time or controls.\n\n") +
                  QStringLiteral("In ") + name + QStringLiteral(", go to ") + path + QStringLiteral(" and turn it on. ") +
                  QStringLiteral("If you use more than one ") + name + QStringLiteral(" profile, do it in each."));
}
