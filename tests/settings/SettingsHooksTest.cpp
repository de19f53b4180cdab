/*
 * Calls the table of hooks that AppDelegate fills for the settings window and checks what each
 * stores and which controller it moves. The hooks are tried in three states: before launch, when
 * they do nothing; after launch, when they reach their controllers; and from a copy of the table
 * once the delegate is destroyed, when those that need a controller fall silent. Several hooks put
 * their work in a task, so a test looks once before the clock runs its pending work and once
 * after. The evidence is the stored defaults, the controllers' state, the log lines and the alerts
 * shown.
 */
#include "app/AppDelegate.h"
#include "base/SettingsKeys.h"
#include "face/FaceSubsystem.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lockscreen/MusicBeat.h"
#include "media/MediaSubsystem.h"
#include "model/media/CoverFlip.h"
#include "platform/sim/SimCameraHost.h"
#include "widgets/WidgetsSubsystem.h"

#include "calendar/CalendarController.h"
#include "face/ScanController.h"
#include "island/IslandPanel.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/input/Accessibility.h"
#include "platform/screens/Screens.h"
#include "platform/session/Keychain.h"
#include "platform/session/LocalDirectory.h"
#include "platform/session/ScreenLock.h"
#include "settings/SettingsActions.h"
#include "support/TestHost.h"
#include "support/TestScreens.h"
#include "widgets/batteries/PowerController.h"
#include "widgets/clipboard/ClipboardController.h"
#include "widgets/notifications/NotificationController.h"
#include "widgets/notifications/NotificationStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The delegate must be set before launching finishes, since the application launches through it.
// Running the pending tasks then settles what the launch queued, and clearing the alerts leaves a
// test to count just its own.
void launch(TestHost& env, AppDelegate& delegate) {
    env.host().application().setDelegate(&delegate);
    env.host().application().finishLaunching();
    env.clock().runPending();
    env.host().alerts().clearShown();
}

// The hook answers through its callback, perhaps in a task, so the pending work is run before
// returning. An answer that hasn't come by then is nullopt, which a test can tell from an answer
// of false.
std::optional<bool> calendarAnswer(TestHost& env, const SettingsActions& hooks, bool on) {
    std::optional<bool> answer;
    hooks.setCalendar(on, [&](bool value) { answer = value; });
    env.clock().runPending();
    return answer;
}

ScreenInfo screen(quint32 id, const QString& name) { return TestScreens::plain(id, name); }

// Names come in the order of the delegate's mirrors. The display with the main panel is not among
// them, so an empty list means a single island.
QStringList mirrorNames(const AppDelegate& delegate) {
    QStringList names;
    for (const auto& mirror : delegate.mirrors()) names.append(mirror->mirrorScreen()->name);
    return names;
}

NowPlaying track(const QString& id) {
    NowPlaying playing;
    playing.trackID = id;
    playing.title = "Song";
    playing.isPlaying = true;
    // No file there: the cover never comes, and the run keeps its key.
    playing.artworkURL = QUrl::fromLocalFile("/nonexistent/brimvale-cover.png");
    return playing;
}

// The track whose cover the wallpaper last started to show, from its picture key.
std::optional<QString> startedFor(const ArtworkWallpaper& wallpaper) {
    // The key starts with the track id and a dash, so "spotify:track:1-…" gives "spotify:track:1".
    // Cutting at the first dash means the ids used in these tests must hold none.
    if (!wallpaper.lastTrackID()) return std::nullopt;
    return wallpaper.lastTrackID()->section(u'-', 0, 0);
}

// The component is anchored at the start of the line, so a message that merely mentions it further
// on is left out. It becomes part of a pattern, so plain text such as "keys: " is what to pass.
QStringList linesOf(const TestHost& env, const char* component) {
    return env.logMessages().filter(QRegularExpression(QStringLiteral("^") + component));
}

// The hooks that take and return nothing.
void callEveryAction(const SettingsActions& hooks) {
    hooks.logInToSpotify();
    hooks.logOutOfSpotify();
    hooks.restoreWallpaper();
    hooks.scanNow();
    hooks.setUpFace();
    hooks.deleteFace();
    hooks.setUnlockPassword();
    hooks.checkUnlockSetup();
    hooks.forgetUnlockPassword();
    hooks.showBattery();
}

}  // namespace

