/*
 * Drives the application delegate through launch, screen changes, level cards, key tap retries and
 * termination on a simulated host with virtual time. Host state that launch reads is put in place
 * first, then the delegate is launched and the clock run, and the result is read from the
 * delegate's recorded steps, its subsystems and the host's log. The list of launch steps below is
 * the shared reference: a test that expects something to be left out removes entries from a copy,
 * so the order of the rest is checked too. Time moves only when a test runs or advances the clock,
 * which lets the tests look just before and just after a deadline.
 */
#include "app/AppDelegate.h"
#include "calendar/CalendarSubsystem.h"
#include "face/FaceSubsystem.h"
#include "widgets/WidgetsSubsystem.h"

#include "app/HangWatchdog.h"
#include "app/Reachability.h"
#include "base/SettingsKeys.h"
#include "calendar/CalendarController.h"
#include "face/ScanController.h"
#include "island/IslandPanel.h"
#include "model/NotchGeometry.h"
#include "platform/Application.h"
#include "platform/UrlEvents.h"
#include "platform/UserDefaults.h"
#include "platform/input/Accessibility.h"
#include "platform/screens/Screens.h"
#include "platform/session/LoginItems.h"
#include "platform/session/ScreenLock.h"
#include "support/TestHost.h"
#include "widgets/clipboard/ClipboardController.h"
#include "widgets/levels/MediaKeyTap.h"
#include "widgets/shelf/DropWindow.h"
#include "widgets/timer/TimerController.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Step = AppDelegate::Step;

// The launch in its fixed order, as it runs on an unlocked Mac with fresh settings.
const QList<Step> kLaunch = {
    Step::wallpaperRestored,          // launch finished, unlocked, cover not kept on the desktop
    Step::hangWatchdogStarted,        // 1
    Step::keychainWorkQueued,         // 2
    Step::mainPanelMade,              // 3
    Step::islandsPlaced,              // 4
    Step::calendarMade,               // 5
    Step::notificationsMade,          // 6
    Step::notificationsStarted,       //   the widget is on by default
    Step::powerStarted,               // 7
    Step::timersMade,                 // 8
    Step::clipboardMade,              // 9
    Step::dropWindowMade,             // 10
    Step::screensObserved,            // 11
    Step::scanControllerMade,         // 12
    Step::mediaMade,                  // 13
    Step::batteryMade,                // 14
    Step::keyTapMade,                 // 15
    Step::keyTapStarted,              //   the keys' card is on by default
    Step::keyRetryStarted,            // 16
    Step::statusItemMade,             // 17
    Step::settingsHooksInstalled,     // 18
    Step::settingsRequestsObserved,   // 19
    Step::moveToApplicationsOffered,  // 20
    Step::onboardingShown,            // 21
    Step::passwordAccessAsked,        // 22
    Step::statusMenuBuilt,            // 23
    Step::loginItemRegistered,        // 24
};

// Makes a display of 1512 by 982 points, placed by its id: id 1 starts at x = 0, id 2 at 1512, id
// 3 at 3024, so they stand side by side without overlap. Ids start at 1, because id - 1 is
// unsigned and would wrap for 0.
ScreenInfo screen(quint32 id, const QString& name, bool notch) {
    ScreenInfo s;
    s.displayID = id;
    s.name = name;
    s.frame = QRectF(1512.0 * (id - 1), 0, 1512, 982);
    // The two strips beside the notch are 660 wide and the right one starts at 852, which leaves a
    // notch of 852 - 660 = 192 points and ends at 852 + 660 = 1512, the screen's edge. Vertically
    // 950 + 32 = 982 ends at the frame's far edge.
    if (notch) {
        s.safeAreaTop = 32;
        s.auxiliaryTopLeft = QRectF(s.frame.x(), 950, 660, 32);
        s.auxiliaryTopRight = QRectF(s.frame.x() + 852, 950, 660, 32);
        s.isBuiltIn = true;
    }
    return s;
}

// Shared by every test in the process, so a test that reads it sets it to zero first.
int g_watchdogsMade = 0;

