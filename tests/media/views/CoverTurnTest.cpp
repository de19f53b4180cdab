/*
 * Pins the numbers behind the animated change from one cover to the next. Elapsed seconds become
 * an eased progress; at() turns progress, style, direction and side into a state for the outgoing
 * and the incoming face; perspective() turns an angle in degrees into a transform. The stages are
 * tested separately with hand-made inputs, so a failure points at one of them.
 */
#include "media/views/CoverTurn.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using Face = CoverTurn::Face;

// Gives the whole face in a failure message, so one wrong field can be read beside the others.
// std::to_string prints six decimals, so a miss near the 1e-9 tolerance looks equal here.
std::string describe(const Face& f) {
    return "drawn " + std::to_string(f.drawn) + ", angle " + std::to_string(f.angle) + ", opacity " +
           std::to_string(f.opacity) + ", scale " + std::to_string(f.scale) + ", offset " + std::to_string(f.offset);
}

void expectFace(const Face& actual, const Face& expected, const std::string& name) {
    EXPECT_EQ(actual.drawn, expected.drawn) << name;
    EXPECT_NEAR(actual.angle, expected.angle, 1e-9) << name << ": " << describe(actual);
    EXPECT_NEAR(actual.opacity, expected.opacity, 1e-9) << name << ": " << describe(actual);
    EXPECT_NEAR(actual.scale, expected.scale, 1e-9) << name << ": " << describe(actual);
    EXPECT_NEAR(actual.offset, expected.offset, 1e-9) << name << ": " << describe(actual);
}
}  // namespace

TEST(CoverTurn, ProgressIsHeldToTheChangeAndEasedAtBothEnds) {
    // With t = elapsed / 0.45 the inner values follow 3t² − 2t³: a quarter of the way, 0.1875 −
    // 0.03125 = 0.15625. Times before the start or past 0.45 s are held at 0 and 1.
    const struct {
        double elapsed;
        double p;
    } cases[] = {
        {-1, 0}, {0, 0}, {0.1125, 0.15625}, {0.225, 0.5}, {0.3375, 0.84375}, {0.45, 1}, {3, 1},
    };
    for (const auto& c : cases) EXPECT_NEAR(CoverTurn::progress(c.elapsed), c.p, 1e-9) << c.elapsed;
}

