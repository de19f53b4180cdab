#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QWidget>

#include "lockscreen/LockScreenController.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "model/IslandModel.h"
#include "model/media/CoverFlip.h"
#include "platform/input/Accessibility.h"
#include "platform/input/Pointer.h"
#include "platform/screens/Screens.h"
#include "platform/session/ScreenLock.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestScreens.h"
#include "support/TestTracks.h"

namespace {

// A 1512 × 982 display with a notch. Unenlarged, the cover is 412.44 points
// square around (756, 491) from the display's top-left, the transport
// buttons sit at y 737.22 with x 670, 756 and 842, and the favourite square
// covers 561.78…599.78 × 296.78…334.78.
ScreenInfo builtIn() { return TestScreens::notchedBuiltIn(32); }

// A locked session with a track playing and a controller on the built-in
// display, handed `player`.
struct LockedWorld {
    explicit LockedWorld(LockScreenController::Player player) {
        SimulatedHost& host = env.host();
        host.screens().setScreens({builtIn()});
        host.accessibility().setTrusted(true);
        controller = std::make_unique<LockScreenController>(
            model, window, std::move(player),
            LockScreenController::Services{host.clock(), host.screenLock(), host.screens(), host.defaults(),
                                           host.systemLog(), host.accessibility(), host.pointer(),
                                           host.lockScreenSpace(), host.windowServer(), wallpaper, covers});
        controller->placed(builtIn());
        model.setNowPlaying(TestTracks::song());
        host.screenLock().setLocked(true);
    }
    // A left click at `local`, from the display's top-left.
    void click(QPointF local) { env.host().pointer().press(QPointF(local.x(), 982 - local.y()), false); }

    TestHost env;
    TestModel model{env, IslandModel::Role::preview};
    ArtworkWallpaper wallpaper{
        {env.defaults(), env.host().screenLock(), env.clock(), env.host().screens(), env.host().workspace(), {}, {}}};
    CoverFlip covers{env.clock(), env.defaults()};
    QWidget window;
    std::unique_ptr<LockScreenController> controller;
};

}  // namespace

// The controller reaches the player only through what it was handed, so
// each button must call its own action, with the right direction.
TEST(LockScreenController, EachLockScreenButtonCallsItsOwnPlayerAction) {
    const struct {
        const char* name;
        QPointF local;  // from the display's top-left
        bool canFavourite;
        QStringList calls;
    } cases[] = {
        {"play/pause", {756, 737}, false, {"playPause"}},
        {"previous", {670, 737}, false, {"skip -1"}},
        {"next", {842, 737}, false, {"skip 1"}},
        {"favourite", {570, 305}, true, {"toggleFavourite"}},
        {"favourite while not possible is a cover click", {570, 305}, false, {}},
        {"the cover itself", {756, 491}, true, {}},
    };
    for (const auto& c : cases) {
        QStringList calls;
        LockedWorld world({
            [&] { calls.append("playPause"); },
            [&](int delta) { calls.append(QStringLiteral("skip %1").arg(delta)); },
            [&] { return c.canFavourite; },
            [&] { calls.append("toggleFavourite"); },
        });
        world.click(c.local);
        world.env.clock().runPending();

        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST(LockScreenController, EmptyPlayerActionsOnlyLogTheClick) {
    LockedWorld world({});
    TestHost& env = world.env;
    for (const QPointF local : {QPointF(756, 737), QPointF(670, 737), QPointF(570, 305)}) world.click(local);
    env.clock().runPending();

    const QStringList clicks = env.logMessages().filter(QRegularExpression("^click: (lock screen|cover)"));
    EXPECT_EQ(clicks, (QStringList{"click: lock screen play/pause", "click: lock screen skipped back",
                                   "click: cover enlarged"}));
}