// Virtual time is no measure of a hang, so the watchdogs launch makes here
// end as soon as they start.
AppDelegate::WatchdogFactory noWatchdog() {
    // The factory counts its calls, so a test can tell that launch asked for a watchdog once and
    // not twice.
    return [] {
        ++g_watchdogsMade;
        HangWatchdog::Environment inert;
        inert.sleep = [](double) { return false; };
        return std::make_unique<HangWatchdog>(std::move(inert));
    };
}

// Launches as the application would: the delegate gets the launch notice, and running the pending
// work then executes the task in which the island and the controllers are built. Without that last
// call only what happens inside the callback itself would have been recorded.
void launch(TestHost& env, AppDelegate& delegate) {
    env.host().application().setDelegate(&delegate);
    env.host().application().finishLaunching();
    env.clock().runPending();
}

// Steps are compared as text so that a failure prints their names instead of enum numbers.
QStringList names(const QList<Step>& steps) {
    QStringList result;
    for (const auto step : steps) result.append(AppDelegate::name(step));
    return result;
}

// Compares position by position over the shorter of the two lists, then the lengths. A missing
// step shifts all that follow it, so of several failures the first index is the one to look at;
// the length check prints the whole actual list. With 24 steps against 25 the loop stops after
// index 23 and the length check reports the rest.
void expectSameSteps(const QList<Step>& actual, const QList<Step>& expected, const char* label) {
    const auto a = names(actual);
    const auto e = names(expected);
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i) EXPECT_EQ(a[i], e[i]) << label << ": step " << i;
    EXPECT_EQ(a.size(), e.size()) << label << ": " << a.join(", ").toStdString();
}

// A failed attempt to make the event tap logs one line with this prefix, so the number of lines is
// the number of attempts.
QStringList keyLines(const TestHost& env) { return env.logMessages().filter(QRegularExpression("^keys: ")); }

}  // namespace

// Calls the two launch callbacks directly instead of using launch(), to look at the state between
// them and before the queued task has run.
TEST(AppDelegate, LaunchBuildsEverythingInTheFixedOrderInAMainThreadTask) {
    TestHost env;
    const ScreenInfo builtIn = screen(1, "Built-in Retina Display", true);
    env.host().screens().setScreens({builtIn});
    AppDelegate delegate(env.host());
    delegate.setWatchdogFactory(noWatchdog());

    EXPECT_FALSE(env.host().urlEvents().hasHandler());
    delegate.applicationWillFinishLaunching();
    EXPECT_TRUE(env.host().urlEvents().hasHandler()) << "URLs are taken before launching finishes";
    // The first callback only installs the URL handler; it must record no step, or the comparison
    // with the full list further down would be off by one.
    EXPECT_TRUE(delegate.steps().isEmpty());

    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(names(delegate.steps()), names({Step::wallpaperRestored}));
    EXPECT_EQ(delegate.panel(), nullptr) << "the island is built in a task, after the callback returned";

    // Set to zero right before the task runs, so that the count of 1 below belongs to this launch
    // alone.
    g_watchdogsMade = 0;
    env.clock().runPending();
    expectSameSteps(delegate.steps(), kLaunch, "fresh launch");
    EXPECT_EQ(g_watchdogsMade, 1);
    // Asserted, not just expected, because the next line dereferences it; the same goes for the
    // other pointers below.
    ASSERT_NE(delegate.watchdog(), nullptr);
    EXPECT_TRUE(delegate.watchdog()->isRunning());

    // The model must hand out the very controllers the subsystems own. These checks compare
    // pointers, so a second instance of the same kind would fail.
    IslandModel& model = delegate.model();
    EXPECT_EQ(model.role(), IslandModel::Role::live);
    EXPECT_EQ(model.calendar(), delegate.calendar().controller());
    EXPECT_EQ(model.timers(), delegate.widgets().timers());
    EXPECT_EQ(model.clipboard(), delegate.widgets().clipboard());
    EXPECT_EQ(model.scans(), delegate.face().scanController());
    ASSERT_NE(delegate.reachability(), nullptr);
    EXPECT_TRUE(delegate.reachability()->isStarted()) << "the media controller starts the network monitor";
    ASSERT_NE(delegate.widgets().dropWindow(), nullptr);
    EXPECT_EQ(delegate.widgets().dropWindow()->notch(), NotchGeometry::of(builtIn));
    ASSERT_NE(delegate.panel(), nullptr);
    // The main panel carries no mirror screen of its own; that is what tells it from the mirror
    // panels, of which a single display needs none.
    EXPECT_FALSE(delegate.panel()->mirrorScreen().has_value());
    EXPECT_TRUE(delegate.mirrors().empty());
    // One attempt, successful, and the setting that records it is stored, which is what keeps a
    // later launch from trying again.
    EXPECT_EQ(env.host().loginItems().attempts(), 1);
    EXPECT_TRUE(env.host().loginItems().isRegistered());
    EXPECT_EQ(env.defaults().boolValue(Settings::loginItemConfigured.text()), true);

    // Launching again (a second launch notice) builds nothing twice.
    env.host().application().setDelegate(&delegate);
    // Up to here the callbacks were called by hand; now the application delivers the notice
    // itself. A launch that ran again would record a second main panel once the pending task is
    // executed.
    env.host().application().finishLaunching();
    env.clock().runPending();
    EXPECT_EQ(delegate.steps().count(Step::mainPanelMade), 1);
}