TEST(SettingsHooks, BeforeLaunchEveryHookIsInertAndTheAnsweringOnesSayOff) {
    TestHost env;
    AppDelegate delegate(env.host());
    const SettingsActions& hooks = delegate.settingsActions();
    std::optional<bool> calendar;
    hooks.setCalendar(true, [&](bool on) { calendar = on; });
    // The refusal comes within the call itself: no pending task has been run yet.
    EXPECT_EQ(calendar, false);
    EXPECT_FALSE(hooks.setNotifications(true));
    hooks.setKeys(false);
    hooks.setClipboard(true);
    hooks.setBackdrop(false);
    hooks.setCharging(false);
    hooks.setIPhoneCamera(true);
    hooks.setScreen(screen(1, "Built-in"), true);
    hooks.setWallpaper(false);
    hooks.setWallpaperOnDesktop(true);
    hooks.setRealBeat(true);
    hooks.setCoverStyle(CoverStyle::slide);
    callEveryAction(hooks);
    std::optional<bool> camera;
    hooks.askCameraAccess([&](bool granted) { camera = granted; });
    EXPECT_EQ(camera, false);
    // The asking hooks answer as if nothing had been asked, without a prompt.
    EXPECT_EQ(hooks.askAutomation(Player::spotify).kind, AutomationPermission::State::Kind::notAsked);
    EXPECT_EQ(hooks.askBrowsers().automation, std::nullopt);
    env.clock().runPending();
    // Looked at after the pending tasks have run, so a hook that had queued a write for later
    // would show up too. Before launch not even the settings are stored, unlike after the delegate
    // is gone.
    EXPECT_TRUE(env.defaults().keys().isEmpty()) << env.defaults().keys().join(", ").toStdString();
    EXPECT_TRUE(env.host().alerts().shown().isEmpty());
}

TEST(SettingsHooks, KeysStoreTheSettingAndStartOrStopTheTap) {
    TestHost env;
    // With taps refused but accessibility trusted, an attempt to start gets as far as creating the
    // tap and leaves a log line. That line is how the test sees a start.
    env.host().eventTaps().setRefusing(true);
    env.host().accessibility().setTrusted(true);
    AppDelegate delegate(env.host());
    launch(env, delegate);
    const SettingsActions& hooks = delegate.settingsActions();
    // The launch writes lines of its own for this component; taking the list from this position on
    // leaves those of the hooks.
    const auto before = linesOf(env, "keys: ").size();

    hooks.setKeys(false);
    // The stored value is an optional, so comparing with false also proves that the key was
    // written: an unset one would not be equal.
    EXPECT_EQ(env.defaults().boolValue(Settings::mediaKeyHUD.text()), false);
    EXPECT_EQ(linesOf(env, "keys: ").mid(before), QStringList{"keys: stopped"});

    // Switched off, the launch's retry timer leaves the tap alone.
    env.clock().advance(9);
    // A retry in those nine seconds would have failed on the refused tap and added a second line.
    EXPECT_EQ(linesOf(env, "keys: ").mid(before), QStringList{"keys: stopped"});

    // Switching on tries at once, with no clock run before the log is read.
    hooks.setKeys(true);
    EXPECT_EQ(env.defaults().boolValue(Settings::mediaKeyHUD.text()), true);
    EXPECT_EQ(linesOf(env, "keys: ").mid(before),
              (QStringList{"keys: stopped", "keys: couldn't create the event tap"}));
}

TEST(SettingsHooks, CalendarOnAsksForAccessAndOffStopsTheController) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    const SettingsActions& hooks = delegate.settingsActions();
    // The launch may bring the application forward too, so the count is compared with its value
    // from here.
    const int activations = env.host().application().activations();

    // This machine has no calendar store to grant access: the answer is a refusal.
    EXPECT_EQ(calendarAnswer(env, hooks, true), false);
    EXPECT_EQ(env.host().application().activations(), activations + 1) << "brought to the front to ask";
    EXPECT_EQ(linesOf(env, "calendar: "), QStringList{"calendar: access refused"});
    // The key is absent, not false: a refused switch-on writes nothing, whereas switching off
    // below does store false.
    EXPECT_FALSE(env.defaults().contains(Settings::showCalendar.text())) << "left as it was";

    // An event is planted so that an empty agenda afterwards can be put down to the controller
    // stopping.
    delegate.model().setAgenda({AgendaEvent{"e1", "Standup", {}, {}, false, std::nullopt, std::nullopt}});
    EXPECT_EQ(calendarAnswer(env, hooks, false), false);
    EXPECT_EQ(env.defaults().boolValue(Settings::showCalendar.text()), false);
    EXPECT_TRUE(delegate.model().agenda().isEmpty()) << "the controller stopped";
}

