/*
 * Tests the helpers the interface is painted with: easing curves, frame times, rounded paths,
 * symbols, hit regions and cached buttons. The drawing tests paint into small in-memory images and
 * judge the pixels, by alpha on a clear ground or by the red channel for white on black. Exact
 * values are expected where a curve must start or end on its target, and tolerances where
 * antialiasing or rounding plays a part.
 */
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "ui/Easing.h"
#include "ui/FrameTime.h"
#include "ui/HitRegions.h"
#include "ui/SymbolButton.h"
#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"

#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

TEST(Easing, SpringStartsAtRestOvershootsSlightlyAndSettlesExactly) {
    // A time before the start counts as the start, so an animation asked too early stays at 0.
    EXPECT_EQ(Easing::spring(-1, 0.5, 0.82), 0);
    EXPECT_EQ(Easing::spring(0, 0.5, 0.82), 0);
    double peak = 0;
    double previous = 0;
    bool rising = true;
    // Samples the curve every 10 ms for 2 s, fine enough to catch the top of its overshoot.
    for (double t = 0.01; t < 2; t += 0.01) {
        const double v = Easing::spring(t, 0.5, 0.82);
        if (rising && v < previous) rising = false;
        peak = std::max(peak, v);
        previous = v;
    }
    // A damping fraction of 0.82 overshoots by about 1 %.
    EXPECT_GT(peak, 1.005);
    // For a damped spring the overshoot is exp(-pi * 0.82 / sqrt(1 - 0.82 * 0.82)), about 0.011,
    // which puts the peak near 1.011, between the two bounds.
    EXPECT_LT(peak, 1.02);
    // Exactly 1, not merely close: a settled spring has to rest on its target. springSettled()
    // must agree, true at 1.5 s and still false at 0.3 s.
    EXPECT_EQ(Easing::spring(1.5, 0.5, 0.82), 1);
    EXPECT_TRUE(Easing::springSettled(1.5, 0.5, 0.82));
    EXPECT_FALSE(Easing::springSettled(0.3, 0.5, 0.82));
    // Critically damped and over-damped springs never pass their end.
    for (double damping : {1.0, 1.5})
        for (double t = 0.01; t < 3; t += 0.01) EXPECT_LE(Easing::spring(t, 0.5, damping), 1.0) << damping;
}

TEST(Easing, TimingCurves) {
    EXPECT_EQ(Easing::easeInOut(-0.1, 0.22), 0);
    // 0.11 s is half of 0.22 s, and a curve that eases alike at both ends is half way there.
    EXPECT_NEAR(Easing::easeInOut(0.11, 0.22), 0.5, 1e-6);
    // A tenth of the time has to cover less than a tenth of the way.
    EXPECT_LT(Easing::easeInOut(0.022, 0.22), 0.1) << "slow start";
    EXPECT_EQ(Easing::easeInOut(0.22, 0.22), 1);
    EXPECT_EQ(Easing::linear(0.225, 0.45), 0.5);
    // Past its duration the curve stays at 1 instead of running on.
    EXPECT_EQ(Easing::linear(1, 0.45), 1);
    // 10 + (20 - 10) * 0.25 = 12.5.
    EXPECT_EQ(Easing::mix(10, 20, 0.25), 12.5);
}

TEST(FrameTime, CountsSecondsFrom2001) {
    TestHost env;
    EXPECT_EQ(FrameTime::of(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC)), 1.5);
    const double now = FrameTime::now(env.clock());
    // The test's clock moves only when told to, so the difference is the 2.25 s advanced, without
    // any real waiting.
    env.clock().advance(2.25);
    EXPECT_DOUBLE_EQ(FrameTime::now(env.clock()) - now, 2.25);
    // The way back from seconds to a date must keep the half second as well.
    EXPECT_EQ(FrameTime::toDateTime(1.5), QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC));
}

namespace {
// Fills the path in opaque black on a clear image, so a pixel's alpha tells how much of it the
// path covers: 255 inside, 0 outside, something between on an antialiased edge.
QImage fill(const QPainterPath& path, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, Qt::black);
    return image;
}
int alpha(const QImage& image, int x, int y) { return ImageChecks::at(image, x, y).alpha(); }
}  // namespace