// Each case changes one thing before launch and names the steps that must then be absent; all
// others have to appear in their usual order. The cases with a value that is not a Boolean expect
// the default behaviour: "yes" does not count as keeping the cover, and the number 0 does not
// count as switching notifications off.
TEST(AppDelegate, LaunchStepsFollowTheLockStateAndTheSettings) {
    const struct {
        const char* name;
        std::function<void(TestHost&)> setUp;
        // Steps left out of the reference list for this case; empty means the launch is the full
        // one.
        QList<Step> skipped;
    } cases[] = {
        {"started while locked",
         [](TestHost& env) { env.host().screenLock().setLocked(true); },
         {Step::wallpaperRestored, Step::passwordAccessAsked}},
        {"cover kept on the desktop",
         [](TestHost& env) { env.defaults().set(Settings::artworkWallpaperDesktop.text(), true); },
         {Step::wallpaperRestored}},
        {"cover setting not a Boolean",
         [](TestHost& env) { env.defaults().set(Settings::artworkWallpaperDesktop.text(), "yes"); },
         {}},
        {"no screens", [](TestHost& env) { env.host().screens().setScreens({}); }, {Step::dropWindowMade}},
        {"onboarding done",
         [](TestHost& env) { env.defaults().set(Settings::onboardingDone.text(), true); },
         {Step::onboardingShown}},
        {"notifications widget off",
         [](TestHost& env) { env.defaults().set(Settings::notificationsWidget.text(), false); },
         {Step::notificationsStarted}},
        {"notifications setting not a Boolean",
         [](TestHost& env) { env.defaults().set(Settings::notificationsWidget.text(), 0); },
         {}},
        {"keys' card off",
         [](TestHost& env) { env.defaults().set(Settings::mediaKeyHUD.text(), false); },
         {Step::keyTapStarted}},
        {"login item done before",
         [](TestHost& env) { env.defaults().set(Settings::loginItemConfigured.text(), true); },
         {Step::loginItemRegistered}},
    };
    for (const auto& c : cases) {
        // A new host for each case, so no setting or lock state carries over from the one before.
        TestHost env;
        // The display is set before the case's own change, so that the case without screens can
        // take it away again.
        env.host().screens().setScreens({screen(1, "Built-in", true)});
        c.setUp(env);
        AppDelegate delegate(env.host());
        delegate.setWatchdogFactory(noWatchdog());
        launch(env, delegate);
        QList<Step> expected = kLaunch;
        // Each step stands once in the reference list, so this drops exactly one entry per skipped
        // step.
        for (const auto step : c.skipped) expected.removeAll(step);
        expectSameSteps(delegate.steps(), expected, c.name);
        // Whatever is skipped, every controller is made and kept.
        EXPECT_NE(delegate.panel(), nullptr) << c.name;
        EXPECT_NE(delegate.widgets().keys(), nullptr) << c.name;
        EXPECT_NE(delegate.widgets().power(), nullptr) << c.name;
        EXPECT_NE(delegate.widgets().notifications(), nullptr) << c.name;
        // The drop window is the exception: it exists exactly when its step was not skipped, here
        // when there is a screen to put it on.
        EXPECT_EQ(delegate.widgets().dropWindow() != nullptr, !c.skipped.contains(Step::dropWindowMade)) << c.name;
    }
}

