/*
 * Checks the scrubber as a function of a track, an optional dragged position and a frame time, so
 * no clock runs and each expected number can be worked out by hand. Tracks are anchored at one
 * fixed frame time, and the tests ask for a position some seconds from it. Drawn times are read
 * back by recording the texts of a paint. Input is checked by painting with hit regions and then
 * driving the drag found there.
 */
#include "media/views/Scrubber.h"

#include "support/FixedTextMeasurer.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"
#include "ui/text/DrawnTexts.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

const double kAnchor = 800000000;  // a frame time; the track's position holds there

NowPlaying track(bool playing, double position, double duration = 200) {
    NowPlaying t = TestTracks::song(playing);
    t.position = position;
    t.duration = duration;
    t.anchoredAt = FrameTime::toDateTime(kAnchor);
    return t;
}

// The two times the scrubber draws at t, leading first.
QStringList times(const Scrubber& scrubber, double t) {
    QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    DrawnTexts texts;
    {
        // Declared before the painter, the recording is destroyed after it, and the block closes
        // both before the texts are read.
        const DrawnTexts::Recording recording(texts, &image);
        QPainter painter(&image);
        scrubber.paint(painter, QRectF(0, 0, 300, Scrubber::kHeight), t);
    }
    QStringList drawn;
    for (const auto& text : texts.texts()) drawn.append(text.text);
    return drawn;
}

}  // namespace

// The share x / width is held between 0 and 1 and then multiplied by the duration: 75 / 300 × 200
// = 50. A zero width gives 0 instead of a division by zero, and a zero duration counts as 0.001,
// so 150 / 300 gives 0.0005.
TEST(Scrubber, ThePointerGivesTheTargetAsAShareOfTheDuration) {
    const struct {
        double x, width, duration, target;
    } cases[] = {
        {75, 300, 200, 50},     // a quarter of the way
        {0, 300, 200, 0},       // at the leading edge
        {-20, 300, 200, 0},     // left of it
        {450, 300, 200, 200},   // released beyond the end
        {300, 300, 200, 200},   // at the end
        {75, 0, 200, 0},        // no width to measure against
        {150, 300, 0, 0.0005},  // no duration: at most a thousandth of a second
        {900, 300, 0, 0.001},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Scrubber::target(c.x, c.width, c.duration), c.target)
            << c.x << " of " << c.width << ", duration " << c.duration;
}

TEST(Scrubber, TheLeadingTimeStandsWhilePausedAndAdvancesWhilePlaying) {
    TestHost env;
    FixedTextMeasurer measurer;
    const Scrubber paused(track(false, 61), std::nullopt);
    EXPECT_DOUBLE_EQ(paused.position(kAnchor + 30), 61);
    EXPECT_EQ(times(paused, kAnchor + 30), (QStringList{"1:01", "3:20"}));

    const Scrubber playing(track(true, 61), std::nullopt);
    // Near 800000000 neighbouring doubles lie about 1.2e-7 apart, so adding 0.4 is inexact and
    // needs a tolerance; whole seconds add exactly.
    EXPECT_NEAR(playing.position(kAnchor + 0.4), 61.4, 1e-6);
    EXPECT_EQ(times(playing, kAnchor + 9.2), (QStringList{"1:10", "3:20"}));
    EXPECT_DOUBLE_EQ(playing.position(kAnchor + 500), 200) << "stops at the duration";
    EXPECT_DOUBLE_EQ(playing.position(kAnchor - 5), 61) << "a moment before the anchor counts as none";
    // 61 + 39 = 100, half of the 200 seconds.
    EXPECT_DOUBLE_EQ(playing.fraction(kAnchor + 39), 0.5);

    // While dragged, the dragged position wins and the knob grows.
    const Scrubber dragged(track(true, 61), 150.0);
    // The track is playing, yet the nine seconds since the anchor are not added to 150.
    EXPECT_DOUBLE_EQ(dragged.position(kAnchor + 9), 150);
    EXPECT_EQ(times(dragged, kAnchor + 9).first(), "2:30");
    const QRectF rect(10, 0, 300, Scrubber::kHeight);
    const auto still = playing.layout(rect, kAnchor);
    const auto held = dragged.layout(rect, kAnchor);
    EXPECT_EQ(still.knob.size(), QSizeF(9, 9));
    EXPECT_EQ(held.knob.size(), QSizeF(12, 12));
    EXPECT_DOUBLE_EQ(held.knob.center().x(), 10 + 300 * 0.75) << "centred on the progress point";
    EXPECT_DOUBLE_EQ(still.fill.width(), 300 * 61 / 200.0);
    EXPECT_EQ(still.track, QRectF(10, 5, 300, 4)) << "the thin track, centred in the 14-point row";
}

TEST(Scrubber, ATrackWithoutADurationFillsAsSoonAsItMoves) {
    TestHost env;
    FixedTextMeasurer measurer;
    const QRectF rect(0, 0, 300, Scrubber::kHeight);
    const Scrubber start(track(false, 0, 0), std::nullopt);
    EXPECT_DOUBLE_EQ(start.fraction(kAnchor), 0);
    EXPECT_DOUBLE_EQ(start.layout(rect, kAnchor).fill.width(), 4) << "the smallest fill";
    EXPECT_EQ(times(start, kAnchor).last(), "0:00");
    // Against a duration counted as 0.001, a position of 0.002 would be a share of 2, which is
    // held at 1, so the fill spans the full 300.
    const Scrubber moved(track(false, 0.002, 0), std::nullopt);
    EXPECT_DOUBLE_EQ(moved.fraction(kAnchor), 1);
    EXPECT_DOUBLE_EQ(moved.layout(rect, kAnchor).fill.width(), 300);
}

TEST(Scrubber, TheWholeRectangleIsOneDragOfTargets) {
    TestHost env;
    FixedTextMeasurer measurer;
    QList<std::pair<QString, double>> seen;
    Scrubber::Input input{
        [&](double target) {
            seen.append({"pressed", target});
        },
        [&](double target) {
            seen.append({"moved", target});
        },
        [&](double target) {
            seen.append({"released", target});
        },
        [&] {
            seen.append({"abandoned", 0});
        },
    };
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    HitRegions hits;
    Scrubber(track(true, 10), std::nullopt).paint(painter, QRectF(100, 20, 200, 32), kAnchor, &hits, &input);
    const auto* region = hits.named("media.scrubber");
    ASSERT_TRUE(region);
    EXPECT_EQ(region->rect, QRectF(100, 20, 200, 32));
    const auto drag = hits.dragAt(QPointF(150, 40));
    ASSERT_TRUE(drag);
    // Targets are measured from the rectangle's left edge at 100: 150 gives 50 / 200 of the 200
    // seconds, 600 lies past the end and 40 before the start. The heights 300 and 0 fall outside
    // the rectangle and do not matter once the drag is held.
    drag->press(QPointF(150, 40));
    drag->move(QPointF(600, 300));
    drag->release(QPointF(40, 0));
    drag->cancel();
    EXPECT_EQ(seen,
              (QList<std::pair<QString, double>>{{"pressed", 50}, {"moved", 200}, {"released", 0}, {"abandoned", 0}}));
}
