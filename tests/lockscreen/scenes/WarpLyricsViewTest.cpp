#include <gtest/gtest.h>

#include "base/SettingsKeys.h"
#include "lockscreen/scenes/WarpLyricsView.h"
#include "model/lyrics/LyricClock.h"
#include "platform/sim/sound/SimAudioHardware.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"
#include "ui/Palette.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

// Lines at 10, 11.2, 12 and 12.5 s, the first two with timed words.
Lyrics fourLines() {
    QList<LyricLine> lines{
        LyricLine{10, QStringLiteral("one two three"), 0, {}}, LyricLine{11.2, QStringLiteral("four five"), 0, {}},
        LyricLine{12, QStringLiteral("six"), 0, {}}, LyricLine{12.5, QStringLiteral("seven"), 0, {}}};
    lines[0].words = {{QStringLiteral("one"), 10, 10.5}, {QStringLiteral("two"), 10.5, 11}, {"three", 11, 11.2}};
    lines[1].words = {{QStringLiteral("four"), 11.2, 11.6}, {QStringLiteral("five"), 11.6, 12}};
    return Lyrics::make(lines, true, QStringLiteral("lrclib/get+words"));
}

// Centre (700, 400) and spread unit 72 in a 1000 × 800 view.
WarpLyricsView view(const Lyrics& lyrics, std::optional<QColor> colour = std::nullopt) {
    WarpLyricsView warp;
    warp.lyrics = lyrics;
    warp.track = TestTracks::song();
    warp.spanLower = 0.5;
    warp.spanUpper = 0.9;
    if (colour)
        warp.palette = ArtworkPalette{.colors = {*colour}, .averageBrightness = 0.3, .contrast = {}, .dominantHue = 0};
    return warp;
}

std::optional<WarpLyricsView::Flight> flight(const QList<WarpLyricsView::Flight>& flights, const QString& id) {
    for (const auto& f : flights)
        if (f.id == id) return f;
    return std::nullopt;
}

QStringList ids(const QList<WarpLyricsView::Flight>& flights) {
    QStringList out;
    for (const auto& f : flights) out.append(f.id);
    return out;
}

// The flight's direction from the centre, undoing the flattening, in degrees.
double direction(const WarpLyricsView::Flight& f) {
    return std::atan2((f.y - 400) / 0.6, f.x - 700) * 180 / std::numbers::pi;
}

const QSize kView(1000, 800);

QImage drawn(const WarpLyricsView& warp, double now, WarpLyricsView::WordCache& cache) {
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    warp.paintAt(painter, QRectF(QPointF(0, 0), QSizeF(kView)), now, cache);
    return image;
}

}  // namespace