// The stored setting records that the login item was tried, not that it succeeded. Two delegates
// are launched one after the other on the same host, so the second finds the settings the first
// one left.
TEST(AppDelegate, TheLoginItemIsTriedOnTheFirstLaunchOnlyEvenWhenRefused) {
    TestHost env;
    env.host().loginItems().setRefuses(true);
    {
        AppDelegate first(env.host());
        launch(env, first);
        EXPECT_TRUE(first.steps().contains(Step::loginItemRegistered));
    }
    // The refusal still counts as an attempt and still sets the flag, while the item stays
    // unregistered.
    EXPECT_EQ(env.host().loginItems().attempts(), 1);
    EXPECT_FALSE(env.host().loginItems().isRegistered());
    EXPECT_EQ(env.defaults().boolValue(Settings::loginItemConfigured.text()), true);

    // Registration would succeed now, so an attempt count that stays at 1 can only come from the
    // stored flag.
    env.host().loginItems().setRefuses(false);
    AppDelegate second(env.host());
    launch(env, second);
    EXPECT_FALSE(second.steps().contains(Step::loginItemRegistered));
    EXPECT_EQ(env.host().loginItems().attempts(), 1);
}

TEST(AppDelegate, TheLevelCardClears1Point3SecondsAfterTheLastKey) {
    TestHost env;
    AppDelegate delegate(env.host());
    delegate.setWatchdogFactory(noWatchdog());
    launch(env, delegate);
    // Gathers each change of the level, clears included, so that a second clear would show as an
    // extra entry even though the final value is the same.
    QList<std::optional<LevelHUD>> writes;
    QObject::connect(&delegate.model(), &IslandModel::changed, [&](IslandModel::Field field) {
        if (field == IslandModel::Field::level) writes.append(delegate.model().level());
    });
    // The second level is one sixteenth above the first (0.5 + 0.0625), and both are exact in a
    // float, so comparing them for equality is reliable.
    const LevelHUD first{LevelHUD::Kind::volume, 0.5f, false, std::nullopt};
    const LevelHUD second{LevelHUD::Kind::volume, 0.5625f, false, std::nullopt};

    // Calls the key handler directly in place of a key press. The second call, at 1.0 s, has to
    // start the 1.3 s anew: were the first deadline still in force, the card would be gone at 1.3
    // s and the check at 2.29 s would fail.
    delegate.widgets().keys()->onChange(first);
    env.clock().advance(1.0);
    delegate.widgets().keys()->onChange(second);
    env.clock().advance(1.29);  // 2.29 s: 1.29 s after the second press
    EXPECT_EQ(delegate.model().level(), second);
    env.clock().advance(0.02);
    EXPECT_EQ(delegate.model().level(), std::nullopt);
    // Long enough for a leftover timer to fire, which would add a fourth entry to the list.
    env.clock().advance(10);
    EXPECT_EQ(writes, (QList<std::optional<LevelHUD>>{first, second, std::nullopt})) << "cleared exactly once";
}