TEST(SettingsHooks, NotificationsOnAnswerWhetherTheStoreIsReadable) {
    TestHost env;
    // Stored before the delegate is made, so the launch finds the widget off and the poll seen
    // later is the hook's doing.
    env.defaults().set(Settings::notificationsWidget.text(), false);
    AppDelegate delegate(env.host());
    launch(env, delegate);
    const SettingsActions& hooks = delegate.settingsActions();
    NotificationController& notifications = *delegate.widgets().notifications();
    EXPECT_FALSE(notifications.isPolling());

    // The answer tells whether the store can be read, not whether the switch took: the setting is
    // stored and the poll runs even though it is false.
    EXPECT_FALSE(hooks.setNotifications(true)) << "no Full Disk Access: the store can't be read";
    EXPECT_EQ(env.defaults().boolValue(Settings::notificationsWidget.text()), true);
    EXPECT_TRUE(notifications.isPolling()) << "the poll runs anyway";
    EXPECT_EQ(linesOf(env, "notifications: "), QStringList{"notifications: store unreadable — needs Full Disk Access"});

    // Creates the folder and an empty file where the controller looks. Being able to open the file
    // is enough for the hook to answer true; it needs no content.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(notifications.store().path()).path()));
    QFile store(notifications.store().path());
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.close();
    EXPECT_TRUE(hooks.setNotifications(true));
    // Still the one line from before: a readable store adds none.
    EXPECT_EQ(linesOf(env, "notifications: ").size(), 1);

    delegate.model().setNotifications({IslandNotification{"1", "com.app", "App", "Hi", "", {}}});
    // Off answers false although the store is readable by now, and it empties the list planted in
    // the model.
    EXPECT_FALSE(hooks.setNotifications(false));
    EXPECT_EQ(env.defaults().boolValue(Settings::notificationsWidget.text()), false);
    EXPECT_FALSE(notifications.isPolling());
    EXPECT_TRUE(delegate.model().notifications().isEmpty());
}

TEST(SettingsHooks, ClipboardAndChargingStoreTheirSettingAndSwitchTheirController) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    const SettingsActions& hooks = delegate.settingsActions();
    ClipboardController& clipboard = *delegate.widgets().clipboard();
    PowerController& power = *delegate.widgets().power();
    EXPECT_FALSE(clipboard.isPolling()) << "clipboard history is off by default";
    EXPECT_TRUE(power.isFollowing()) << "launch follows the power sources whatever the setting";

    hooks.setClipboard(true);
    EXPECT_EQ(env.defaults().boolValue(Settings::clipboardHistory.text()), true);
    EXPECT_TRUE(clipboard.isPolling());
    // A clip is planted in the model, as no copy has been made here; switching off must clear it
    // along with stopping the poll.
    delegate.model().setClips({ClipItem{QUuid::createUuid(), "copied", {}}});
    hooks.setClipboard(false);
    EXPECT_EQ(env.defaults().boolValue(Settings::clipboardHistory.text()), false);
    EXPECT_FALSE(clipboard.isPolling());
    EXPECT_TRUE(delegate.model().clips().isEmpty());

    // A reading has to be there for the clearing below to show, whatever the power sources of the
    // test host report.
    delegate.model().setPower(PowerReading{0.5, true, true, 90});
    hooks.setCharging(false);
    EXPECT_EQ(env.defaults().boolValue(Settings::chargingIndicator.text()), false);
    EXPECT_FALSE(power.isFollowing());
    EXPECT_EQ(delegate.model().power(), std::nullopt) << "the charging card is cleared";
    // Following resumes from the hook alone, without another launch.
    hooks.setCharging(true);
    EXPECT_EQ(env.defaults().boolValue(Settings::chargingIndicator.text()), true);
    EXPECT_TRUE(power.isFollowing());
}