TEST(WarpLyricsView, AWordFliesFromBeforeItsStartUntilAfterIt) {
    // A word sung at 0 s, so that its δ is the lyric time itself, the limits exactly.
    QList<LyricLine> line{LyricLine{0, QStringLiteral("one"), 0, {{QStringLiteral("one"), 0, 0.5}}}};
    const WarpLyricsView warp = view(Lyrics::make(line, true, {}));
    struct Case {
        double delta;
        bool flies;
        double scale, opacity, blur, x;
        bool lit;
    };
    // Word "0-0" flies along 0°, so y stays at the centre's 400.
    const Case cases[] = {
        {-1.6, false, 0, 0, 0, 0, false},  // the limits themselves are out
        {-1.59, true, 0.250029, 0.153125, 0, 700.0019, false},
        {-0.8, true, 0.4375, 0.4, 0, 712.15, false},  // approaching
        {0, true, 1, 1, 0, 748.6, true},              // at its start: 0.675 units out
        {0.2, true, 1.128, 1, 0, 756.8944, true},     // full opacity for 0.35 s
        {0.5, true, 1.8, 0.857143, 0, 800.44, true},  // blur starts after 0.5 s
        {0.9, true, 3.592, 0.47619, 3.2, 916.5616, true},
        {1.39, true, 7.18272, 0.009524, 7.12, 1149.2403, true},
        {1.4, false, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        const auto f = flight(warp.flights(c.delta, 1000, 800), QStringLiteral("0-0"));
        ASSERT_EQ(f.has_value(), c.flies);
        if (!f) continue;
        EXPECT_EQ(f->text, QStringLiteral("one"));
        EXPECT_NEAR(f->scale, c.scale, 1e-6);
        EXPECT_NEAR(f->opacity, c.opacity, 1e-6);
        EXPECT_NEAR(f->blur, c.blur, 1e-9);
        EXPECT_NEAR(f->x, c.x, 1e-4);
        EXPECT_NEAR(f->y, 400, 1e-9);
        EXPECT_EQ(f->lit, c.lit);
    }
}

TEST(WarpLyricsView, OnlyTheLineBeforeTheSungLineAndTheNextAreLookedAt) {
    const WarpLyricsView warp = view(fourLines());
    // Before the first line the first two are; its words and the next line's appear 1.6 s ahead.
    EXPECT_EQ(warp.window(9), (std::pair{0, 1}));
    EXPECT_EQ(ids(warp.flights(9.7, 1000, 800)), (QStringList{"0-0", "0-1", "0-2", "1-0"}));
    EXPECT_TRUE(warp.flights(8, 1000, 800).isEmpty());
    // While line 1 is sung, line 3's word, 1.2 s ahead, is outside the window.
    EXPECT_EQ(warp.window(11.3), (std::pair{0, 2}));
    EXPECT_EQ(ids(warp.flights(11.3, 1000, 800)), (QStringList{"0-0", "0-1", "0-2", "1-0", "1-1", "2-0"}));
    EXPECT_EQ(warp.window(40), (std::pair{2, 3}));
    // No lines: nothing.
    EXPECT_FALSE(view(Lyrics{}).window(10));
    EXPECT_TRUE(view(Lyrics{}).flights(10, 1000, 800).isEmpty());
}

TEST(WarpLyricsView, NeighbouringLinesAndWordsFlyApartByFixedAngles) {
    const auto flights = view(fourLines()).flights(11.2, 1000, 800);
    const struct {
        const char* id;
        double degrees;
    } cases[] = {{"0-0", 0}, {"1-0", 18.9}, {"0-1", 35.1}, {"2-0", 37.8}, {"1-1", 54}, {"0-2", 70.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto f = flight(flights, QString::fromLatin1(c.id));
        ASSERT_TRUE(f);
        EXPECT_NEAR(direction(*f), c.degrees, 1e-6);
    }
    // At 7 i + 13 j = 360 the direction starts again from 0°.
    QList<LyricLine> many;
    for (int i = 0; i < 52; ++i) many.append(LyricLine{double(i), QStringLiteral("w"), 0, {}});
    const auto wrapped = view(Lyrics::make(many, true, {})).flights(51, 1000, 800);
    const auto f = flight(wrapped, QStringLiteral("51-0"));  // 7 × 51 = 357
    ASSERT_TRUE(f);
    EXPECT_NEAR(direction(*f), 2.7 * 357 - 360 * 3, 1e-6);
}

TEST(WarpLyricsView, AWordAtItsStartIsLitWithTheAccentGlowWhereTheTableSaysAndUnlitBefore) {
    TestHost env;
    const Lyrics one = Lyrics::make({LyricLine{10, QStringLiteral("glow"), 0, {}}}, true, {});
    const QColor red(230, 20, 20);
    for (const auto& colour : {std::optional<QColor>(red), std::optional<QColor>()}) {
        SCOPED_TRACE(colour ? "palette" : "accent");
        const WarpLyricsView warp = view(one, colour);
        const QColor accent = colour.value_or(Palette::accent());
        WarpLyricsView::WordCache cache;
        const QImage lit = drawn(warp, 10, cache);
        // The white word is centred at (748.6, 400), one unit and a bit out from the centre.
        const QRect white = ImageChecks::opaqueBounds(lit);
        ASSERT_FALSE(white.isEmpty());
        EXPECT_NEAR(QRectF(white).center().x(), 748.6, 4);
        EXPECT_NEAR(QRectF(white).center().y(), 400, 14);
        EXPECT_GT(ImageChecks::count(
                      lit, [](const QColor& c) { return c.alpha() > 128 && ImageChecks::near(c, Qt::white, 8); }),
                  200);
        // Around it, the glow in the accent's hue.
        const auto glowing = [&](const QColor& c) {
            return c.alpha() > 30 && c.saturation() > 80 && std::abs(c.hue() - accent.hue()) <= 12;
        };
        const QRect around = white.adjusted(-20, -20, 20, 20);
        EXPECT_GT(ImageChecks::count(lit, glowing, around), 300);
        // A moment before its start the word is small, dim and has no glow.
        const QImage before = drawn(warp, 9.99, cache);
        EXPECT_EQ(ImageChecks::count(before, glowing), 0);
        EXPECT_LT(ImageChecks::opaqueBounds(before).width(), white.width());
    }
}

TEST(WarpLyricsView, AFrozenPictureIsTheSameWhateverTheTrackDoes) {
    TestHost env;
    WarpLyricsView warp = view(fourLines());
    warp.frozenAt = 11.3;
    const LyricClock clock(env.defaults(), env.host().audioHardware());
    Settings::lyricsOffset.write(env.defaults(), 0.5);
    const auto frame = [&](const NowPlaying& track, double frameTime) {
        warp.track = track;
        WarpLyricsView::WordCache cache;
        QImage image(kView, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        warp.paint(painter, QRectF(QPointF(0, 0), QSizeF(kView)), clock, frameTime, cache);
        return image;
    };
    const QImage first = frame(TestTracks::song(true), 800'000'000);
    EXPECT_FALSE(ImageChecks::fullyTransparent(first));
    EXPECT_EQ(first, frame(TestTracks::song(false), 900'000'000));
}

TEST(WarpLyricsView, BlurredWordsAreKeptByHalfPointsAndDroppedOnceNotDrawn) {
    TestHost env;
    const WarpLyricsView warp = view(fourLines());
    WarpLyricsView::WordCache cache;
    // "one" 0.9 s past its start: blur 3.2 (the 3.0 picture); "two" 0.4 s, lit and sharp (its glow).
    drawn(warp, 10.9, cache);
    const int made = cache.made();
    EXPECT_GE(made, 3);
    drawn(warp, 10.905, cache);  // blur 3.24: the same half point
    EXPECT_EQ(cache.made(), made);
    drawn(warp, 10.93, cache);  // blur 3.44: the next
    EXPECT_GT(cache.made(), made);
    // Drawing the same again from a kept picture gives the same pixels.
    WarpLyricsView::WordCache fresh;
    EXPECT_EQ(drawn(warp, 10.93, cache), drawn(warp, 10.93, fresh));
    // Once the lines have moved on, nothing of them is kept.
    drawn(warp, 40, cache);
    EXPECT_EQ(cache.size(), 0);
}
