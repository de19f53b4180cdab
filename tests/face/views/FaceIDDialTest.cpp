#include "face/views/FaceDisplay.h"
#include "face/views/FaceIDDial.h"
#include "support/ImageChecks.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestImages.h"
#include "ui/Palette.h"

#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace ImageChecks;

namespace {

constexpr double kSide = 104;

// A frame time at which the shimmer stands at `phase` of a turn.
double shimmerAt(double phase) { return (1000 + phase) / 0.55; }

// The dial drawn 104 points square on black at frame time t.
QImage dial(double progress, std::optional<QImage> preview, double t = 500) {
    QImage image(QSize(104, 104), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    FaceIDDial(progress, std::move(preview)).paint(p, QSizeF(kSide, kSide), t);
    return image;
}

bool accent(const QColor& c) { return near(c, Palette::accent(), 30); }

bool accentNear(const QImage& image, QPointF point) {
    return count(image, accent, QRect(int(point.x()) - 2, int(point.y()) - 2, 5, 5)) > 0;
}

using TestImages::redLeftEdge;
constexpr auto red = TestImages::edgeRed;
constexpr auto grey = TestImages::frameGrey;

}  // namespace

TEST(FaceIDDial, FilledRoundsHalvesAwayFromZero) {
    const struct {
        double progress;
        int ticks;
        int filled;
    } rows[] = {
        {0.5, 44, 22}, {0.01, 44, 0}, {0.0114, 44, 1}, {1, 44, 44},   {0.999, 44, 44}, {-0.2, 44, 0},
        {1.7, 44, 44}, {0.625, 4, 3}, {0.375, 4, 2},   {0.125, 4, 1}, {0.5, 0, 1},     {NAN, 44, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FaceIDDial::filled(row.progress, row.ticks), row.filled) << row.progress << " of " << row.ticks;
}

TEST(FaceIDDial, ShimmerPeaksWhereItStandsAndWrapsRoundTheRing) {
    const struct {
        double phase;
        int tick;
        double opacity;
    } rows[] = {
        {0.25, 11, 1},          // 11/44 is where it stands
        {0.25, 6, 0.5},         // 5/44 away, beyond a ninth of a turn
        {0.25, 16, 0.5},        // the same on the other side
        {0.25, 9, 0.7954545},   // 2/44 away
        {0.98, 0, 0.91},        // 0.02 away across twelve o'clock
        {0.02, 43, 0.8077273},  // 1/44 + 0.02 away, the other way
    };
    for (const auto& row : rows)
        EXPECT_NEAR(FaceIDDial::shimmer(row.tick, 44, shimmerAt(row.phase)), row.opacity, 1e-4)
            << "tick " << row.tick << " at phase " << row.phase;
}

TEST(FaceIDDial, TicksStandRoundTheRingFromTwelveOClock) {
    const double t = shimmerAt(0.5);
    const auto layout = FaceIDDial(0.5, std::nullopt).layout(kSide, t);
    ASSERT_EQ(layout.ticks.size(), 44u);
    for (int i : {0, 1, 11, 21, 22, 43}) {
        const auto& tick = layout.ticks[std::size_t(i)];
        EXPECT_DOUBLE_EQ(tick.angle, 360.0 * i / 44) << i;
        EXPECT_DOUBLE_EQ(tick.radius, 43) << i;
    }
    // Filled: accent, 13 high, opaque; unfilled: text, 8 high, faint by the shimmer.
    EXPECT_EQ(layout.ticks[21].colour, Palette::accent());
    EXPECT_DOUBLE_EQ(layout.ticks[21].height, 13);
    EXPECT_DOUBLE_EQ(layout.ticks[21].opacity, 1);
    EXPECT_EQ(layout.ticks[22].colour, Palette::text());
    EXPECT_DOUBLE_EQ(layout.ticks[22].height, 8);
    EXPECT_NEAR(layout.ticks[22].opacity, 0.14 * 1.0, 1e-6) << "the shimmer stands at tick 22";
    EXPECT_NEAR(layout.ticks[40].opacity, 0.14 * 0.5, 1e-6);
    EXPECT_EQ(layout.face, QRectF(13, 13, 78, 78));
    EXPECT_NEAR(layout.glyphPoints, 35.36 * FaceIDDial::glyphScale(0.5, t), 1e-9);
}

TEST(FaceIDDial, TheSymbolPulsesUntilAllButDoneThenStandsStillInTheAccent) {
    for (double t : {0.0, 0.7, 1.5, 100.3}) {
        EXPECT_NEAR(FaceIDDial::glyphScale(0.5, t), 1 + 0.035 * std::sin(2.1 * t), 1e-12);
        EXPECT_DOUBLE_EQ(FaceIDDial::glyphScale(0.999, t), 1);
        EXPECT_DOUBLE_EQ(FaceIDDial::glyphScale(1, t), 1);
    }
    EXPECT_EQ(FaceIDDial(0.998, std::nullopt).layout(kSide, 0).glyphColour, Palette::text());
    EXPECT_EQ(FaceIDDial(0.999, std::nullopt).layout(kSide, 0).glyphColour, Palette::accent());
}

TEST(FaceIDDial, HalfWayLightsTheRightHalfFromTheTop) {
    const QImage image = dial(0.5, std::nullopt);
    // Tick 0 at twelve o'clock, 43 points above the centre; tick 11 at three.
    EXPECT_TRUE(accentNear(image, {52, 9})) << "tick 0";
    EXPECT_TRUE(accentNear(image, {95, 52})) << "tick 11";
    EXPECT_TRUE(accentNear(image, {80.16, 19.5})) << "tick 5";
    EXPECT_FALSE(accentNear(image, {52, 95})) << "tick 22 at six";
    EXPECT_FALSE(accentNear(image, {9, 52})) << "tick 33 at nine";
    EXPECT_GT(count(image, accent, QRect(53, 0, 51, 104)), 0);
    EXPECT_EQ(count(image, accent, QRect(0, 0, 51, 104)), 0) << "nothing lit on the left";
}

TEST(FaceIDDial, ThePictureIsMirroredInsideItsCircle) {
    const QImage image = dial(0.3, redLeftEdge());
    // The camera's left edge shows on the dial's right, inside the 78-point circle.
    EXPECT_TRUE(red(at(image, 84, 52)));
    EXPECT_TRUE(grey(at(image, 22, 52)));
    EXPECT_EQ(count(image, red, QRect(13, 13, 39, 78)), 0) << "no red on the left half";
    // Outside the circle (the corners of its square) the picture does not show.
    for (const QPoint corner : {QPoint(15, 15), QPoint(88, 15), QPoint(15, 88), QPoint(88, 88)})
        EXPECT_FALSE(red(at(image, corner.x(), corner.y())) || grey(at(image, corner.x(), corner.y())))
            << corner.x() << "," << corner.y();
}

TEST(FaceIDDial, DoneWithoutAPictureShowsTheSymbolInTheAccent) {
    const auto text = [](const QColor& c) { return near(c, Palette::text(), 30); };
    const QRect middle(30, 30, 44, 44);  // the symbol, well inside the ticks
    const QImage done = dial(1, std::nullopt);
    EXPECT_GT(count(done, accent, middle), 20);
    EXPECT_EQ(count(done, text, middle), 0);
    // Still: the same at any moment.
    EXPECT_EQ(done, dial(1, std::nullopt, 500.6));
    const QImage going = dial(0.5, std::nullopt);
    EXPECT_GT(count(going, text, middle), 20);
    EXPECT_EQ(count(going, accent, middle), 0);
}

TEST(FaceIDDial, ATickThatFillsSpringsWithAnOvershoot) {
    FaceIDDial::Springs springs;
    springs.follow(10, 44, 100);
    EXPECT_DOUBLE_EQ(springs.fill(9, 100), 1) << "the first count shows at rest";
    EXPECT_DOUBLE_EQ(springs.fill(10, 100), 0);
    EXPECT_FALSE(springs.moving(100));

    springs.follow(11, 44, 200);
    EXPECT_DOUBLE_EQ(springs.fill(10, 200), 0);
    double highest = 0;
    for (double dt = 0.01; dt < 1; dt += 0.01) highest = std::max(highest, springs.fill(10, 200 + dt));
    EXPECT_GT(highest, 1.02) << "overshoots with damping 0.6";
    EXPECT_TRUE(springs.moving(200.2));
    EXPECT_DOUBLE_EQ(springs.fill(10, 203), 1);
    EXPECT_FALSE(springs.moving(203));
    EXPECT_DOUBLE_EQ(springs.fill(9, 200.1), 1) << "ticks that stay filled do not move";

    // Drawn through the springs: tick 10 grows from 8 to 13 points.
    const FaceIDDial dial(11.0 / 44, std::nullopt);
    EXPECT_DOUBLE_EQ(dial.layout(kSide, 200, &springs).ticks[10].height, 8);
    const double midway = dial.layout(kSide, 200.08, &springs).ticks[10].height;
    EXPECT_GT(midway, 8);
    EXPECT_LT(midway, 13);
    EXPECT_DOUBLE_EQ(dial.layout(kSide, 203, &springs).ticks[10].height, 13);

    // Back down (fewer poses counted) from wherever the tick was.
    const double was = springs.fill(10, 200.1);
    springs.follow(9, 44, 200.1);
    EXPECT_DOUBLE_EQ(springs.fill(10, 200.1), was);
    EXPECT_DOUBLE_EQ(springs.fill(9, 200.1), 1);
    EXPECT_LT(springs.fill(10, 200.3), was);
    EXPECT_DOUBLE_EQ(springs.fill(10, 210), 0);
    EXPECT_DOUBLE_EQ(springs.fill(9, 210), 0);
}

// The dial is the face card's one moving part while an enrolment shows: a
// column as wide as the dial, at the display's pace; nothing otherwise.
TEST(FaceIDDial, IsTheFaceCardsMovingPartOnlyWhileShown) {
    TestHost env;
    TestCards cards;
    const QRectF slot(100, 40, 300, 200);
    const NotchGeometry notch{200, 38, true};
    const auto moving =
        cards.motions(IslandContent::face(IslandPhase::enrolling(0.4, "Turn your head left")), slot, notch, 0);
    ASSERT_EQ(moving.size(), 1u);
    EXPECT_EQ(moving[0].rect, QRectF(198, 40, 104, 200));
    EXPECT_DOUBLE_EQ(moving[0].interval, 1.0 / 60);
    for (const auto& phase : {IslandPhase::scanning("Scanning", {}), IslandPhase::recognized("Face saved"),
                              IslandPhase::failed("Setup didn't finish", "Didn't see: left")})
        EXPECT_TRUE(cards.motions(IslandContent::face(phase), slot, notch, 0).empty()) << phase.caption.toStdString();
}