TEST(SettingsHooks, BackdropOnlyStoresTheSetting) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    const SettingsActions& hooks = delegate.settingsActions();
    // Taken after the launch, whose own keys would otherwise count as added.
    const QStringList keysBefore = env.defaults().keys();
    hooks.setBackdrop(false);
    EXPECT_EQ(env.defaults().boolValue(Settings::lockScreenBackdrop.text()), false);
    hooks.setBackdrop(true);
    EXPECT_EQ(env.defaults().boolValue(Settings::lockScreenBackdrop.text()), true);
    QStringList added = env.defaults().keys();
    for (const auto& key : keysBefore) added.removeAll(key);
    // Two writes, one new key: this hook leaves no other trace in the defaults.
    EXPECT_EQ(added, QStringList{Settings::lockScreenBackdrop.text()});
}

TEST(SettingsHooks, WallpaperAppliesTheCoverOnlyWhenOnLockedAndATrackIsKnown) {
    // An invalid QVariant means the key is unset, which counts as on. The cover is applied in the
    // rows where the switch is on, the screen locked and a track known, the first and the fourth.
    // An empty storedAfter says the key must still be missing: switching on what is already on
    // writes nothing, while the fourth row goes from a stored false to a stored true.
    const struct {
        const char* what;
        QVariant stored;  // the cover-wallpaper setting before
        bool on;
        bool locked;
        bool playing;
        std::optional<bool> storedAfter;
        bool applied;
    } cases[] = {
        {"already on (unset), locked, playing", {}, true, true, true, std::nullopt, true},
        {"already on, unlocked", {}, true, false, true, std::nullopt, false},
        {"already on, locked, nothing playing", {}, true, true, false, std::nullopt, false},
        {"switched on, locked, playing", false, true, true, true, true, true},
        {"switched off", true, false, true, true, false, false},
        {"off while off", false, false, true, true, false, false},
    };
    for (const auto& c : cases) {
        TestHost env;
        // Set before the delegate is made, so the launch already runs under the row's setting.
        if (c.stored.isValid()) env.defaults().set(Settings::artworkWallpaper.text(), c.stored);
        AppDelegate delegate(env.host());
        launch(env, delegate);
        const SettingsActions& hooks = delegate.settingsActions();
        ArtworkWallpaper& wallpaper = *delegate.lockScreen().wallpaper();
        wallpaper.setMusicOnLock(true);
        delegate.model().setIsLocked(c.locked);
        // Locking and then playing may already start a cover through the normal path, which is why
        // the wallpaper is made to forget it next.
        if (c.playing) delegate.model().setNowPlaying(track("spotify:track:1"));
        wallpaper.setEnabled(!wallpaper.isEnabled());  // forgets the last cover shown
        // The second flip brings the switch back to where it was, so the pair changes nothing but
        // the remembered cover.
        wallpaper.setEnabled(!wallpaper.isEnabled());
        // Puts the key back to the row's starting state, missing where the row says unset, so that
        // storedAfter speaks of the hook alone.
        if (c.stored.isValid())
            env.defaults().set(Settings::artworkWallpaper.text(), c.stored);
        else
            env.defaults().remove(Settings::artworkWallpaper.text());

        hooks.setWallpaper(c.on);
        // Without this look before the clock runs, a cover left from the set-up could pass for the
        // hook's work.
        EXPECT_EQ(startedFor(wallpaper), std::nullopt) << c.what << ": applied in a task, not at once";
        env.clock().runPending();

        EXPECT_EQ(env.defaults().boolValue(Settings::artworkWallpaper.text()), c.storedAfter) << c.what;
        EXPECT_EQ(startedFor(wallpaper), c.applied ? std::optional<QString>("spotify:track:1") : std::nullopt)
            << c.what;
        wallpaper.setMusicOnLock(false);
    }
}