// Covers the other way to the card, a change reported by the audio hardware, with the same
// duration and the same switch as the keys.
TEST(AppDelegate, AVolumeOrMuteChangedElsewhereShowsTheLevelCardUnderTheKeysSwitch) {
    TestHost env;
    SimAudioHardware& audio = env.host().audioHardware();
    // The output device is there before launch, with a known level of 0.5 and not muted, so both
    // changes below differ from the starting state.
    audio.addDevice({.id = 3, .transport = AudioTransport::BuiltIn, .volume = 0.5f, .muted = false});
    audio.setDefaultOutputDevice(3);
    AppDelegate delegate(env.host());
    delegate.setWatchdogFactory(noWatchdog());
    launch(env, delegate);
    // Untrusted: the tap never ran, and the desktop's own keys still show the card.
    ASSERT_FALSE(delegate.widgets().keys()->isRunning());

    // An empty argument leaves that part as it is: first only the volume changes, then only the
    // mute, and the second card still shows 0.25.
    ASSERT_TRUE(audio.changeOutputElsewhere(0.25f, std::nullopt));
    EXPECT_EQ(delegate.model().level(), (LevelHUD{LevelHUD::Kind::volume, 0.25f, false, std::nullopt}));
    env.clock().advance(1.0);
    ASSERT_TRUE(audio.changeOutputElsewhere(std::nullopt, true));
    EXPECT_EQ(delegate.model().level(), (LevelHUD{LevelHUD::Kind::volume, 0.25f, true, std::nullopt}));
    // The mute came at 1.0 s and restarts the time, so the card stays until 2.3 s: present at 2.29
    // s, gone at 2.31 s.
    env.clock().advance(1.29);
    EXPECT_TRUE(delegate.model().level().has_value()) << "the same 1.3 s after the last change as after a key";
    env.clock().advance(0.02);
    EXPECT_EQ(delegate.model().level(), std::nullopt);

    // The program's own writes, and a switch of output, are no such change.
    ASSERT_TRUE(audio.setVolume(3, 0.8f));
    // The new output has a level of its own, 0.1 against the 0.8 just written, so the level does
    // differ after the switch and still must not bring up a card.
    audio.addDevice({.id = 4, .transport = AudioTransport::USB, .name = "DAC", .volume = 0.1f, .muted = false});
    audio.setDefaultOutputDevice(4);
    EXPECT_EQ(delegate.model().level(), std::nullopt);

    // The switch is read when the change arrives, so turning it off after launch is enough.
    env.defaults().set(Settings::mediaKeyHUD.text(), false);
    ASSERT_TRUE(audio.changeOutputElsewhere(0.3f, std::nullopt));
    EXPECT_EQ(delegate.model().level(), std::nullopt) << "switched off";
}

TEST(AppDelegate, TheKeyTapIsRetriedEveryThreeSecondsWhileTrustedAndSwitchedOn) {
    TestHost env;
    // Every attempt fails and logs a line, which makes the retries countable; a tap that was
    // created would end them.
    env.host().eventTaps().setRefusing(true);
    AppDelegate delegate(env.host());
    delegate.setWatchdogFactory(noWatchdog());
    launch(env, delegate);
    EXPECT_TRUE(keyLines(env).isEmpty()) << "without Accessibility trust, starting does nothing";
    // Two ticks pass without trust and leave no line, so the tick itself checks for trust before
    // it tries.
    env.clock().advance(6);
    EXPECT_TRUE(keyLines(env).isEmpty());

    env.host().accessibility().setTrusted(true);
    env.clock().advance(3);
    EXPECT_EQ(keyLines(env), QStringList{"keys: couldn't create the event tap"});
    env.clock().advance(3);
    EXPECT_EQ(keyLines(env).size(), 2) << "a tap that can't be made is tried again on every tick";

    // Nine seconds are three ticks. Had they not looked at the setting, the count would be 5
    // instead of 2.
    env.defaults().set(Settings::mediaKeyHUD.text(), false);
    env.clock().advance(9);
    EXPECT_EQ(keyLines(env).size(), 2) << "switched off: the ticks do nothing";
    env.defaults().set(Settings::mediaKeyHUD.text(), true);
    env.clock().advance(3);
    EXPECT_EQ(keyLines(env).size(), 3) << "the timer kept running while switched off";
}

// A program that nothing can ever trust (this desktop, with no scenario)
// keeps no retry timer to wake it every three seconds.
TEST(AppDelegate, NothingRetriesTheKeyTapWhereTrustCanNeverCome) {
    TestHost env;
    env.host().eventTaps().setRefusing(true);
    // Has to be set before launch, where it is decided whether there will be a retry timer at all.
    env.host().accessibility().setGrantable(false);
    AppDelegate delegate(env.host());
    delegate.setWatchdogFactory(noWatchdog());
    launch(env, delegate);
    // Trust is forced on so that a timer, if there were one, would log three refused attempts in
    // the nine seconds. Without this, silence could also mean ticks that found no trust.
    env.host().accessibility().setTrusted(true);  // only a test gets to do this here
    env.clock().advance(9);
    EXPECT_TRUE(keyLines(env).isEmpty()) << "no tick tried the tap";
}

