/*
 * Checks the ring of bars first as plain numbers, then as painted pixels. The ring helper fixes
 * side, colour, playing and bar count; frame paints such a ring on a transparent picture, and
 * reach measures one bar in it, so the drawing can be held against the ring's own radius, angle
 * and line width. Times and levels are passed in, so no test waits.
 */
#include "lockscreen/scenes/VisualizerPainter.h"
#include "lockscreen/scenes/VisualizerRing.h"
#include "support/ImageChecks.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

// Doubles of this size lie about 1.2e-7 apart, so a sum such as kT0 + 0.4 is already rounded, and
// the results compared below have to bear that.
constexpr double kT0 = 800'000'000;

VisualizerRing ring(bool playing, int count = 64, double side = 200) {
    VisualizerRing r;
    r.side = side;
    r.colour = QColor(255, 60, 20);
    r.playing = playing;
    r.count = count;
    return r;
}

}  // namespace

TEST(VisualizerRing, BarHeightsDanceWhilePlayingAndRestOtherwise) {
    const struct {
        const char* name;
        bool playing;
        double t;
        // Scales the dance: the two rows for bar 1 give an amplitude of 0.06 at level 0 and 0.22
        // at level 1, and the 0.14 expected for level 0.5 further down lies midway.
        double level;
        int bar;
        double height;
    } cases[] = {
        {"bar 0 at time 0", true, 0, 0, 0, 0.03},
        {"bar 1 at time 0, quiet", true, 0, 0, 1, 0.03 + 0.06 * 0.58280772},
        {"bar 1 at time 0, loud", true, 0, 1, 1, 0.03 + 0.22 * 0.58280772},
        {"not playing", false, kT0 + 0.3, 1, 7, 0.03},
    };
    for (const auto& row : cases)
        EXPECT_NEAR(ring(row.playing).heights(row.t, row.level)[std::size_t(row.bar)], row.height, 1e-6) << row.name;

    const std::vector<double> resting = ring(false).heights(kT0, 0.8);
    ASSERT_EQ(resting.size(), 64u);
    for (double h : resting) EXPECT_EQ(h, 0.03);
    const std::vector<double> dancing = ring(true).heights(kT0, 0.8);
    EXPECT_GT(*std::max_element(dancing.begin(), dancing.end()) - *std::min_element(dancing.begin(), dancing.end()),
              0.05);
    EXPECT_TRUE(ring(true, 0).heights(kT0, 1).empty());
}

TEST(VisualizerRing, GeometryFromTheSide) {
    const VisualizerRing r = ring(true, 64, 200);
    EXPECT_DOUBLE_EQ(r.canvasSide(), 320);
    EXPECT_DOUBLE_EQ(r.innerRadius(), 110);
    EXPECT_DOUBLE_EQ(r.lineWidth(), 3) << "never thinner than 3";
    // At side 500 the width is 0.012 of the side. The same share of 200 would be 2.4, which the
    // floor of 3 replaces.
    EXPECT_DOUBLE_EQ(ring(true, 64, 500).lineWidth(), 6);
    EXPECT_DOUBLE_EQ(VisualizerRing::amplitude(0.5), 0.14);
    EXPECT_DOUBLE_EQ(r.angle(16), std::numbers::pi / 2) << "a quarter turn: 6 o'clock";
}