TEST(ContinuousRect, CornersAreRoundedSeparately) {
    // The last column is 10 + 200 - 1 = 209 and the last row 10 + 100 - 1 = 109. The clear margin
    // of 10 around the rectangle lets opaqueBounds() notice paint outside it.
    const QRectF rect(10, 10, 200, 100);
    const QImage image = fill(ContinuousRect::path(rect, ContinuousRect::Radii::topBottom(0, 24)), {220, 120});
    EXPECT_EQ(ImageChecks::opaqueBounds(image), QRect(10, 10, 200, 100));
    EXPECT_EQ(alpha(image, 10, 10), 255) << "square top corners";
    EXPECT_EQ(alpha(image, 209, 10), 255);
    EXPECT_EQ(alpha(image, 10, 109), 0) << "rounded bottom corners";
    EXPECT_EQ(alpha(image, 209, 109), 0);
    EXPECT_EQ(alpha(image, 110, 109), 255);
    // The continuous corner leaves the edge sooner than a circle of the same
    // radius would: about 1.53 radii out.
    const QImage circle = [&] {
        QPainterPath p;
        p.addRoundedRect(rect, 24, 24);
        return fill(p, {220, 120});
    }();
    // 26 pixels up the left edge is past the circle's radius of 24, so the circle is already
    // straight and fully covered there. The continuous corner bends until about 1.53 * 24 = 36.7
    // pixels, so it is still short of full at 26 and full at 37.
    EXPECT_LT(alpha(image, 10, 109 - 26), 255);
    EXPECT_EQ(alpha(circle, 10, 109 - 26), 255);
    EXPECT_EQ(alpha(image, 10, 109 - 37), 255);
}

TEST(ContinuousRect, RadiusOfHalfTheHeightIsACapsule) {
    const QRectF rect(0, 0, 150, 32);
    // The radius of 16 is half the height of 32, so the two corners of each end meet and leave no
    // straight part between them.
    const QImage image = fill(ContinuousRect::path(rect, 16), {150, 32});
    EXPECT_EQ(ImageChecks::opaqueBounds(image), QRect(0, 0, 150, 32));
    EXPECT_EQ(alpha(image, 0, 0), 0);
    EXPECT_EQ(alpha(image, 2, 16), 255) << "a round end, not a flat one";
    EXPECT_EQ(alpha(image, 0, 2), 0);
    // A radius larger than half the side is taken as half.
    EXPECT_EQ(ContinuousRect::path(rect, 40).boundingRect(), rect);
}

TEST(Symbols, KnownNamesAreDrawnAndOthersGetAPlaceholder) {
    // White on opaque black, so any colour channel tells how strongly a pixel is painted.
    const auto draw = [](const QString& name) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        Symbols::draw(p, name, QPointF(20, 20), 20, Qt::white, QFont::DemiBold);
        return image;
    };
    // The threshold of 60 leaves out the faintest antialiased pixels.
    const auto lit = [](const QImage& image) {
        return ImageChecks::count(image, [](const QColor& c) { return c.red() > 60; });
    };
    // Kept as the yardstick: a name that is reported as known but has no drawing of its own would
    // come out equal to this image.
    const QImage placeholder = draw("no.such.symbol");
    EXPECT_FALSE(Symbols::isKnown("no.such.symbol"));
    EXPECT_GT(lit(placeholder), 0) << "never nothing";
    for (const char* name : {"faceid",
                             "touchid",
                             "cup.and.saucer",
                             "cup.and.saucer.fill",
                             "music.note",
                             "tray.full.fill",
                             "calendar",
                             "bell.fill",
                             "timer",
                             "doc.on.clipboard",
                             "person.crop.circle",
                             "speaker.slash.fill",
                             "speaker.wave.1.fill",
                             "speaker.wave.2.fill",
                             "speaker.wave.3.fill",
                             "sun.min.fill",
                             "sun.max.fill",
                             "checkmark.circle.fill",
                             "circle",
                             "quote.bubble",
                             "quote.bubble.fill",
                             "star",
                             "star.fill",
                             "shuffle",
                             "repeat",
                             "repeat.1",
                             "backward.fill",
                             "forward.fill",
                             "play.fill",
                             "pause.fill",
                             "gearshape",
                             "lock.display",
                             "square.grid.2x2"}) {
        EXPECT_TRUE(Symbols::isKnown(name)) << name;
        const QImage image = draw(name);
        EXPECT_GT(lit(image), 0) << name;
        EXPECT_NE(image, placeholder) << name;
        // Drawn within its square (24 points at 20) around the centre.
        QRect bounds;
        // Unites the lit pixels one by one into their bounding box.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (ImageChecks::at(image, x, y).red() > 60) bounds |= QRect(x, y, 1, 1);
        // A 24-point square around the centre at 20 reaches from 8 to 32. The box allowed here
        // reaches from 6 to 34, which leaves 2 pixels on each side for strokes and antialiasing.
        EXPECT_TRUE(QRect(20 - 14, 20 - 14, 28, 28).contains(bounds)) << name;
    }
    // Each state of a control is a drawing of its own.
    for (const auto& [a, b] : {std::pair{"cup.and.saucer", "cup.and.saucer.fill"},
                               {"star", "star.fill"},
                               {"quote.bubble", "quote.bubble.fill"},
                               {"repeat", "repeat.1"},
                               {"backward.fill", "forward.fill"},
                               {"play.fill", "pause.fill"},
                               {"circle", "checkmark.circle.fill"}})
        EXPECT_NE(draw(a), draw(b)) << a << " / " << b;
}

