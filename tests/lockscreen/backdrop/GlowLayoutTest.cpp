/*
 * Checks the geometry behind the edge glow without drawing: the strokes along a screen's edges,
 * which edges touch another screen and are left out, and the point the colours turn around. Input
 * frames share one plane with y growing up; strokes and the centre come out in the screen's own
 * terms with y down, the centre as a fraction of its size.
 */
#include <gtest/gtest.h>

#include "lockscreen/backdrop/GlowLayout.h"
#include "support/TestScreens.h"

namespace {

using Step = GlowLayout::Step;
using Stroke = GlowLayout::Stroke;

ScreenInfo at(quint32 id, double x, double y, double w, double h) {
    ScreenInfo s;
    s.displayID = id;
    s.frame = QRectF(x, y, w, h);
    return s;
}

QStringList shared(const ScreenInfo& screen, const QList<ScreenInfo>& screens) {
    return GlowLayout(screen, screens, true).sharedEdgeNames();
}

}  // namespace

TEST(GlowLayout, WithoutANotchTheTopIsAStraightLineTwoPointsIn) {
    // The dip needs the top inset and both side areas; each copy takes one away and so falls back
    // to the straight line.
    ScreenInfo noInset = TestScreens::notchedBuiltIn();
    noInset.safeAreaTop = 0;
    ScreenInfo noLeft = TestScreens::notchedBuiltIn();
    noLeft.auxiliaryTopLeft.reset();
    ScreenInfo noRight = TestScreens::notchedBuiltIn();
    noRight.auxiliaryTopRight.reset();
    // Clockwise from the top left on a 1512 × 982 screen, 2 points in. Each edge is a stroke of
    // its own, so one can be left out; an empty second value makes a step a straight line, a point
    // there bends it.
    const QList<Stroke> fourEdges = {
        {{2, 2}, {Step{{1510, 2}, {}}}},
        {{1510, 2}, {Step{{1510, 980}, {}}}},
        {{1510, 980}, {Step{{2, 980}, {}}}},
        {{2, 980}, {Step{{2, 2}, {}}}},
    };
    for (const auto& [name, screen] :
         {std::pair{"no top inset", noInset}, std::pair{"no left area", noLeft}, std::pair{"no right area", noRight},
          std::pair{"plain", TestScreens::plain(1, "Plain")}}) {
        const GlowLayout layout(screen, {screen}, false);
        EXPECT_EQ(layout.strokes(), fourEdges) << name;
        EXPECT_EQ(layout.centre(), QPointF(0.5, 0.5)) << name;
        EXPECT_TRUE(layout.sharedEdgeNames().isEmpty()) << name;
    }
}

TEST(GlowLayout, TheTopDipsAroundTheNotchWithTenPointCurves) {
    // The housing runs from x 660 to 852 and 32 points down.
    const ScreenInfo screen = TestScreens::notchedBuiltIn(32);
    const GlowLayout layout(screen, {screen}, false);
    ASSERT_EQ(layout.strokes().size(), 4);
    // Each curve starts 10 points before a corner and ends 10 after it, with the corner as its
    // control point: from (650, 2) round (660, 2) to (660, 12), and down in the same way to 32.
    const Stroke top{{2, 2},
                     {
                         {{650, 2}, {}},
                         {{660, 12}, QPointF(660, 2)},
                         {{660, 22}, {}},
                         {{670, 32}, QPointF(660, 32)},
                         {{842, 32}, {}},
                         {{852, 22}, QPointF(852, 32)},
                         {{852, 12}, {}},
                         {{862, 2}, QPointF(852, 2)},
                         {{1510, 2}, {}},
                     }};
    EXPECT_EQ(layout.strokes().front(), top);
    // Drawn as one path of four open sub-paths: one move each.
    const QPainterPath path = layout.path();
    int moves = 0;
    for (int i = 0; i < path.elementCount(); ++i) moves += path.elementAt(i).isMoveTo();
    EXPECT_EQ(moves, 4);
    EXPECT_EQ(path.currentPosition(), QPointF(2, 2));
}

TEST(GlowLayout, JoinedScreensLeaveOutTheEdgesTheyShareBothWays) {
    const ScreenInfo left = at(1, 0, 0, 1512, 982), right = at(2, 1512, 0, 1920, 1080);
    EXPECT_EQ(shared(left, {left, right}), QStringList{"right"});
    EXPECT_EQ(shared(right, {left, right}), QStringList{"left"});

    // y grows upward, so the screen starting at 982, where the other ends, lies above it.
    const ScreenInfo below = at(1, 0, 0, 1512, 982), above = at(2, 200, 982, 1920, 1080);
    EXPECT_EQ(shared(below, {below, above}), QStringList{"top"});
    EXPECT_EQ(shared(above, {below, above}), QStringList{"bottom"});

    // Within 2 points counts as touching; they must run side by side for more than a point.
    EXPECT_EQ(shared(left, {left, at(2, 1513.5, 0, 800, 600)}), QStringList{"right"});
    // The limit itself is outside: a gap of 1.5 counts, a gap of 2 does not.
    EXPECT_TRUE(shared(left, {left, at(2, 1514, 0, 800, 600)}).isEmpty());
    EXPECT_TRUE(shared(left, {left, at(2, 1512, 981.5, 800, 600)}).isEmpty()) << "half a point alongside";
    EXPECT_TRUE(shared(below, {below, at(2, 1511.5, 982, 800, 600)}).isEmpty()) << "a corner only";

    // Separate: every edge drawn.
    EXPECT_TRUE(GlowLayout(left, {left, right}, false).sharedEdgeNames().isEmpty());
    EXPECT_EQ(GlowLayout(left, {left, right}, false).strokes().size(), 4);

    // The shared edge's stroke is missing, the others are whole.
    const GlowLayout joined(left, {left, right}, true);
    ASSERT_EQ(joined.strokes().size(), 3);
    // The right edge would be the one stroke with both ends at x 1510.
    for (const auto& stroke : joined.strokes())
        for (const auto& step : stroke.steps) EXPECT_FALSE(stroke.start.x() == 1510 && step.to.x() == 1510);
}

TEST(GlowLayout, JoinedScreensTurnAroundTheCentreOfTheirUnion) {
    const ScreenInfo left = at(1, 0, 0, 1512, 982), right = at(2, 1512, 0, 1920, 1080);
    // The union spans x 0…3432, y 0…1080: its centre (1716, 540).
    const GlowLayout a(left, {left, right}, true);
    // Fractions may pass 1: 1716 / 1512 is about 1.13, a point beyond the left screen's right
    // edge. The other screen's 204 / 1920 names the same spot, so the colours run on from one
    // screen to the next.
    EXPECT_DOUBLE_EQ(a.centre().x(), 1716.0 / 1512);
    EXPECT_DOUBLE_EQ(a.centre().y(), (982.0 - 540) / 982);
    const GlowLayout b(right, {left, right}, true);
    EXPECT_DOUBLE_EQ(b.centre().x(), (1716.0 - 1512) / 1920);
    EXPECT_DOUBLE_EQ(b.centre().y(), 0.5);
    EXPECT_EQ(GlowLayout(left, {left, right}, false).centre(), QPointF(0.5, 0.5));
    EXPECT_EQ(GlowLayout(right, {left, right}, false).centre(), QPointF(0.5, 0.5));
}
