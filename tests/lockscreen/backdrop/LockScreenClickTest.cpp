/*
 * Drives the click watcher against a simulated desktop and checks the clicks it hands on, its
 * state and its log lines. Watch wires the two together: a press goes to the simulated pointer,
 * and if a watch is running it comes back through the callback as a line of text. The tests vary
 * trust and the ability to watch between starts, since each start decides anew.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "lockscreen/backdrop/LockScreenClick.h"
#include "platform/input/EventTaps.h"
#include "support/TestHost.h"

namespace {

// A watcher on the simulated desktop, with every click it hands on.
struct Watch {
    // Trust is granted after the watcher was constructed but before a test starts it, so
    // permission has to be looked up at start.
    Watch() { env.host().accessibility().setTrusted(true); }

    // Keeps only lines with the watcher's prefix, so messages from other parts don't disturb the
    // exact comparisons.
    QStringList clickLines() const { return env.logMessages().filter(QRegularExpression("^click: ")); }
    void press(bool right = false) { env.host().pointer().press(QPointF(10, 20), right); }

    TestHost env;
    QStringList clicks;
    // Declared last: it uses env and its callback appends to clicks, so both must exist before it
    // and outlive it.
    LockScreenClick watcher{
        env.host().accessibility(), env.host().pointer(), env.host().screens(), [this](QPointF p, bool right) {
            clicks.append(QStringLiteral("%1 %2,%3").arg(right ? "right" : "left").arg(p.x()).arg(p.y()));
        }};
};

constexpr const char* kWatching = "click: watching for clicks on the lock screen";
constexpr const char* kNoPermission = "click: no accessibility permission";
constexpr const char* kNoTap = "click: couldn't create the event tap";

}  // namespace

TEST(LockScreenClickWatch, StartsOnceStopsQuietlyAndStartsAnew) {
    Watch w;
    w.watcher.stop();  // idle: nothing happens
    w.press();
    w.watcher.start();
    w.watcher.start();  // already watching: no second watch
    w.press();
    w.press(true);
    // A second watch from the repeated start would have listed the two presses twice, giving four
    // entries.
    EXPECT_EQ(w.clicks, (QStringList{"left 10,20", "right 10,20"})) << "each click once, the button told";

    w.watcher.stop();
    w.press();
    EXPECT_EQ(w.clicks.size(), 2) << "stopped";
    w.watcher.start();
    w.press();
    EXPECT_EQ(w.clicks.size(), 3) << "started again";
    // Three starts but two lines: the one made while already watching logs nothing, and neither do
    // the stops.
    EXPECT_EQ(w.clickLines(), (QStringList{kWatching, kWatching}));
}

TEST(LockScreenClickWatch, SaysWhyItCannotWatchAndTriesAgainAtTheNextStart) {
    // With both obstacles present the permission line is expected alone, so trust is checked
    // before a tap is tried.
    const struct {
        const char* name;
        bool trusted;
        bool canWatch;
        const char* line;
    } cases[] = {
        {"untrusted", false, true, kNoPermission},
        {"untrusted and no tap", false, false, kNoPermission},
        {"no tap", true, false, kNoTap},
    };
    for (const auto& c : cases) {
        Watch w;
        w.env.host().accessibility().setTrusted(c.trusted);
        w.env.host().pointer().setCanWatchClicks(c.canWatch);
        w.watcher.start();
        w.press();
        EXPECT_FALSE(w.watcher.isWatching()) << c.name;
        EXPECT_TRUE(w.clicks.isEmpty()) << c.name;

        // Both obstacles are lifted whatever the case had, and the same watcher must then succeed
        // without being stopped first.
        w.env.host().accessibility().setTrusted(true);
        w.env.host().pointer().setCanWatchClicks(true);
        w.watcher.start();
        w.press();
        EXPECT_EQ(w.clickLines(), (QStringList{c.line, kWatching})) << c.name;
        EXPECT_EQ(w.clicks.size(), 1) << c.name;
    }
}

// A watch made while trusted must not go on hearing clicks once the trust
// is withdrawn and the lock screen sets itself up again.
TEST(LockScreenClickWatch, AStartAfterTrustWasWithdrawnDropsTheOldWatch) {
    Watch w;
    w.watcher.start();
    w.env.host().accessibility().setTrusted(false);
    w.watcher.start();
    EXPECT_FALSE(w.watcher.isWatching());
    w.press();
    EXPECT_TRUE(w.clicks.isEmpty());
    EXPECT_EQ(w.clickLines(), (QStringList{kWatching, kNoPermission}));
}

TEST(LockScreenClickWatch, AWatchTheSystemSwitchedOffIsSwitchedOnAgain) {
    Watch w;
    SimPointer& pointer = w.env.host().pointer();
    w.watcher.start();
    // The first start may itself have switched the watch on, so later counts are taken relative to
    // this one.
    const int enables = pointer.clickWatchEnables();
    for (const quint32 reason : {EventTaps::kDisabledByTimeout, EventTaps::kDisabledByUserInput}) {
        pointer.disableClickWatch(reason);
        EXPECT_TRUE(pointer.isClickWatchEnabled());
        // The press in each round shows that the callback still works after that notice, not just
        // that the switch is on.
        w.press();
    }
    EXPECT_EQ(pointer.clickWatchEnables(), enables + 2);
    EXPECT_EQ(w.clicks.size(), 2) << "no click lost after either notice";
    EXPECT_EQ(w.clickLines(), QStringList{kWatching}) << "re-enabling says nothing";

    // Not watching: the notice is left alone, and the next watch starts switched on.
    w.watcher.stop();
    pointer.disableClickWatch(EventTaps::kDisabledByTimeout);
    EXPECT_FALSE(pointer.isClickWatchEnabled());
    w.watcher.start();
    w.press();
    EXPECT_EQ(w.clicks.size(), 3);
}
