#include "app/joins/LockScreenArtworkView.h"
#include "lockscreen/LockScreenStyle.h"
#include "lockscreen/scenes/VinylRecord.h"
#include "media/artwork/ArtworkImages.h"
#include "model/media/CoverFlip.h"
#include "settings/preview/LockStyleThumb.h"
#include "support/ImageChecks.h"
#include "support/PlainArtwork.h"
#include "support/PumpUntil.h"
#include "support/TestHost.h"
#include "support/TestImages.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The lock-screen miniature of the settings: its places as fractions of its
// width, its still pictures, and its placeholders when there is no cover.

namespace {

using S = LockScreenStyle;
using B = LockStyleThumb::Background;

// A plain cover picture for every address, so pictures depend on nothing slow.
LockStyleThumb::Covers plainCovers() {
    // The factory ignores the flip it is given, so covers made here take no part in a transition.
    return [](CoverFlip&) {
        auto plain = std::make_unique<PlainArtwork>();
        // This is the same address that picture() takes as its default cover; change one and the
        // other must follow, or the pictures lose their cover.
        plain->setColour(QUrl("file:///cover.png"), QColor(200, 40, 40));
        return plain;
    };
}

// Draws one frame on a fresh transparent image, so whatever is opaque afterwards came from this
// call. The height is 0.625 of the width and both sides are rounded up: 190 gives 118.75, hence
// 119 rows, the last of them only partly covered.
QImage picture(LockStyleThumb& thumb, double width, S style, CoverFlip& flip, bool still, double t,
               const std::optional<QUrl>& cover = QUrl("file:///cover.png"),
               LockScreenFont font = LockScreenFont::standard, DrawnTexts* texts = nullptr) {
    QImage image(int(std::ceil(width)), int(std::ceil(0.625 * width)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    std::optional<DrawnTexts::Recording> recording;
    // The recording is declared outside the if so that it lasts through paint(), and ahead of the
    // painter so that the painter is destroyed first.
    if (texts) recording.emplace(*texts, &image);
    QPainter painter(&image);
    thumb.paint(painter, width, style, font, cover, flip, still, t);
    return image;
}

// The test and the layout may multiply the same fractions in a different order, so the last bits
// of a double can differ; 1e-9 allows for that and nothing visible.
void expectNear(const QPointF& got, const QPointF& want, const char* what) {
    EXPECT_NEAR(got.x(), want.x(), 1e-9) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-9) << what;
}

}  // namespace

TEST(LockStyleThumb, EveryStyleSitsItsBackgroundAndCoverAtFractionsOfTheWidth) {
    // The cover's centre as fractions of W and H, its side and radius as
    // fractions of H; none: no cover view in front.
    struct Row {
        S style;
        B background;
        double veil;
        std::optional<QPointF> cover;
        // For visualizer the radius 0.168 is half the side 0.336, which makes its cover a circle;
        // the other covers have corners of 4, 5 or 17 percent of their side.
        double side, radius;
        bool shadow;
    };
    // The usual cover side. At a width of 190 the height is 118.75, so the side is 49.875 and a
    // radius of 0.05 × s comes to about 2.49.
    const double s = 0.42;
    const Row rows[] = {
        {S::constellation, B::blurredCover, 0.25, QPointF(0.28, 0.5), s, 0.05 * s, true},
        {S::type, B::blurredCover, 0.25, QPointF(0.25, 0.5), s, 0.05 * s, true},
        {S::bubble, B::blurredCover, 0.25, QPointF(0.5, 0.5), s, 0.17 * s, true},
        {S::vinyl, B::blurredCover, 0.25, std::nullopt, 0, 0, false},
        {S::poster, B::poster, 0, std::nullopt, 0, 0, false},
        {S::minimal, B::black, 0, QPointF(0.5, 0.5), s, 0.04 * s, true},
        {S::karaoke, B::blurredCover, 0.5, QPointF(0.25, 0.5), s, 0.05 * s, true},
        {S::visualizer, B::blurredCover, 0.25, QPointF(0.5, 0.5), 0.336, 0.168, false},
        {S::lava, B::lava, 0, QPointF(0.5, 0.5), s, 0.05 * s, true},
        {S::warp, B::blurredCover, 0.25, QPointF(0.22, 0.5), s, 0.05 * s, true},
        {S::aurora, B::scene, 0, QPointF(0.5, 0.5), s, 0.05 * s, true},
        {S::waves, B::scene, 0, QPointF(0.5, 0.5), s, 0.05 * s, true},
        {S::contours, B::scene, 0, QPointF(0.5, 0.5), s, 0.05 * s, true},
        {S::orbit, B::scene, 0, QPointF(0.5, 0.5), s, 0.05 * s, true},
        {S::synthwave, B::scene, 0, QPointF(0.5, 0.5), s, 0.05 * s, true},
    };
    // Ties the table to the list of styles: a style added there stops the test here until it gets
    // a row.
    ASSERT_EQ(std::size(rows), LockScreenStyles::all().size());
    // The heights come to 60, 87.5 and 118.75, so a layout that rounded to whole points would fail
    // at two of the three widths.
    for (const double w : {96.0, 140.0, 190.0}) {
        const double h = 0.625 * w;
        for (const Row& row : rows) {
            SCOPED_TRACE(LockScreenStyles::id(row.style).toStdString() + " at " + std::to_string(w));
            const auto l = LockStyleThumb::layout(row.style, w);
            EXPECT_DOUBLE_EQ(l.height, h);
            EXPECT_DOUBLE_EQ(l.cornerRadius, 0.05 * w);
            expectNear(l.clock.centre, {0.5 * w, 0.12 * h}, "clock");
            ASSERT_EQ(l.clock.lines.size(), 1);
            EXPECT_EQ(l.clock.lines[0], (LockStyleThumb::Line{"9:41", 0.11 * h, QFont::DemiBold, 0.85}));

            EXPECT_EQ(l.background, row.background);
            EXPECT_DOUBLE_EQ(l.veil, row.veil);
            // Lava has a background kind of its own but is blurred like a cover, by 0.08 of the
            // width, which is 15.2 at 190.
            const bool blurred = row.background == B::blurredCover || row.background == B::lava;
            EXPECT_DOUBLE_EQ(l.blur, blurred ? 0.08 * w : 0);
            if (row.background == B::poster || row.background == B::blurredCover) {
                // The cover fills the width as a square and is centred on the shorter height, so
                // it overhangs equally above and below. At 190 its top is (118.75 - 190) / 2 =
                // -35.625.
                EXPECT_EQ(l.backgroundCover, QRectF(0, (h - w) / 2, w, w));
            }
            EXPECT_EQ(l.scene.has_value(), row.background == B::scene);
            if (l.scene) {
                // The scene has the same centre and the same 0.42 of the height as the cover laid
                // over it in these rows.
                EXPECT_EQ(*l.scene, (LockStyleThumb::Round{{0.5 * w, 0.5 * h}, 0.42 * h}));
            }

            // Asserted, not just expected, because the lines below read both optionals; vinyl and
            // poster have no cover and leave the loop here.
            ASSERT_EQ(l.cover.has_value(), row.cover.has_value());
            if (!l.cover) continue;
            expectNear(l.cover->square.center(), {row.cover->x() * w, row.cover->y() * h}, "cover");
            EXPECT_NEAR(l.cover->square.width(), row.side * h, 1e-9);
            EXPECT_NEAR(l.cover->square.height(), row.side * h, 1e-9);
            EXPECT_NEAR(l.cover->radius, row.radius * h, 1e-9);
            EXPECT_EQ(l.cover->shadow, row.shadow);
        }
    }
}

TEST(LockStyleThumb, EachSketchIsPlacedAsAFractionOfTheWidth) {
    for (const double w : {96.0, 140.0, 190.0}) {
        SCOPED_TRACE(w);
        const double h = 0.625 * w;

        const auto constellation = LockStyleThumb::layout(S::constellation, w);
        const QList<QPointF> stars{{0.55 * w, 0.38 * h},
                                   {0.68 * w, 0.50 * h},
                                   {0.80 * w, 0.36 * h},
                                   {0.88 * w, 0.58 * h},
                                   {0.66 * w, 0.68 * h}};
        EXPECT_EQ(constellation.stars, stars);

        // Dim, bright, dim; the bright one glows only in karaoke.
        const double bar = 0.045 * h, top = 0.5 * h - (3 * bar + 0.1 * h) / 2;
        // Three bars of 0.045 H with two gaps of 0.05 H make a block 0.235 H high, centred on the
        // middle. At a width of 96, H is 60, so the bars start at 22.95, 28.65 and 34.35 and the
        // last ends at 37.05, as far from the bottom as the first is from the top. Across, all
        // three are centred on 0.68 W.
        const QList<LockStyleThumb::Bar> typeBars{
            {{0.68 * w - 0.15 * w, top, 0.30 * w, bar}, 0.30, false},
            {{0.68 * w - 0.20 * w, top + bar + 0.05 * h, 0.40 * w, bar}, 0.95, false},
            {{0.68 * w - 0.17 * w, top + 2 * (bar + 0.05 * h), 0.34 * w, bar}, 0.30, false}};
        const auto type = LockStyleThumb::layout(S::type, w);
        const auto karaoke = LockStyleThumb::layout(S::karaoke, w);
        ASSERT_EQ(type.bars.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(type.bars[i].rect.left(), typeBars[i].rect.left(), 1e-9) << i;
            EXPECT_NEAR(type.bars[i].rect.top(), typeBars[i].rect.top(), 1e-9) << i;
            EXPECT_NEAR(type.bars[i].rect.width(), typeBars[i].rect.width(), 1e-9) << i;
            EXPECT_NEAR(type.bars[i].rect.height(), bar, 1e-9) << i;
            EXPECT_EQ(type.bars[i].opacity, typeBars[i].opacity) << i;
            EXPECT_FALSE(type.bars[i].glows) << i;
            // Compared exactly, unlike the lines above: both rectangles come from layout() itself,
            // so there is no second order of arithmetic to allow for.
            EXPECT_EQ(karaoke.bars[i].rect, type.bars[i].rect) << i;
            EXPECT_EQ(karaoke.bars[i].glows, i == 1) << i;
        }
        // Karaoke differs from type in its veil and its glow alone.
        auto plain = karaoke;
        // Karaoke's copy gets type's veil back (0.5 becomes 0.25) and loses its glow; comparing
        // the whole layouts then catches a difference in any field that the equality covers, not
        // just in the bars.
        plain.veil = type.veil;
        plain.bars[1].glows = false;
        EXPECT_EQ(plain, type);

        const auto bubble = LockStyleThumb::layout(S::bubble, w);
        ASSERT_TRUE(bubble.capsule);
        // The capsule clears the cover above it: the cover ends at 0.5 + 0.21 = 0.71 H, and the
        // capsule begins at 0.8 - 0.0225 = 0.7775 H.
        expectNear(bubble.capsule->center(), {0.5 * w, 0.8 * h}, "capsule");
        EXPECT_NEAR(bubble.capsule->width(), 0.3 * w, 1e-9);
        EXPECT_NEAR(bubble.capsule->height(), 0.045 * h, 1e-9);

        const auto vinyl = LockStyleThumb::layout(S::vinyl, w);
        ASSERT_TRUE(vinyl.record);
        expectNear(vinyl.record->centre, {0.5 * w, 0.5 * h}, "record");
        // A tenth larger than the usual cover side of 0.42 H; at a width of 190 it is about 54.9.
        EXPECT_NEAR(vinyl.record->side, 0.462 * h, 1e-9);

        const auto visualizer = LockStyleThumb::layout(S::visualizer, w);
        ASSERT_TRUE(visualizer.ring);
        // The ring is given the same centre and the same 0.336 H as this style's round cover.
        EXPECT_EQ(*visualizer.ring, (LockStyleThumb::Round{{0.5 * w, 0.5 * h}, 0.336 * h}));

        const auto poster = LockStyleThumb::layout(S::poster, w);
        ASSERT_EQ(poster.texts.size(), 1);
        EXPECT_EQ(poster.texts[0], (LockStyleThumb::Column{{0.3 * w, 0.66 * h},
                                                           1,
                                                           {{"Paper Lantern", 0.1 * h, QFont::Bold, 1},
                                                            {"Artist", 0.06 * h, QFont::Medium, 0.7}}}));
        // The title's length is pinned apart from its place, so a change of the sample text shows
        // up here as well as in the column above.
        EXPECT_EQ(LockStyleThumb::sampleTitle().size(), 13);

        const auto minimal = LockStyleThumb::layout(S::minimal, w);
        ASSERT_EQ(minimal.texts.size(), 1);
        EXPECT_EQ(minimal.texts[0],
                  (LockStyleThumb::Column{
                      {0.5 * w, 0.84 * h}, 0, {{"Paper Lantern · Artist", 0.055 * h, QFont::Medium, 0.8}}}));

        // Three heavy words moved by fixed points about (0.64 W, 0.5 H), the last glowing.
        const auto warp = LockStyleThumb::layout(S::warp, w);
        // The offsets below do not scale with the width, though the text sizes do. The first word
        // sits at (65.44, 24) for a width of 96, where this centre is (61.44, 30), and at (125.6,
        // 53.375) for 190.
        const QPointF c(0.64 * w, 0.5 * h);
        const QList<LockStyleThumb::Column> words{
            {c + QPointF(4, -6), 0, {{"the", 0.07 * h, QFont::ExtraBold, 0.3}}},
            {c + QPointF(-14, 10), 0, {{"quiet", 0.12 * h, QFont::ExtraBold, 0.6}}},
            {c + QPointF(10, -2), 0, {{"TIDE", 0.24 * h, QFont::ExtraBold, 1, true}}}};
        EXPECT_EQ(warp.texts, words);
    }
}

// Two thumbs draw the same style at moments 123.4 seconds apart. A single thumb could pass by
// handing back something it had kept, so the second picture comes from a separate one.
TEST(LockStyleThumb, EveryStillThumbnailIsTheSamePictureAtAnyTime) {
    TestHost env;
    CoverFlip flip{env.clock(), env.defaults()};
    for (const double w : {140.0, 190.0}) {
        // Each thumb goes through all the styles in turn, so state left behind by one style is
        // there when the next is drawn.
        LockStyleThumb first{plainCovers()};
        LockStyleThumb second{plainCovers()};
        for (const S style : LockScreenStyles::all()) {
            SCOPED_TRACE(LockScreenStyles::id(style).toStdString() + " at " + std::to_string(w));
            const QImage a = picture(first, w, style, flip, true, 800000000);
            const QImage b = picture(second, w, style, flip, true, 800000123.4);
            EXPECT_EQ(a, b);
            // Drawn: opaque in its middle, its corners cut round.
            EXPECT_GE(ImageChecks::at(a, int(w / 2), int(0.3 * w)).alpha(), 250);
            // At a width of 140 the corner radius is 7, and the centre of pixel (0, 0) lies about
            // 9.2 from the corner's centre, so it is outside the arc and must stay empty.
            EXPECT_EQ(ImageChecks::at(a, 0, 0).alpha(), 0);
        }
    }
    // Moving, the lava and a scene change from one moment to the next.
    LockStyleThumb live{plainCovers()};
    for (const S style : {S::lava, S::waves})
        EXPECT_NE(picture(live, 140, style, flip, false, 800000000),
                  picture(live, 140, style, flip, false, 800000001.3))
            << LockScreenStyles::id(style).toStdString();
}

TEST(LockStyleThumb, WritesTheClockAndTheSampleTextsWhereTheSketchPutsThem) {
    TestHost env;
    CoverFlip flip{env.clock(), env.defaults()};
    LockStyleThumb thumb{plainCovers()};
    const struct {
        S style;
        QStringList texts;
    } rows[] = {{S::poster, {"9:41", "Paper Lantern", "Artist"}},
                {S::minimal, {"9:41", "Paper Lantern · Artist"}},
                {S::warp, {"9:41", "the", "quiet", "TIDE"}},
                {S::karaoke, {"9:41"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(LockScreenStyles::id(row.style).toStdString());
        DrawnTexts drawn;
        picture(thumb, 190, row.style, flip, true, 0, QUrl("file:///cover.png"), LockScreenFont::serif, &drawn);
        QStringList texts;
        // Texts are collected in the order drawn, so the comparison below fixes that order too:
        // the clock first, then the sketch's words. Reading front() as the clock relies on it.
        for (const auto& text : drawn.texts()) texts.append(text.text);
        EXPECT_EQ(texts, row.texts);
        const auto& clock = drawn.texts().front();
        // At 190 wide the height is 118.75, which puts the clock's centre at (95, 14.25) and its
        // size at 13.0625 points.
        EXPECT_NEAR(clock.rect.center().x(), 95, 0.01);
        EXPECT_NEAR(clock.rect.center().y(), 0.12 * 118.75, 0.01);
        EXPECT_NEAR(clock.points, 0.11 * 118.75, 0.01);
        EXPECT_EQ(clock.weight, QFont::DemiBold);
        EXPECT_NEAR(clock.opacity, 0.85, 0.01);
    }
}

// The expected picture is defined by comparison: no address at all and an address that cannot be
// read must give identical images, and a loaded cover must give a different one.
TEST(LockStyleThumb, WithoutACoverEveryStyleShowsThePlaceholdersAsForACoverThatFailsToLoad) {
    TestHost env;
    ArtworkImages images{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    // The factory holds references to the image cache and the clock, so both are declared before
    // the thumb and outlive it.
    LockStyleThumb thumb{[&](CoverFlip& f) { return std::make_unique<LockScreenArtworkView>(images, f, env.clock()); }};
    const QUrl file = TestImages::coverFile(env.home(), "red", QColor(220, 20, 20));
    const QUrl missing = QUrl::fromLocalFile(env.home() + "/covers/missing.png");
    // Asked for at their first drawing: the red one stored, the missing one
    // given up on after its second attempt.
    picture(thumb, 190, S::bubble, flip, true, 0, file);
    // The pictures of these two calls are thrown away; they are made for the loading that they
    // start.
    picture(thumb, 190, S::bubble, flip, true, 0, missing);
    // The clock has to advance while pumping, since the missing file is tried a second time before
    // it is given up.
    ASSERT_TRUE(pumpAdvancingUntil(env, [&] { return images.inFlight().isEmpty(); }));
    // Without the red cover in the cache every comparison below would set one placeholder against
    // another.
    ASSERT_TRUE(images.image(file));

    for (const S style : LockScreenStyles::all()) {
        SCOPED_TRACE(LockScreenStyles::id(style).toStdString());
        const QImage none = picture(thumb, 190, style, flip, true, 0, std::nullopt);
        EXPECT_EQ(none, picture(thumb, 190, style, flip, true, 0, missing));
        const QImage shown = picture(thumb, 190, style, flip, true, 0, file);
        EXPECT_NE(none, shown);
        // The cover in the middle of its square; for vinyl, the sleeve left of the record.
        const auto l = LockStyleThumb::layout(style, 190);
        // The picture's centre, kept by poster, which has neither a cover square nor a record. For
        // that style just the absence of red is checked, since its cover lies under a sketch.
        QPoint middle(95, 59);
        if (l.cover) middle = l.cover->square.center().toPoint();
        if (l.record) {
            VinylRecord record;
            record.side = l.record->side;
            const QRectF sleeve = record.sleeve(l.record->centre);
            middle = QPointF(sleeve.left() + 0.2 * sleeve.width(), sleeve.center().y()).toPoint();
        }
        if (l.cover || l.record) {
            EXPECT_TRUE(ImageChecks::near(ImageChecks::at(shown, middle.x(), middle.y()), QColor(220, 20, 20), 12));
        }
        // The tolerance is wider than the 12 used for the loaded cover, which makes this negative
        // check the stricter one: even a tinted remnant of the red would fail.
        EXPECT_FALSE(ImageChecks::near(ImageChecks::at(none, middle.x(), middle.y()), QColor(220, 20, 20), 60));
    }

    // The placeholder's pale note over the bubble's faint square, on the stage's dark fill.
    QImage onDark(190, 119, QImage::Format_ARGB32_Premultiplied);
    onDark.fill(QColor(14, 14, 16));
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&onDark);
        thumb.paint(painter, 190, S::bubble, LockScreenFont::standard, std::nullopt, flip, true, 0);
    }
    const QRect area = LockStyleThumb::layout(S::bubble, 190).cover->square.toAlignedRect();
    // Counts pixels that are light and close to neutral. The fill (14, 14, 16) has a lightness of
    // 15, far below 90, so the bare background cannot count; the area is the cover square widened
    // to whole pixels, 50 by 51.
    EXPECT_GT(ImageChecks::count(
                  onDark, [](const QColor& c) { return c.lightness() > 90 && c.red() - c.blue() < 16; }, area),
              10);
}

TEST(LockStyleThumb, AWidthOfNothingOrBeyondAnyScreenDrawsNothing) {
    TestHost env;
    CoverFlip flip{env.clock(), env.defaults()};
    LockStyleThumb thumb{plainCovers()};
    QImage image(64, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // One painter serves all the calls, so a mark left by any of them is still there at the final
    // check.
    QPainter painter(&image);
    for (const double width : {0.0, 0.5, -5.0, std::nan(""), 1e9, std::numeric_limits<double>::infinity()})
        for (const S style : {S::vinyl, S::warp, S::lava})
            thumb.paint(painter, width, style, LockScreenFont::standard, std::nullopt, flip, false, 0);
    // Here the width is a good one and fits the image exactly (64 by 40); it is the time that is
    // not a number, and that alone must stop the drawing.
    thumb.paint(painter, 64, S::poster, LockScreenFont::standard, std::nullopt, flip, false, std::nan(""));
    // The painter has to let go of the image before its pixels are compared.
    painter.end();
    EXPECT_TRUE(ImageChecks::fullyTransparent(image));
}

TEST(LockStyleThumb, TheSketchsCoverTurnsThroughItsTransitionWhileTheBlurredOneBehindChangesAtOnce) {
    TestHost env;
    ArtworkImages images{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    LockStyleThumb thumb{[&](CoverFlip& f) { return std::make_unique<LockScreenArtworkView>(images, f, env.clock()); }};
    // Writes a cover file of one colour and starts its loading at once, so that both covers are in
    // the cache before the turn is drawn.
    const auto file = [&](const QString& name, const QColor& colour) {
        const QUrl url = TestImages::coverFile(env.home(), name, colour);
        images.load(url);
        return url;
    };
    const QUrl red = file("red", QColor(220, 20, 20)), blue = file("blue", QColor(20, 20, 220));
    // Until both pictures are stored (a read can leave the in-flight list
    // before its picture reaches the cache).
    ASSERT_TRUE(pumpAdvancingUntil(env, [&] { return images.image(red) && images.image(blue); }));

    // From red to blue: a fifth of a second in, and long after.
    flip.begin(red);
    // Taken right after begin(), with the clock standing still; the later moments are reached by
    // adding to this value. begin() is given the old cover, and the new one is the address passed
    // to picture().
    const double now = FrameTime::now(env.clock());
    for (const S style : {S::type, S::poster}) {
        SCOPED_TRACE(LockScreenStyles::id(style).toStdString());
        // Drawn still, so any difference between the two pictures comes from the turn and not from
        // a moving background.
        const QImage turning = picture(thumb, 190, style, flip, true, now + 0.2, blue);
        const QImage after = picture(thumb, 190, style, flip, true, now + 5, blue);
        const auto l = LockStyleThumb::layout(style, 190);
        // Poster's whole background turns; type's sketch cover does, its blurred background not.
        const QRect turned = l.cover ? l.cover->square.toAlignedRect() : QRect(0, 30, 190, 60);
        EXPECT_NE(turning.copy(turned), after.copy(turned));
        if (style == S::type) {
            // These 19 rows at the bottom lie below the cover square, which ends near 84, so they
            // show the background behind it: already the new cover's, a fifth of a second in.
            EXPECT_EQ(turning.copy(0, 100, 190, 19), after.copy(0, 100, 190, 19));
        }
    }
}

TEST(LockStyleThumb, MovesWhileItsBackgroundAnimatesOrItsCoverTurns) {
    TestHost env;
    ArtworkImages images{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    LockStyleThumb thumb{[&](CoverFlip& f) { return std::make_unique<LockScreenArtworkView>(images, f, env.clock()); }};
    const double now = FrameTime::now(env.clock());
    // These backgrounds run by themselves, and asking for a still picture is what stops them.
    for (const S style : {S::lava, S::aurora, S::visualizer}) {
        EXPECT_TRUE(thumb.moves(style, flip, false, now)) << LockScreenStyles::id(style).toStdString();
        EXPECT_FALSE(thumb.moves(style, flip, true, now)) << LockScreenStyles::id(style).toStdString();
    }
    EXPECT_FALSE(thumb.moves(S::constellation, flip, false, now));
    flip.begin(QUrl("file:///old.png"));
    // A turn counts as movement even in a still thumbnail, and even in a style whose background
    // stands still. A second after it began it is over, so the caller can stop redrawing.
    EXPECT_TRUE(thumb.moves(S::constellation, flip, true, now));
    EXPECT_FALSE(thumb.moves(S::constellation, flip, true, now + 1));
}
