/*
 * Checks the edge glow in two ways: as pixels, by painting one still onto a clear picture and
 * counting bright pixels in thin strips, and as a running view, by stepping a simulated clock and
 * counting change signals. The screens are set on the simulated host first, because drawing looks
 * its display up there. Times are passed in as plain seconds, so the same screens and arguments
 * give the same picture byte for byte.
 */
#include <gtest/gtest.h>

#include "lockscreen/backdrop/EdgeGlow.h"
#include "lockscreen/backdrop/EdgeGlowView.h"
#include "platform/UserDefaults.h"
#include "platform/sim/screens/SimScreens.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestScreens.h"
#include "ui/Palette.h"

#include <QImage>
#include <QPainter>

namespace {

// A fixed moment: the gradient starts at 3 o'clock (0°).
constexpr double kAtZero = 15;  // 15 s × 24° = 360°

ScreenInfo at(quint32 id, double x, double y, double w, double h) {
    ScreenInfo s;
    s.displayID = id;
    s.name = QString("Display %1").arg(id);
    s.frame = QRectF(x, y, w, h);
    return s;
}

// An empty list makes a palette that is there but has no colours, which is a different input from
// no palette at all; the colour test below needs both.
ArtworkPalette palette(QList<QColor> colours) {
    ArtworkPalette p;
    p.colors = std::move(colours);
    return p;
}

const ArtworkPalette kRgb = palette({QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)});

// Draws the glow of `display` in `mode` over a picture of `size` at frame time t.
QImage render(SimScreens& screens, std::optional<quint32> display, EdgeGlow::Mode mode, QSize size,
              const std::optional<ArtworkPalette>& colours = kRgb, double t = kAtZero) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds whatever was in memory; without the fill, the transparency checks and the
    // comparisons would read noise.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // New for each call, so no strokes kept from an earlier picture can make two renders agree.
    GlowPainter glow;
    EdgeGlowView::draw(painter, QRectF(QPointF(0, 0), QSizeF(size)), glow, mode, screens, display, colours, t);
    return image;
}

bool lit(const QColor& c) { return c.alpha() > 60; }

// How many lit pixels in `area`.
int litIn(const QImage& image, QRect area) { return ImageChecks::count(image, lit, area); }

}  // namespace

// Only a palette with fewer than two colours is topped up: one colour gets the accent and purple
// after it, two stay two, and five are cut to the first four.
TEST(EdgeGlowView, ColoursComeFromThePaletteTopUpToThree) {
    const QColor c(200, 40, 40), d(40, 200, 40);
    const QColor purple(191, 90, 242), pink(255, 55, 95);
    const struct {
        const char* name;
        std::optional<ArtworkPalette> palette;
        QList<QColor> expected;
    } cases[] = {
        {"no palette", std::nullopt, {Palette::accent(), purple, pink}},
        {"no colours", palette({}), {Palette::accent(), purple, pink}},
        {"one colour", palette({c}), {c, Palette::accent(), purple}},
        {"two colours", palette({c, d}), {c, d}},
        {"five colours", palette({c, d, c, d, Qt::white}), {c, d, c, d}},
    };
    for (const auto& row : cases) EXPECT_EQ(EdgeGlowView::colors(row.palette), row.expected) << row.name;
}

// The angle is seconds × 24, wrapped at 360: 15.5 s gives 372°, so 12°. For 820,000,000.25 s the
// product is 19,680,000,006, which leaves 246; near that size doubles are about 0.000004 apart,
// hence the small tolerance.
TEST(EdgeGlowView, TheColoursTurnTwentyFourDegreesASecondFromTheClock) {
    EXPECT_DOUBLE_EQ(EdgeGlowView::angle(0), 0);
    EXPECT_DOUBLE_EQ(EdgeGlowView::angle(1), 24);
    EXPECT_DOUBLE_EQ(EdgeGlowView::angle(15.5), 12);
    EXPECT_NEAR(EdgeGlowView::angle(820'000'000.25), 246, 1e-4) << "a date in 2026 turns as well";
}

