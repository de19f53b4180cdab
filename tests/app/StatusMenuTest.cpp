/*
 * Drives the status bar menu on a simulated host. Each test launches a delegate, takes its status
 * item, and then reads the entries, opens the menu, or activates an entry by its position. Some
 * actions only queue their work, so the tests run the clock's pending tasks before looking at the
 * result. Opening the menu is a step of its own, because the browser entry is shown or hidden
 * according to the state at that moment.
 */
#include "app/AppDelegate.h"
#include "face/FaceSubsystem.h"
#include "media/MediaSubsystem.h"

#include "face/ScanController.h"
#include "media/sources/BrowserSource.h"
#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/StatusBar.h"
#include "platform/sim/SimStatusItem.h"
#include "platform/sim/workspace/SimRunningApplications.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

// The delegate is set before launching finishes so that it takes part in the launch. Running the
// pending tasks then lets queued work complete, and the test starts from a settled state.
void launch(TestHost& env, AppDelegate& delegate) {
    env.host().application().setDelegate(&delegate);
    env.host().application().finishLaunching();
    env.clock().runPending();
}

// Walks the full menu, so hidden entries and separators count: "Scan now" is at 1, behind the
// hidden browser entry. Titles must match exactly, and no match gives -1.
qsizetype indexOf(const StatusItem& item, const QString& title) {
    for (size_t i = 0; i < item.menu().size(); ++i)
        if (item.menu()[i].title == title) return qsizetype(i);
    return -1;
}

const QString kChromeID = QStringLiteral("com.google.Chrome");
const QString kSafariID = QStringLiteral("com.apple.Safari");

}  // namespace

TEST(StatusMenu, TheItemIsASquareFaceSymbolWithItsMenuInOrder) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);

    ASSERT_EQ(env.host().statusBar().items().size(), 1u);
    // The cast gives null for another kind of item, and the comparison with the bar's only item
    // then stops the test before the pointer is used.
    SimStatusItem* item = dynamic_cast<SimStatusItem*>(delegate.statusItem());
    ASSERT_EQ(item, env.host().statusBar().items().front().get());
    EXPECT_EQ(item->length(), -2);
    EXPECT_EQ(item->symbol(), "faceid");
    EXPECT_EQ(item->accessibilityDescription(), "Halvane");
    ASSERT_TRUE(item->hasMenu());

    using Target = StatusMenuItem::Target;
    // The two separators differ: the first has the owner as its target, the second has none, like
    // the quit entry after it. The first entry is hidden because no browser is known to block
    // scripts yet.
    const struct {
        QString title;
        bool separator;
        QString action;
        QString key;
        std::optional<Target> target;
        bool hidden;
    } expected[] = {
        {"Set up YouTube music…", false, "showBrowserSetup", "", Target::owner, true},
        {"Scan now", false, "scan", "", Target::owner, false},
        {"Set up face…", false, "setUp", "", Target::owner, false},
        {"Headphone battery", false, "showBattery", "", Target::owner, false},
        {"", true, "", "", Target::owner, false},
        {"Settings…", false, "openSettings", ",", Target::owner, false},
        {"", true, "", "", std::nullopt, false},
        {"Quit Halvane", false, "terminate:", "q", std::nullopt, false},
    };
    const auto& menu = item->menu();
    // Has to stop the test on a mismatch: the loop runs to the menu's size, so a ninth entry would
    // read past the eight rows of the table.
    ASSERT_EQ(menu.size(), std::size(expected));
    for (size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].title, expected[i].title) << i;
        EXPECT_EQ(menu[i].isSeparator, expected[i].separator) << i;
        EXPECT_EQ(menu[i].action, expected[i].action) << i;
        EXPECT_EQ(menu[i].keyEquivalent, expected[i].key) << i;
        EXPECT_EQ(menu[i].target, expected[i].target) << i;
        EXPECT_EQ(menu[i].hidden, expected[i].hidden) << i;
        EXPECT_TRUE(menu[i].enabled) << i << ": items are always enabled";
    }
    // Opening lists what a user would see: seven of the eight entries, with the hidden one left
    // out and separators given as "-".
    EXPECT_EQ(item->open(),
              (QStringList{"Scan now", "Set up face…", "Headphone battery", "-", "Settings…", "-", "Quit Halvane"}));
}

TEST(StatusMenu, TheBrowserItemShowsOnlyWhileARunningBrowserBlocksScripts) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    SimStatusItem& item = dynamic_cast<SimStatusItem&>(*delegate.statusItem());
    SimRunningApplications& running = env.host().runningApplications();
    // Opens the menu on every call, since reading the entries without opening it could show an
    // earlier state.
    const auto browserItemShown = [&] { return item.open().contains("Set up YouTube music…"); };

    EXPECT_FALSE(browserItemShown()) << "no browser known to block";
    running.add(kChromeID, 501);
    EXPECT_FALSE(browserItemShown()) << "running, but not known to block";

    delegate.media().browsers().setJavaScriptBlocked(kChromeID, true);
    EXPECT_TRUE(browserItemShown()) << "shown at the next opening after the browser was found blocking";
    EXPECT_TRUE(browserItemShown());

    // Only the process goes; nothing here clears the blocked mark. The entry thus needs a browser
    // that is both running and marked, and a mark left behind is not enough.
    running.remove(501);
    EXPECT_FALSE(browserItemShown()) << "hidden again once that browser quit";

    running.add(kSafariID, 502);
    delegate.media().browsers().setJavaScriptBlocked(kSafariID, true);
    EXPECT_TRUE(browserItemShown());
    delegate.media().browsers().setJavaScriptBlocked(kSafariID, false);
    EXPECT_FALSE(browserItemShown()) << "a browser that runs scripts again no longer counts";
    delegate.media().browsers().setJavaScriptBlocked(kChromeID, false);
}