// The argument is in seconds and the cycle lasts one: full at a whole second, lowest at the half,
// and equal a quarter second before and after that low point.
TEST(Symbols, PulseFadesAndReturnsEverySecond) {
    EXPECT_DOUBLE_EQ(Symbols::pulseOpacity(100), 1);
    EXPECT_NEAR(Symbols::pulseOpacity(100.5), 0.35, 1e-9);
    EXPECT_DOUBLE_EQ(Symbols::pulseOpacity(100.25), Symbols::pulseOpacity(100.75));
}

TEST(HitRegions, TopmostRegionUnderThePointAnswers) {
    HitRegions hits;
    QStringList clicked;
    hits.add({"below", QRectF(0, 0, 100, 100), "Below", [&] { clicked << "below"; }});
    hits.add({"above", QRectF(40, 40, 20, 20), "Above", [&] { clicked << "above"; }});
    // Both regions hold this point. The one added later answers, and it answers alone: the list
    // below has a single "above" and no second "below" beside it.
    EXPECT_TRUE(hits.click(QPointF(50, 50)));
    EXPECT_TRUE(hits.click(QPointF(10, 10)));
    EXPECT_FALSE(hits.click(QPointF(150, 10)));
    EXPECT_EQ(clicked, (QStringList{"above", "below"}));
    EXPECT_EQ(hits.tooltip(QPointF(45, 45)), "Above");
    EXPECT_EQ(hits.tooltip(QPointF(150, 10)), "");
    EXPECT_EQ(hits.named("below")->rect, QRectF(0, 0, 100, 100));
    // An unknown name gives null, so the result needs a test before it is dereferenced.
    EXPECT_EQ(hits.named("none"), nullptr);
    hits.clear();
    EXPECT_FALSE(hits.click(QPointF(50, 50)));
}

TEST(HitRegions, APressOnADragRegionStartsItsDragAndOthersStayClicks) {
    HitRegions hits;
    QStringList seen;
    hits.add({"card", QRectF(0, 0, 200, 100), {}, [&] { seen << "card"; }});
    hits.add({"bar",
              QRectF(20, 60, 160, 20),
              {},
              {},
              {},
              HitRegions::Drag{[&](QPointF p) { seen << QStringLiteral("press %1").arg(p.x()); },
                               [&](QPointF p) { seen << QStringLiteral("move %1").arg(p.x()); },
                               [&](QPointF p) { seen << QStringLiteral("release %1").arg(p.x()); },
                               [&] { seen << "cancel"; }}});
    // This point lies in the card but above the bar, which covers x 20 to 180 and y 60 to 80.
    EXPECT_FALSE(hits.dragAt(QPointF(10, 10))) << "the card under the point takes clicks only";
    EXPECT_FALSE(hits.dragAt(QPointF(300, 10)));
    // The point lies in both regions; the bar was added last and has drag handlers, so its drag is
    // the one returned.
    const auto drag = hits.dragAt(QPointF(60, 70));
    ASSERT_TRUE(drag);
    // The drag outlives the frame that recorded it: the next frame may record other regions.
    hits.clear();
    drag->press(QPointF(60, 70));
    // x = 400 is far outside the bar, yet the move and the release still arrive with their true
    // position: once begun, a drag is not bound to its region.
    drag->move(QPointF(400, 70));
    drag->release(QPointF(400, 70));
    drag->cancel();
    // "card" is missing here: dragging on the bar sets off no click in the region beneath it.
    EXPECT_EQ(seen, (QStringList{"press 60", "move 400", "release 400", "cancel"}));
}

