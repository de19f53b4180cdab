#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "platform/input/PointerFollower.h"
#include "platform/screens/ScreenCoordinates.h"
#include "platform/sim/input/SimPointer.h"
#include "support/TestHost.h"

namespace {

// Where the pointer is once the cursor is read at Qt's point (x, y).
QPointF desktop(double x, double y) {
    return ScreenCoordinates::pointFromQt(QPointF(x, y), QGuiApplication::screens().front()->geometry().height());
}

}  // namespace

TEST(PointerFollower, OffscreenNothingIsReadAndNothingIsScheduled) {
    TestHost env;
    SimPointer pointer;
    const int before = env.clock().scheduledCount();
    QCursor::setPos(100, 40);
    PointerFollower follower(pointer, env.clock());
    EXPECT_EQ(follower.mode(), PointerFollower::Mode::none);
    env.clock().advance(5);
    EXPECT_EQ(pointer.location(), QPointF()) << "scenarios move the pointer here";
    EXPECT_EQ(env.clock().scheduledCount(), before);
}

// As on X11: motion events say when to look; a resting pointer is never read.
TEST(PointerFollower, MotionIsReadAtMostEveryIntervalAndOnceMoreAfterItStops) {
    TestHost env;
    SimPointer pointer;
    const int base = env.clock().scheduledCount();
    QCursor::setPos(10, 10);
    PointerFollower follower(pointer, env.clock(), PointerFollower::Mode::motionEvents);
    EXPECT_EQ(pointer.location(), desktop(10, 10)) << "read once at the start";

    QCursor::setPos(20, 20);
    env.clock().advance(1);
    EXPECT_EQ(pointer.location(), desktop(10, 10)) << "no motion event, no reading";
    EXPECT_EQ(env.clock().scheduledCount(), base);

    follower.cursorMoved();
    EXPECT_EQ(pointer.location(), desktop(20, 20)) << "the first motion after a rest is read at once";

    // A burst of motion within one interval: one reading at its end.
    QCursor::setPos(30, 30);
    for (int i = 0; i < 5; ++i) follower.cursorMoved();
    EXPECT_EQ(pointer.location(), desktop(20, 20));
    env.clock().advance(PointerFollower::kReadInterval);
    EXPECT_EQ(pointer.location(), desktop(30, 30)) << "where it came to rest is seen";

    QCursor::setPos(40, 40);
    env.clock().advance(1);
    EXPECT_EQ(pointer.location(), desktop(30, 30));
    EXPECT_EQ(env.clock().scheduledCount(), base) << "nothing runs while the pointer rests";
}

// Where the cursor can only be asked for: fast near the panels, slow far
// from them, never while no panel is watched.
TEST(PointerFollower, PollingIsFastNearTheWatchedAreasSlowFarAwayAndOffWithoutThem) {
    TestHost env;
    SimPointer pointer;
    QCursor::setPos(700, 500);
    PointerFollower follower(pointer, env.clock(), PointerFollower::Mode::nearWatchedAreas);
    QCursor::setPos(690, 500);
    env.clock().advance(5);
    EXPECT_EQ(pointer.location(), desktop(700, 500)) << "no panel, no polling";

    const QObject panel;
    const QPointF top = desktop(0, 0);
    pointer.watchArea(&panel, QRectF(0, top.y() - 100, 200, 100));  // the top-left corner, y up
    env.clock().advance(PointerFollower::kFarInterval - 0.01);
    EXPECT_EQ(pointer.location(), desktop(700, 500));
    env.clock().advance(0.01);
    EXPECT_EQ(pointer.location(), desktop(690, 500)) << "far away: every " << PointerFollower::kFarInterval << " s";

    QCursor::setPos(250, 50);  // within the margin
    env.clock().advance(PointerFollower::kFarInterval);
    EXPECT_EQ(pointer.location(), desktop(250, 50));
    QCursor::setPos(100, 20);
    env.clock().advance(PointerFollower::kReadInterval);
    EXPECT_EQ(pointer.location(), desktop(100, 20)) << "near: every " << PointerFollower::kReadInterval << " s";

    pointer.watchArea(&panel, {});
    QCursor::setPos(120, 30);
    env.clock().advance(5);
    EXPECT_EQ(pointer.location(), desktop(100, 20)) << "the panel is gone";
    EXPECT_TRUE(pointer.watchedAreas().isEmpty());
}
