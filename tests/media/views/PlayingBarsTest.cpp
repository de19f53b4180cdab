/*
 * Checks the heights, repaint interval and drawing of the playing bars. Heights are asked for
 * directly at given times, while the drawing tests paint into a small transparent image and
 * measure the opaque pixels.
 */
#include "media/views/PlayingBars.h"
#include "support/ImageChecks.h"
#include "ui/Palette.h"

#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

namespace {
// Leaves a margin of 10 on each side of the 36 by 34 image, so paint that strays outside the frame
// can be seen.
const QRectF kFrame(10, 10, 16, 14);

QImage drawn(const PlayingBars& bars, double t) {
    QImage image(36, 34, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bars.paint(painter, kFrame, t);
    painter.end();
    return image;
}

// Looks only at alpha, not colour: a pixel counts once it is about half covered.
QRect accentBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ImageChecks::at(image, x, y).alpha() > 127) bounds |= QRect(x, y, 1, 1);
    return bounds;
}
}  // namespace

TEST(PlayingBars, HeightsFollowTheWaveBetween4And13WhilePlaying) {
    const PlayingBars bars(true);
    for (double t : {0.0, 0.1, 0.37, 1.0, 2.5, 12.25, 787000.123})
        for (int i = 0; i < PlayingBars::kCount; ++i) {
            // At t = 787000.123 the phase is over 4 million, where neighbouring doubles lie about
            // 1e-9 apart. The 1e-12 tolerance below therefore needs the phase worked out in the
            // same way as here.
            const double h = bars.height(i, t);
            EXPECT_GE(h, 4) << "t " << t << " bar " << i;
            EXPECT_LE(h, 13) << "t " << t << " bar " << i;
            EXPECT_NEAR(h, 4 + 4.5 * (1 + std::sin(1.3 * i + 5.5 * t)), 1e-12);
        }
    // The crest and the trough of bar 0.
    EXPECT_NEAR(bars.height(0, M_PI / 2 / 5.5), 13, 1e-9);
    // At three quarters of a turn the sine is -1, so 4 + 4.5 * 0 = 4.
    EXPECT_NEAR(bars.height(0, 3 * M_PI / 2 / 5.5), 4, 1e-9);
    // Each bar is a step behind the one before it.
    EXPECT_NE(bars.height(0, 0.2), bars.height(1, 0.2));
    EXPECT_EQ(bars.frameInterval(), 1.0 / 30);
}

TEST(PlayingBars, PausedBarsLieFlatAndAskForNoFrames) {
    const PlayingBars bars(false);
    for (double t : {0.0, 0.3, 99.9})
        for (int i = 0; i < PlayingBars::kCount; ++i) EXPECT_EQ(bars.height(i, t), 3);
    // An interval of 0 stands for no repainting.
    EXPECT_EQ(bars.frameInterval(), 0);
    // Four bars of 2.5 with gaps of 2 fill the 16-point frame; 3 high, centred.
    const QImage image = drawn(bars, 5);
    const QRect flat = accentBounds(image);
    EXPECT_EQ(flat.left(), 10);
    EXPECT_EQ(flat.width(), 16);
    // Centred on 17, the bars run from 15.5 to 18.5: rows 16 and 17 are full, 15 and 18 half
    // covered, so the count depends on how edges are drawn.
    EXPECT_GE(flat.height(), 2);
    EXPECT_LE(flat.height(), 4) << "3 points high";
    EXPECT_NEAR(QRectF(flat).center().y(), 17, 1) << "about the frame's middle";
    EXPECT_EQ(ImageChecks::count(
                  image, [](const QColor& c) { return c.alpha() > 0; }, QRect(0, 0, 10, 34)),
              0);
}

TEST(PlayingBars, DrawnInAccentInsideTheirFrame) {
    const double crest = M_PI / 2 / 5.5;  // bar 0 at 13
    const QImage image = drawn(PlayingBars(true), crest);
    const QRect bounds = accentBounds(image);
    EXPECT_TRUE(QRect(10, 10, 16, 14).contains(bounds)) << "within the frame";
    EXPECT_EQ(bounds.left(), 10);
    // A bar 13 high covers at least 12 whole rows wherever it starts.
    EXPECT_GE(bounds.height(), 12) << "the tallest bar";
    // Bar 0 spans x 10 to 12.5, so column 11 is fully covered and shows the unmixed colour.
    EXPECT_TRUE(ImageChecks::near(ImageChecks::at(image, 11, 17), Palette::accent(), 2));
}
