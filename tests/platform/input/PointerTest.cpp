/*
 * Moves Qt's cursor and a scripted pointer in turn and checks which of them sets the location,
 * with the test clock driving the readings.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "platform/sim/input/SimPointer.h"
#include "support/TestHost.h"

TEST(Pointer, FollowsQtsCursorInTheDesktopsCoordinatesWithoutOverridingAScriptedMove) {
    TestHost env;
    SimPointer pointer;
    QList<QPointF> moves;
    QObject::connect(&pointer, &Pointer::moved, [&](QPointF p) { moves.append(p); });
    const double height = QGuiApplication::screens().front()->geometry().height();

    QCursor::setPos(100, 40);
    pointer.followQt(env.clock(), 0.05);
    // Qt counts y downward, the desktop upward: 40 below the top is height - 40.
    EXPECT_EQ(pointer.location(), QPointF(100, height - 40));

    pointer.moveTo(QPointF(5, 5));  // a scenario's move
    env.clock().advance(0.2);
    EXPECT_EQ(pointer.location(), QPointF(5, 5)) << "the cursor itself did not move";

    QCursor::setPos(120, 60);
    env.clock().advance(0.05);
    EXPECT_EQ(pointer.location(), QPointF(120, height - 60));
    // Three moves and no more: the readings of an unmoved cursor during the 0.2 s added none.
    EXPECT_EQ(moves, (QList<QPointF>{{100, height - 40}, {5, 5}, {120, height - 60}}));

    pointer.stopFollowingQt();
    QCursor::setPos(10, 10);
    env.clock().advance(1);
    EXPECT_EQ(pointer.location(), QPointF(120, height - 60));
}