TEST(StatusMenu, BrowserItemFollowsTheJavaScriptProbe) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    SimStatusItem& item = dynamic_cast<SimStatusItem&>(*delegate.statusItem());
    const auto browserItemShown = [&] { return item.open().contains("Set up YouTube music…"); };
    // The question is asked in the background, and running the pending tasks completes it before
    // the local variable it writes to goes away. Without an answer the optional stays empty, which
    // equals neither true nor false, so the comparisons below can't pass by accident.
    const auto probe = [&] {
        std::optional<bool> allowed;
        env.clock().inBackground([&] { allowed = delegate.media().browsers().javaScriptAllowed(); });
        env.clock().runPending();
        return allowed;
    };

    // The browser runs, permission is granted and an ordinary page is open, so the JavaScript
    // setting is the only thing that changes between the two probes. Unlike the test before,
    // nothing marks the browser by hand: the probe's own finding has to reach the menu.
    env.host().runningApplications().launch(kSafariID);
    env.host().appleEvents().setAnswer(kSafariID, AppleEvents::kGranted);
    SimBrowser& safari = env.host().appleScript().browser(kSafariID);
    safari.setTab(0, 0, {"https://example.com/", "Page", {}, {}, false, false, false, {}, {}});
    safari.setJavaScript(false);
    EXPECT_EQ(probe(), false);
    EXPECT_TRUE(browserItemShown()) << "Safari refuses JavaScript";
    safari.setJavaScript(true);
    EXPECT_EQ(probe(), true);
    EXPECT_FALSE(browserItemShown()) << "the probe ran: Safari no longer counts as blocking";
}

TEST(StatusMenu, ItemsRunTheirActions) {
    TestHost env;
    AppDelegate delegate(env.host());
    launch(env, delegate);
    SimStatusItem& item = dynamic_cast<SimStatusItem&>(*delegate.statusItem());
    int scans = 0, setUps = 0;
    // Counts requests instead of scanning. The flag must be false because a scan chosen from the
    // menu is not one for the lock screen.
    QObject::connect(delegate.face().scanController(), &ScanController::scanRequested, [&](bool onLockScreen) {
        EXPECT_FALSE(onLockScreen);
        ++scans;
    });
    QObject::connect(delegate.face().scanController(), &ScanController::enrollmentRequested, [&] { ++setUps; });

    item.activate(indexOf(item, "Scan now"));
    EXPECT_EQ(scans, 0) << "the scan starts in a task, after the action returned";
    env.clock().runPending();
    EXPECT_EQ(scans, 1);

    item.activate(indexOf(item, "Set up face…"));
    env.clock().runPending();
    EXPECT_EQ(setUps, 1);

    // The test sets up no headphones, so the action answers with an alert. The list is checked
    // first because back() needs at least one element.
    item.activate(indexOf(item, "Headphone battery"));
    env.clock().runPending();
    ASSERT_FALSE(env.host().alerts().shown().isEmpty());
    EXPECT_EQ(env.host().alerts().shown().back().message, "No headphone battery to show");

    // Set to accessory first, so that the change to regular can only come from the action. It is
    // checked without running pending tasks: the switch happens within activate().
    env.host().application().setActivationPolicy(Application::ActivationPolicy::accessory);
    item.activate(indexOf(item, "Settings…"));
    EXPECT_EQ(env.host().application().activationPolicy(), Application::ActivationPolicy::regular);

    // The entry is still hidden here, as no browser was marked, yet activating it by position runs
    // its action.
    item.activate(indexOf(item, "Set up YouTube music…"));
    EXPECT_EQ(env.host().alerts().shown().back().message, "Let Halvane see YouTube in Chrome");

    // Checked before and after, so the termination is known to come from this entry and not from
    // an earlier one. It goes last because it starts ending the application.
    EXPECT_FALSE(env.host().application().isTerminating());
    item.activate(indexOf(item, "Quit Halvane"));
    EXPECT_TRUE(env.host().application().isTerminating());
}

TEST(StatusMenu, ADelegateGoneLeavesTheMenuHarmless) {
    TestHost env;
    // Held by pointer so that it can be destroyed while the host lives on. The status bar owns the
    // item, so the reference taken below stays usable after the reset.
    auto delegate = std::make_unique<AppDelegate>(env.host());
    launch(env, *delegate);
    SimStatusItem& item = dynamic_cast<SimStatusItem&>(*delegate->statusItem());
    delegate.reset();
    item.open();
    // Entry 1 is "Scan now", which queues its work, so the pending tasks must run too before the
    // test can tell that nothing reaches for the destroyed delegate.
    item.activate(1);
    env.clock().runPending();
    EXPECT_TRUE(env.host().alerts().shown().isEmpty());
}