// Every style, both ways, at the start, a quarter, half-way and the end; the
// side is 100 points, so a slide moves by whole points.
TEST(CoverTurn, EachStyleMovesBothFacesByProgressAndDirection) {
    // In a flip the old face stands at direction · 180 · p and the new one half a turn behind, so
    // forwards at 0.25 gives 45 and -135. Exactly one face is drawn, and the switch falls at 0.5,
    // where both are edge-on.
    const struct {
        const char* name;
        CoverStyle style;
        // Crossfade ignores the direction: opacities swap while the old face grows from 1 to 1.06
        // and the new one from 0.94 to 1. A slide uses it for the sign of the offsets.
        int direction;
        double p;
        // Faces are written as drawn, angle, opacity, scale, offset.
        Face outgoing;
        Face incoming;
        // Set for slides, whose faces leave the cover's square. They stay one side apart:
        // backwards at 0.25 the offsets are 25 and -75.
        bool clipped;
    } cases[] = {
        {"flip forwards at 0", CoverStyle::flip, 1, 0, {true, 0, 1, 1, 0}, {false, -180, 1, 1, 0}, false},
        {"flip forwards at 0.25", CoverStyle::flip, 1, 0.25, {true, 45, 1, 1, 0}, {false, -135, 1, 1, 0}, false},
        {"flip forwards at 0.5: new face edge-on",
         CoverStyle::flip,
         1,
         0.5,
         {false, 90, 1, 1, 0},
         {true, -90, 1, 1, 0},
         false},
        {"flip forwards at 1", CoverStyle::flip, 1, 1, {false, 180, 1, 1, 0}, {true, 0, 1, 1, 0}, false},
        {"flip backwards at 0.25", CoverStyle::flip, -1, 0.25, {true, -45, 1, 1, 0}, {false, 135, 1, 1, 0}, false},
        {"flip backwards at 0.5", CoverStyle::flip, -1, 0.5, {false, -90, 1, 1, 0}, {true, 90, 1, 1, 0}, false},
        {"crossfade at 0", CoverStyle::crossfade, 1, 0, {true, 0, 1, 1, 0}, {true, 0, 0, 0.94, 0}, false},
        {"crossfade at 0.5", CoverStyle::crossfade, 1, 0.5, {true, 0, 0.5, 1.03, 0}, {true, 0, 0.5, 0.97, 0}, false},
        {"crossfade backwards at 0.5 is the same",
         CoverStyle::crossfade,
         -1,
         0.5,
         {true, 0, 0.5, 1.03, 0},
         {true, 0, 0.5, 0.97, 0},
         false},
        {"crossfade at 1", CoverStyle::crossfade, 1, 1, {true, 0, 0, 1.06, 0}, {true, 0, 1, 1, 0}, false},
        {"slide forwards at 0", CoverStyle::slide, 1, 0, {true, 0, 1, 1, 0}, {true, 0, 1, 1, 100}, true},
        {"slide forwards at 0.5", CoverStyle::slide, 1, 0.5, {true, 0, 1, 1, -50}, {true, 0, 1, 1, 50}, true},
        {"slide forwards at 1", CoverStyle::slide, 1, 1, {true, 0, 1, 1, -100}, {true, 0, 1, 1, 0}, true},
        {"slide backwards at 0.25", CoverStyle::slide, -1, 0.25, {true, 0, 1, 1, 25}, {true, 0, 1, 1, -75}, true},
    };
    for (const auto& c : cases) {
        const CoverTurn turn = CoverTurn::at(c.style, c.direction, 100, c.p);
        expectFace(turn.outgoing, c.outgoing, std::string(c.name) + " (old)");
        expectFace(turn.incoming, c.incoming, std::string(c.name) + " (new)");
        EXPECT_EQ(turn.clipped, c.clipped) << c.name;
    }
}

TEST(CoverTurn, TheTurnIsSeenInPerspectiveThatScalesWithTheCover) {
    const QPointF centre(50, 50);
    // Unturned: every point stays.
    EXPECT_EQ(CoverTurn::perspective(0, 100, centre).map(QPointF(0, 0)), QPointF(0, 0));
    // Turned 60° forwards: the right edge goes back (shorter), the left comes
    // forward (taller), and both move in towards the centre.
    const QTransform turned = CoverTurn::perspective(60, 100, centre);
    const QPointF rightTop = turned.map(QPointF(100, 0));
    const QPointF leftTop = turned.map(QPointF(0, 0));
    EXPECT_LT(rightTop.x(), 100);
    EXPECT_GT(leftTop.x(), 0);
    EXPECT_GT(rightTop.y(), 0) << "the far edge is shorter";
    EXPECT_LT(leftTop.y(), 0) << "the near edge is taller";
    // The eye stands side / 0.45 away: for x = 50 at 60°, depth 50·sin 60°.
    const double w = 1 + 50 * std::sin(M_PI / 3) / (100 / 0.45);
    // The factor 0.5 is cos 60°. Depth 43.3 over an eye distance of 222.2 gives w ≈ 1.195, so the
    // corner lands near (70.9, 8.2).
    EXPECT_NEAR(rightTop.x(), 50 + 50 * 0.5 / w, 1e-9);
    EXPECT_NEAR(rightTop.y(), 50 - 50 / w, 1e-9);
    // Twice the cover, twice the figure: the same shape at any size.
    const QPointF big = CoverTurn::perspective(60, 200, QPointF(100, 100)).map(QPointF(200, 0));
    // This holds because the eye distance grows with the side, which keeps the ratio of depth to
    // distance unchanged.
    EXPECT_NEAR(big.x(), 2 * rightTop.x(), 1e-9);
    EXPECT_NEAR(big.y(), 2 * rightTop.y(), 1e-9);
}