TEST(SettingsHooks, WallpaperOnDesktopAppliesTheCoverWithTheLockStateWhenTheTaskRuns) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    const SettingsActions& hooks = delegate.settingsActions();
    ArtworkWallpaper& wallpaper = *delegate.lockScreen().wallpaper();
    // Music on the lock screen is out of play here, so a cover that starts is owed to the desktop
    // setting.
    wallpaper.setMusicOnLock(false);

    // Nothing playing: only the setting changes.
    hooks.setWallpaperOnDesktop(true);
    env.clock().runPending();
    EXPECT_EQ(env.defaults().boolValue(Settings::artworkWallpaperDesktop.text()), true);
    EXPECT_EQ(startedFor(wallpaper), std::nullopt);

    hooks.setWallpaperOnDesktop(false);
    EXPECT_EQ(env.defaults().boolValue(Settings::artworkWallpaperDesktop.text()), false);

    // Known before the switch goes on: the hook applies the cover of the current track and doesn't
    // wait for the next one.
    delegate.model().setNowPlaying(track("spotify:track:2"));
    hooks.setWallpaperOnDesktop(true);
    EXPECT_EQ(startedFor(wallpaper), std::nullopt) << "the cover is applied in a task";
    env.clock().runPending();
    // The model was not locked in this test, and the desktop setting alone is enough for the cover
    // to start.
    EXPECT_EQ(startedFor(wallpaper), "spotify:track:2") << "unlocked, the cover is kept on the desktop";

    // Switching off forgets the cover, and nothing is applied.
    hooks.setWallpaperOnDesktop(false);
    env.clock().runPending();
    EXPECT_EQ(startedFor(wallpaper), std::nullopt);
}

TEST(SettingsHooks, IPhoneCameraAndScreensPlaceTheIslandsAgain) {
    TestHost env;
    // Set before the delegate launches, so the panels are first placed with all three displays
    // present.
    env.host().screens().setScreens({screen(1, "Built-in"), screen(2, "Dell"), screen(3, "LG")});
    AppDelegate delegate(env.host());
    launch(env, delegate);
    const SettingsActions& hooks = delegate.settingsActions();
    EXPECT_TRUE(mirrorNames(delegate).isEmpty());

    // The choice changed behind the panels' back: the hook places them afresh.
    env.defaults().set(Settings::islandScreens.text(), QVariantList{"Built-in", "LG"});
    hooks.setIPhoneCamera(true);
    EXPECT_EQ(env.defaults().boolValue(Settings::useIPhoneCamera.text()), true);
    // Two displays are chosen but one mirror appears: the built-in one carries the main panel.
    // Placing is done within the hook, with no task to run.
    EXPECT_EQ(mirrorNames(delegate), QStringList{"LG"});

    hooks.setScreen(screen(2, "Dell"), true);
    QStringList chosen;
    const QVariantList stored = env.defaults().listValue(Settings::islandScreens.text()).value_or(QVariantList{});
    for (const auto& name : stored) chosen.append(name.toString());
    // Sorted because the order in which the choices are stored is not part of what is checked; the
    // order of the mirrors is.
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{"Built-in", "Dell", "LG"}));
    EXPECT_EQ(mirrorNames(delegate), (QStringList{"Dell", "LG"}));

    // From three chosen displays to one: Dell goes from a mirror to the display of the main panel,
    // so the list of mirrors ends empty.
    hooks.setScreen(screen(1, "Built-in"), false);
    hooks.setScreen(screen(3, "LG"), false);
    EXPECT_EQ(env.defaults().listValue(Settings::islandScreens.text()), QVariantList{"Dell"});
    EXPECT_TRUE(mirrorNames(delegate).isEmpty()) << "the one chosen display carries the main panel";

    // The last display keeps its island: nothing is stored, the panels are placed again.
    hooks.setScreen(screen(2, "Dell"), false);
    EXPECT_EQ(env.defaults().listValue(Settings::islandScreens.text()), QVariantList{"Dell"});
    // A screen already chosen changes nothing.
    hooks.setScreen(screen(2, "Dell"), true);
    EXPECT_EQ(env.defaults().listValue(Settings::islandScreens.text()), QVariantList{"Dell"});

    // Again written past the hook. Dell is already chosen, so the call stores nothing new, but LG
    // gains its mirror, which shows that the panels were placed.
    env.defaults().set(Settings::islandScreens.text(), QVariantList{"Dell", "LG"});
    hooks.setScreen(screen(2, "Dell"), true);
    EXPECT_EQ(mirrorNames(delegate), QStringList{"LG"}) << "placed again even when nothing changed";
}