TEST(EdgeGlowView, OffDrawsNothingAndSeparateGlowsAlongAllFourEdges) {
    TestHost env;
    SimScreens& screens = env.host().screens();
    screens.setScreens({at(1, 0, 0, 400, 300)});

    EXPECT_TRUE(ImageChecks::fullyTransparent(render(screens, 1, EdgeGlow::Mode::off, {400, 300})));

    const QImage image = render(screens, 1, EdgeGlow::Mode::separate, {400, 300});
    // Each strip is 100 × 6 = 600 pixels, so more than 300 means over half of it is lit. The
    // strips keep away from the corners, where a neighbouring edge's glow could light them.
    EXPECT_GT(litIn(image, {150, 0, 100, 6}), 300) << "top";
    EXPECT_GT(litIn(image, {394, 100, 6, 100}), 300) << "right";
    EXPECT_GT(litIn(image, {150, 294, 100, 6}), 300) << "bottom";
    EXPECT_GT(litIn(image, {0, 100, 6, 100}), 300) << "left";
    EXPECT_EQ(litIn(image, {100, 100, 200, 100}), 0) << "the middle stays clear";
    // The line runs 2 points in from the edge, so row 2 lies on it.
    EXPECT_GT(ImageChecks::at(image, 200, 2).alpha(), 200) << "the core line is nearly opaque";

    // Drawn twice at one moment, byte for byte the same, by fresh painters too.
    EXPECT_EQ(image, render(screens, 1, EdgeGlow::Mode::separate, {400, 300}));
    EXPECT_NE(image, render(screens, 1, EdgeGlow::Mode::separate, {400, 300}, kRgb, kAtZero + 1));
}

TEST(EdgeGlowView, TheGradientTurnsClockwiseOnScreenFromItsStartAngle) {
    TestHost env;
    SimScreens& screens = env.host().screens();
    screens.setScreens({at(1, 0, 0, 400, 400)});
    // Red at 3 o'clock, green at 7 o'clock, blue at 11 o'clock, red again.
    const QImage image = render(screens, 1, EdgeGlow::Mode::separate, {400, 400});
    EXPECT_TRUE(ImageChecks::near(ImageChecks::at(image, 398, 200), QColor(255, 0, 0), 6));
    // 6 o'clock is a quarter turn on: three quarters of the way from red to green.
    EXPECT_TRUE(ImageChecks::near(ImageChecks::at(image, 200, 398), QColor(64, 191, 0), 6))
        << ImageChecks::at(image, 200, 398).name().toStdString();
    // A quarter turn later (90° = 3.75 s), 6 o'clock shows what 3 o'clock showed.
    const QImage later = render(screens, 1, EdgeGlow::Mode::separate, {400, 400}, kRgb, kAtZero + 3.75);
    // A turn the other way would bring the colour halfway between green and blue here, about (0,
    // 128, 128).
    EXPECT_TRUE(ImageChecks::near(ImageChecks::at(later, 200, 398), QColor(255, 0, 0), 6))
        << ImageChecks::at(later, 200, 398).name().toStdString();
}

TEST(EdgeGlowView, JoinedScreensLeaveTheEdgeTheyShareDark) {
    TestHost env;
    SimScreens& screens = env.host().screens();
    screens.setScreens({at(1, 0, 0, 400, 300), at(2, 400, 0, 500, 300)});
    // Each picture has its own screen's size and starts at 0, 0, so the shared line at x 400 is
    // the right strip of one and the left strip of the other.
    const QImage left = render(screens, 1, EdgeGlow::Mode::joined, {400, 300});
    const QImage right = render(screens, 2, EdgeGlow::Mode::joined, {500, 300});
    EXPECT_EQ(litIn(left, {394, 100, 6, 100}), 0) << "the left screen's right edge";
    EXPECT_EQ(litIn(right, {0, 100, 6, 100}), 0) << "the right screen's left edge";
    EXPECT_GT(litIn(left, {0, 100, 6, 100}), 300);
    EXPECT_GT(litIn(right, {494, 100, 6, 100}), 300);
    // Separate, the same screens glow all round.
    EXPECT_GT(litIn(render(screens, 1, EdgeGlow::Mode::separate, {400, 300}), {394, 100, 6, 100}), 300);
}

TEST(EdgeGlowView, ANotchedScreensGlowFollowsTheDip) {
    TestHost env;
    SimScreens& screens = env.host().screens();
    screens.setScreens({TestScreens::notchedBuiltIn(32)});
    // At the screen's own size one point is one pixel. The housing spans x 660 to 852, so the
    // strip from 700 to 799 lies wholly within it.
    const QImage image = render(screens, 1, EdgeGlow::Mode::separate, {1512, 982});
    // Under the housing, along its bottom 32 points down: lit.
    EXPECT_GT(litIn(image, {700, 30, 100, 4}), 300);
    // The straight line across, between the housing's edges: dark.
    EXPECT_EQ(litIn(image, {700, 0, 100, 4}), 0);
    // Beside the housing the top runs along the edge.
    EXPECT_GT(litIn(image, {300, 0, 100, 4}), 300);
}