TEST(AppDelegate, ATrustedLaunchStartsTheKeyTapAtOnce) {
    TestHost env;
    env.host().eventTaps().setRefusing(true);
    env.host().accessibility().setTrusted(true);
    AppDelegate delegate(env.host());
    delegate.setWatchdogFactory(noWatchdog());
    // The clock is not advanced after launch, so the one line comes from the launch step and not
    // from a retry tick.
    launch(env, delegate);
    EXPECT_EQ(keyLines(env), QStringList{"keys: couldn't create the event tap"});
}

// Follows the mirror panels as displays come and go. The delegate is held by pointer so that it
// can be destroyed while the host and its observers live on.
TEST(AppDelegate, ScreenChangesRePlaceTheMirrorPanels) {
    TestHost env;
    env.defaults().set(Settings::islandOnEveryScreen.text(), true);
    env.host().screens().setScreens({screen(1, "Built-in", true)});
    auto delegate = std::make_unique<AppDelegate>(env.host());
    launch(env, *delegate);
    EXPECT_TRUE(delegate->mirrors().empty());

    env.host().screens().setScreens({screen(1, "Built-in", true), screen(2, "Dell", false), screen(3, "LG", false)});
    // The displays without the main panel get one mirror each, in the order of the screen list;
    // the count is asserted because the next lines index into it.
    ASSERT_EQ(delegate->mirrors().size(), 2u);
    EXPECT_EQ(delegate->mirrors()[0]->mirrorScreen()->name, "Dell");
    EXPECT_EQ(delegate->mirrors()[1]->mirrorScreen()->name, "LG");

    // The same three displays are set again, so that a screen change arrives after the new choice.
    env.defaults().set(Settings::islandScreens.text(), QVariantList{"LG"});
    env.host().screens().setScreens({screen(1, "Built-in", true), screen(2, "Dell", false), screen(3, "LG", false)});
    EXPECT_TRUE(delegate->mirrors().empty()) << "the one chosen display carries the main panel";

    // The observer holds the delegate weakly.
    delegate.reset();
    // Nothing is checked afterwards: the test passes if this notice reaches no destroyed delegate.
    env.host().screens().setScreens({});
}

// On termination only the setting counts. A locked screen, which skips the restoring at launch,
// makes no difference here, as the first and last cases show.
TEST(AppDelegate, TerminationRestoresTheWallpaperUnlessTheCoverStaysEvenWhileLocked) {
    const struct {
        bool locked;
        // An invalid value means the setting is left unset, which must act like false.
        QVariant onDesktop;
        bool restored;
    } cases[] = {{true, {}, true}, {false, false, true}, {false, true, false}, {true, true, false}};
    for (const auto& c : cases) {
        TestHost env;
        AppDelegate delegate(env.host());
        delegate.setWatchdogFactory(noWatchdog());
        launch(env, delegate);
        env.host().screenLock().setLocked(c.locked);
        if (c.onDesktop.isValid()) env.defaults().set(Settings::artworkWallpaperDesktop.text(), c.onDesktop);
        // Launch already restored the wallpaper once; only steps after this mark belong to the
        // termination.
        const auto before = delegate.steps().size();
        env.host().application().terminate();
        // A second termination must add nothing: the expected list holds at most one step.
        env.host().application().terminate();
        const QList<Step> expected = c.restored ? QList<Step>{Step::wallpaperRestored} : QList<Step>{};
        EXPECT_EQ(names(delegate.steps().mid(before)), names(expected))
            << "locked " << c.locked << ", on desktop " << c.onDesktop.toString().toStdString();
    }
}

// The step is recorded although no watchdog results, so the launch order is the same on a virtual
// and on a real clock.
TEST(AppDelegate, OnAVirtualClockLaunchStartsNoWatchdog) {
    TestHost env;
    AppDelegate delegate(env.host());  // the program's own watchdog factory
    launch(env, delegate);
    EXPECT_TRUE(delegate.steps().contains(Step::hangWatchdogStarted)) << "the step keeps its place";
    EXPECT_EQ(delegate.watchdog(), nullptr) << "virtual time is no measure of a hang";
}