TEST(SettingsHooks, FaceAndBatteryHooksRunTheDelegatesActions) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    const SettingsActions& hooks = delegate.settingsActions();
    ScanController& scans = *delegate.face().scanController();
    QList<bool> scanRequests;
    int setUps = 0;
    // Connected after the launch, so the counts hold just the requests the hooks make.
    QObject::connect(&scans, &ScanController::scanRequested,
                     [&](bool onLockScreen) { scanRequests.append(onLockScreen); });
    QObject::connect(&scans, &ScanController::enrollmentRequested, [&] { ++setUps; });

    hooks.scanNow();
    hooks.setUpFace();
    hooks.showBattery();
    // All three calls have returned by now and none has acted; the pending tasks below carry them
    // out.
    EXPECT_TRUE(scanRequests.isEmpty()) << "started in tasks";
    EXPECT_TRUE(env.host().alerts().shown().isEmpty());
    env.clock().runPending();
    EXPECT_EQ(scanRequests, QList<bool>{false}) << "a scan off the lock screen";
    EXPECT_EQ(setUps, 1);
    ASSERT_EQ(env.host().alerts().shown().size(), 1);
    EXPECT_EQ(env.host().alerts().shown().front().message, "No headphone battery to show");

    // Planted so that the reset shows. Unlike the scan, deleting acts before the hook returns.
    scans.setFailures(3);
    hooks.deleteFace();
    EXPECT_EQ(scans.failures(), 0);

    // The three password hooks show their alerts before returning.
    env.host().alerts().clearShown();
    // One answer is queued per alert, and they are used up in the order the alerts appear. The
    // cancelling answer is third, so the hook that opens the password dialog has to be called
    // last.
    env.host().alerts().enqueue({});
    env.host().alerts().enqueue({});
    env.host().alerts().enqueue({1, {}});  // the password dialog is cancelled
    hooks.checkUnlockSetup();
    hooks.forgetUnlockPassword();
    hooks.setUnlockPassword();
    QStringList messages;
    for (const auto& alert : env.host().alerts().shown()) messages.append(alert.message);
    EXPECT_EQ(messages, (QStringList{"Face unlock isn't ready yet", "Unlock password deleted", "Set unlock password"}));
}

TEST(SettingsHooks, OnceTheDelegateIsGoneOnlyTheSettingsAreWritten) {
    TestHost env;
    auto delegate = std::make_unique<AppDelegate>(env.host());
    launch(env, *delegate);
    // A copy: the table outlives the delegate that filled it.
    const SettingsActions hooks = delegate->settingsActions();
    delegate->model().setNowPlaying(track("spotify:track:3"));
    // Holding this pointer keeps the wallpaper alive past the delegate, so the end of the test can
    // ask whether a cover was started. The next test lets it go as well.
    const std::shared_ptr<ArtworkWallpaper> wallpaper = delegate->lockScreen().wallpaper();
    delegate.reset();
    // Counted after the delegate is destroyed, so lines from its teardown are not charged to the
    // hooks.
    const auto logBefore = env.logMessages().size();

    hooks.setKeys(false);
    hooks.setClipboard(true);
    hooks.setCharging(false);
    hooks.setIPhoneCamera(true);
    hooks.setBackdrop(false);
    // Nobody is left to ask for access, yet the callback still has to be answered: a caller
    // waiting for it gets false, not silence.
    EXPECT_EQ(calendarAnswer(env, hooks, true), false);
    EXPECT_EQ(calendarAnswer(env, hooks, false), false);
    // Both calls answer false, and neither writes the setting, as the check for its key shows
    // below.
    EXPECT_FALSE(hooks.setNotifications(true));
    EXPECT_FALSE(hooks.setNotifications(false));
    // A track was playing and the wallpaper still exists, but with the delegate gone the hook
    // stores its setting and starts no cover.
    hooks.setWallpaperOnDesktop(true);
    hooks.setRealBeat(true);
    hooks.setCoverStyle(CoverStyle::crossfade);
    callEveryAction(hooks);
    env.clock().runPending();

    EXPECT_EQ(env.defaults().boolValue(Settings::lockScreenRealBeat.text()), true);
    // The fallback given is empty, so "crossfade" can come only from the stored value.
    EXPECT_EQ(Settings::coverStyle.read(env.defaults(), {}), "crossfade");
    EXPECT_EQ(env.defaults().boolValue(Settings::mediaKeyHUD.text()), false);
    EXPECT_EQ(env.defaults().boolValue(Settings::clipboardHistory.text()), true);
    EXPECT_EQ(env.defaults().boolValue(Settings::chargingIndicator.text()), false);
    EXPECT_EQ(env.defaults().boolValue(Settings::useIPhoneCamera.text()), true);
    EXPECT_EQ(env.defaults().boolValue(Settings::lockScreenBackdrop.text()), false);
    EXPECT_EQ(env.defaults().boolValue(Settings::showCalendar.text()), false)
        << "switching the calendar off always stores false";
    EXPECT_FALSE(env.defaults().contains(Settings::notificationsWidget.text())) << "needs the controller";
    EXPECT_EQ(env.defaults().boolValue(Settings::artworkWallpaperDesktop.text()), true);
    EXPECT_EQ(startedFor(*wallpaper), std::nullopt);
    EXPECT_TRUE(env.host().alerts().shown().isEmpty());
    EXPECT_EQ(env.logMessages().size(), logBefore) << "no controller was reached";
}