TEST(VisualizerRing, PlayingEasesOutOverFourTenthsOfASecond) {
    const VisualizerRing::Change paused{kT0, 1};
    EXPECT_EQ(VisualizerRing::dance(true, std::nullopt, kT0), 1);
    EXPECT_EQ(VisualizerRing::dance(false, std::nullopt, kT0), 0);
    EXPECT_NEAR(VisualizerRing::dance(false, paused, kT0), 1, 1e-9);
    EXPECT_LT(VisualizerRing::dance(false, paused, kT0 + 0.2), 0.5) << "eased out: quick at first";
    EXPECT_NEAR(VisualizerRing::dance(false, paused, kT0 + 0.4), 0, 1e-9);

    VisualizerRing r = ring(false);
    EXPECT_FALSE(r.moves(kT0)) << "at rest, no frames";
    r.playingChange = paused;
    EXPECT_TRUE(r.moves(kT0 + 0.2));
    EXPECT_FALSE(r.moves(kT0 + 0.4));
    EXPECT_GT(r.heights(kT0 + 0.1, 0)[1], 0.03) << "still settling";
    // The old change stays set, yet playing alone keeps the frames coming, long after its 0.4 s
    // have run out.
    r.playing = true;
    EXPECT_TRUE(r.moves(kT0 + 10));

    // Paused half way back: it eases down from where it had got to.
    const auto back = VisualizerRing::changed(true, VisualizerRing::Change{kT0, 0}, kT0 + 0.1);
    // The first argument is the state that held before the switch. The new change starts from the
    // value reached 0.1 s into easing in, so the bars do not jump when the music pauses.
    EXPECT_NEAR(back.from, VisualizerRing::dance(true, VisualizerRing::Change{kT0, 0}, kT0 + 0.1), 1e-12);
}

namespace {

// A ring of side 400 centred in a 700 × 700 picture.
QImage frame(const VisualizerRing& r, double t, double level = 0.5) {
    QImage image(700, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VisualizerPainter::paint(painter, r, QPointF(350, 350), t, level);
    return image;
}

// How far out from the centre bar i reaches: the last point along its
// direction that is mostly opaque.
double reach(const QImage& premultiplied, const VisualizerRing& r, int i) {
    const QImage image = premultiplied.convertToFormat(QImage::Format_ARGB32);
    double last = 0;
    // Starts where the bars do and ends before 340, so that 350 ± 340 stays inside the 700 pixels.
    // A gap does not end the search, and a bar that is nowhere opaque enough gives 0.
    for (double d = r.innerRadius(); d < 340; d += 0.25) {
        const int x = int(std::floor(350 + d * std::cos(r.angle(i)))),
                  y = int(std::floor(350 + d * std::sin(r.angle(i))));
        if (qAlpha(image.pixel(x, y)) > 200) last = d;
    }
    return last;
}

}  // namespace

TEST(VisualizerPainter, NotPlayingDrawsSixtyFourEqualShortBars) {
    const VisualizerRing resting = ring(false, 64, 400);
    const QImage still = frame(resting, kT0);
    const double first = reach(still, resting, 0);
    // Inner radius 220, plus the resting height 0.03 × 400 = 12, plus half a line width for the
    // cap past the bar's end.
    EXPECT_NEAR(first, resting.innerRadius() + 0.03 * 400 + resting.lineWidth() / 2, 1.5);
    for (int i = 1; i < 64; ++i) EXPECT_NEAR(reach(still, resting, i), first, 1.5) << "bar " << i;

    const VisualizerRing dancing = ring(true, 64, 400);
    const QImage moving = frame(dancing, kT0);
    double low = 1e9, high = 0;
    for (int i = 0; i < 64; ++i) {
        low = std::min(low, reach(moving, dancing, i));
        high = std::max(high, reach(moving, dancing, i));
    }
    // 20 pixels are 0.05 of the side 400, the same spread that the heights themselves must show.
    EXPECT_GT(high - low, 20);

    // Between two bars, just beyond their start, only the glow: the bars' colour, faint.
    const double between = (resting.angle(0) + resting.angle(1)) / 2;
    const QColor glow = ImageChecks::at(still, int(350 + 220 * std::cos(between)), int(350 + 220 * std::sin(between)));
    EXPECT_GT(glow.alpha(), 10);
    EXPECT_LT(glow.alpha(), 200);
    EXPECT_GT(glow.red(), glow.blue() + 100);
}

TEST(VisualizerPainter, NoBarsDrawNothingAndOneDateGivesOnePicture) {
    EXPECT_TRUE(ImageChecks::fullyTransparent(frame(ring(true, 0, 400), kT0)));
    EXPECT_EQ(frame(ring(true, 64, 400), kT0 + 0.5), frame(ring(true, 64, 400), kT0 + 0.5));
}