namespace {
// A tab button drawn where `setUp` puts the painter, on a clear image.
QImage button(const QColor& colour, double plate, const std::function<void(QPainter&)>& setUp) {
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The transform must be set before the drawing, because the button's look is tested under it.
    setUp(p);
    SymbolButton::draw(p, QRectF(4, 4, 26, 20), "timer", colour, plate);
    return image;
}
}  // namespace

// The band's buttons are drawn once and then copied; a copy must look like
// a fresh drawing, and a button in another colour or plate is not served
// the copy of the first.
TEST(SymbolButton, CopiesLookLikeFreshDrawingsAndEachLookIsItsOwn) {
    // Fractions of a pixel, so that placing a copy is put to the test away from whole pixel
    // positions.
    const auto moved = [](QPainter& p) { p.translate(0.3, 0.6); };
    // A transform that is not a plain move is always drawn afresh.
    const auto fresh = [](QPainter& p) {
        p.translate(0.3, 0.6);
        // Over the image's 40 pixels this scale shifts a point by 0.000004 pixels, which nobody
        // can see, but it makes the transform more than a move.
        p.scale(1.0000001, 1.0000001);
    };
    for (double plate : {0.0, 0.16}) {
        button(Qt::white, plate, moved);  // the copy is made
        // Same colour, plate and position as the call before, so this one can be served from the
        // copy.
        const QImage copied = button(Qt::white, plate, moved);
        const QImage drawn = button(Qt::white, plate, fresh);
        int worst = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                worst = std::max(worst, std::abs(qAlpha(copied.pixel(x, y)) - qAlpha(drawn.pixel(x, y))));
        // Moving a straight edge by an eighth of a pixel changes its coverage by 255 / 8, about 32
        // levels. The limit of 48 leaves some room above that, while a shift of half a pixel,
        // about 128 levels, would fail.
        EXPECT_LE(worst, 48) << "an eighth of a pixel off at most, plate " << plate;
        // Compares the shapes as a whole too: the number of pixels more than half covered may
        // differ by 4 at most.
        EXPECT_NEAR(ImageChecks::count(copied, [](const QColor& c) { return c.alpha() > 128; }),
                    ImageChecks::count(drawn, [](const QColor& c) { return c.alpha() > 128; }), 4);
    }

    // The loop above has already drawn the white button with the same plate and position, so only
    // the colour can tell the two apart.
    const QImage red = button(Qt::red, 0, moved);
    EXPECT_GT(
        ImageChecks::count(red, [](const QColor& c) { return c.alpha() > 200 && c.red() > 200 && c.green() < 50; }), 0);
    // White is high in green and pure red has none, so a single strong green pixel would give away
    // a white copy.
    EXPECT_EQ(ImageChecks::count(red, [](const QColor& c) { return c.alpha() > 200 && c.green() > 200; }), 0)
        << "not the white copy";
    // Here only the plate differs. Any alpha above 0 counts, so even a faint plate adds to the
    // covered pixels.
    const QImage plated = button(Qt::white, 0.16, moved);
    const QImage bare = button(Qt::white, 0, moved);
    EXPECT_GT(ImageChecks::count(plated, [](const QColor& c) { return c.alpha() > 0; }),
              ImageChecks::count(bare, [](const QColor& c) { return c.alpha() > 0; }))
        << "the plate shows only where asked for";
}