TEST(EdgeGlowView, TheScreenIsFoundByNumberElseTheMainOneElseNothingIsDrawn) {
    TestHost env;
    SimScreens& screens = env.host().screens();
    const ScreenInfo wide = at(1, 0, 0, 600, 300), tall = at(2, 600, 0, 300, 600);
    // The second argument marks display 2 as the main one, so falling back to the main screen can
    // be told from taking the first in the list.
    screens.setScreens({wide, tall}, 2);
    EXPECT_EQ(screens.main()->displayID, 2u);
    EXPECT_EQ(EdgeGlowView::screenFor(screens, 1)->displayID, 1u);
    EXPECT_EQ(EdgeGlowView::screenFor(screens, 7)->displayID, 2u) << "unplugged: the main screen";
    EXPECT_EQ(EdgeGlowView::screenFor(screens, std::nullopt)->displayID, 2u);
    screens.setScreens({wide, tall});
    EXPECT_EQ(EdgeGlowView::screenFor(screens, 7)->displayID, 1u) << "unmarked: the first is main";
    screens.setScreens({});
    EXPECT_FALSE(EdgeGlowView::screenFor(screens, 1));
    EXPECT_TRUE(ImageChecks::fullyTransparent(render(screens, 1, EdgeGlow::Mode::separate, {300, 200})));
}

TEST(EdgeGlowView, FramesComeAtThirtyASecondOnlyWhileShownPlayingAndOn) {
    TestHost env;
    env.host().screens().setScreens({at(1, 0, 0, 300, 200)});
    EdgeGlowView view({env.clock(), env.host().screens(), env.defaults()});
    int frames = 0;
    QObject::connect(&view, &EdgeGlowView::changed, [&] { ++frames; });
    view.setDisplayID(1);
    view.setShown(true);
    view.setPlaying(true);
    EXPECT_FALSE(view.isTicking()) << "off by default";
    frames = 0;

    // The view follows the setting by itself: nothing is called on it between this write and the
    // check.
    EdgeGlow::setMode(env.defaults(), EdgeGlow::Mode::separate);
    EXPECT_TRUE(view.isTicking());
    // Switching the mode may signal a change of its own; the reset leaves only the clock's frames
    // in the count.
    frames = 0;
    env.clock().advance(1);
    // The thirtieth frame falls right at the end of the second, so rounding may leave it just
    // outside.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 30);

    view.setPlaying(false);
    EXPECT_FALSE(view.isTicking());
    // Back to playing first, so that being hidden is the one thing that stops the frames.
    view.setPlaying(true);
    view.setShown(false);
    EXPECT_FALSE(view.isTicking()) << "hidden";
    view.setShown(true);
    EdgeGlow::setMode(env.defaults(), EdgeGlow::Mode::off);
    EXPECT_FALSE(view.isTicking()) << "off";
    frames = 0;
    env.clock().advance(1);
    EXPECT_EQ(frames, 0);
}

TEST(EdgeGlowView, PausedTheColoursStandWhereTheyWereLastDrawn) {
    TestHost env;
    env.host().screens().setScreens({at(1, 0, 0, 300, 200)});
    EdgeGlow::setMode(env.defaults(), EdgeGlow::Mode::separate);
    EdgeGlowView view({env.clock(), env.host().screens(), env.defaults()});
    view.setDisplayID(1);
    view.setPalette(kRgb);
    // Goes through the view's own paint, not render above, because the time last drawn is
    // remembered in the view. It is never shown here, yet it paints.
    const auto draw = [&](double t) {
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(painter, QRectF(0, 0, 300, 200), t);
        return image;
    };
    view.setPlaying(true);
    const QImage playing = draw(100);
    view.setPlaying(false);
    // The 103 is ignored in favour of the 100 drawn before the pause; three seconds would have
    // turned the colours 72°.
    EXPECT_EQ(draw(103), playing) << "paused";
    view.setPlaying(true);
    EXPECT_NE(draw(103), playing) << "resumed from the present time";
    EXPECT_EQ(draw(103), draw(103 + 15)) << "a whole turn in 15 s";
}

TEST(EdgeGlowView, TheStrokesAreKeptPerLayoutAndSize) {
    TestHost env;
    SimScreens& screens = env.host().screens();
    screens.setScreens({at(1, 0, 0, 300, 200)});
    GlowPainter glow;
    const GlowLayout layout(screens.all()[0], screens.all(), false);
    // The first frame builds the strokes and keeps them; keeps() then answers for this layout and
    // size together, and a change of either is a miss.
    const QImage first = glow.frame(layout, {300, 200}, EdgeGlowView::colors(kRgb), 0);
    EXPECT_TRUE(glow.keeps(layout, {300, 200}));
    EXPECT_FALSE(glow.keeps(layout, {600, 400}));
    const GlowLayout notched(TestScreens::notchedBuiltIn(), {TestScreens::notchedBuiltIn()}, false);
    EXPECT_FALSE(glow.keeps(notched, {300, 200}));
    // Kept strokes draw what fresh ones draw.
    const QImage again = glow.frame(layout, {300, 200}, EdgeGlowView::colors(kRgb), 0);
    GlowPainter fresh;
    EXPECT_EQ(again, fresh.frame(layout, {300, 200}, EdgeGlowView::colors(kRgb), 0));
    EXPECT_EQ(first, again);
}