TEST(SettingsHooks, WithTheDelegateAndItsWallpaperGoneTheWallpaperSwitchesStillStoreTheirSettings) {
    TestHost env;
    auto delegate = std::make_unique<AppDelegate>(env.host());
    launch(env, *delegate);
    // A copy: the table outlives the delegate that filled it.
    const SettingsActions hooks = delegate->settingsActions();
    // No pointer to the wallpaper was taken here, so the delegate doesn't leave one behind for the
    // hooks to find.
    delegate.reset();

    hooks.setWallpaper(false);
    hooks.setWallpaperOnDesktop(true);
    env.clock().runPending();
    // An unset key counts as on for this setting, so reading false proves that the hook wrote it.
    EXPECT_EQ(Settings::artworkWallpaper.value(env.defaults()), false);
    EXPECT_EQ(Settings::artworkWallpaperDesktop.value(env.defaults()), true);
    EXPECT_TRUE(env.host().alerts().shown().isEmpty());
}

// On: the setting is stored and the beat's tap opens so the desktop asks,
// closing 4 s later while the backdrop does not show. Off: closed at once.
TEST(SettingsHooks, RealBeatStoresTheSettingAndOpensOrClosesTheBeatsTap) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    const SettingsActions& hooks = delegate.settingsActions();
    const MusicBeat& beat = delegate.lockScreen().beat();

    hooks.setRealBeat(true);
    EXPECT_EQ(env.defaults().boolValue(Settings::lockScreenRealBeat.text()), true);
    EXPECT_TRUE(beat.isRunning());
    // Just past the four seconds, so the tap has had time to close by itself.
    env.clock().advance(4.1);
    EXPECT_FALSE(beat.isRunning()) << "the backdrop is not showing";

    // The setting is already stored as true; switching on again opens the tap all the same.
    hooks.setRealBeat(true);
    EXPECT_TRUE(beat.isRunning());
    hooks.setRealBeat(false);
    EXPECT_EQ(env.defaults().boolValue(Settings::lockScreenRealBeat.text()), false);
    // No time has passed since the tap opened, so the switch closed it and not the four-second
    // limit.
    EXPECT_FALSE(beat.isRunning()) << "closed at once";
}

TEST(SettingsHooks, CoverStyleAndCameraReachTheirDoors) {
    TestHost env;
    SimCameraHost& camera = *env.host().simulated<SimCameraHost>();
    // The permission must be undecided for the prompt to appear, and its answer is lined up before
    // the hook asks, since the prompt is answered by the simulated camera.
    camera.setPermission(CameraHost::Permission::notDetermined);
    camera.setPromptAnswer(true);
    AppDelegate delegate(env.host());
    launch(env, delegate);
    const SettingsActions& hooks = delegate.settingsActions();

    hooks.setCoverStyle(CoverStyle::crossfade);
    // The new style is in force when the hook returns, and it is stored as a word, not as the
    // number of the enum.
    EXPECT_EQ(delegate.media().covers().style(), CoverStyle::crossfade);
    EXPECT_EQ(Settings::coverStyle.read(env.defaults(), {}), "crossfade");

    std::optional<bool> granted;
    hooks.askCameraAccess([&](bool answer) { granted = answer; });
    // The answer to the prompt is delivered as pending work, so the clock has to run before it is
    // read.
    env.clock().runPending();
    EXPECT_EQ(granted, true);
    EXPECT_EQ(camera.prompts(), 1) << "asked while undecided";
}
