/*
 * Checks a view that shows the lyrics as a column of large rows scrolling under a fixed centre.
 * The tests read the rows, words, sizes and colours that content returns for a screen size and a
 * time, look at the scroll position by itself, or paint an image and count pixels. The same time
 * drives several movements: the glide to the next row, the brightening of words and the change in
 * type size. Tests that need a still picture therefore pick times at which these have ended.
 */
#include "base/SettingsKeys.h"
#include "lyrics/views/KineticTypeView.h"
#include "model/lyrics/LyricClock.h"
#include "platform/sim/sound/SimAudioHardware.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Half the height, 491, is the centre on which the sung row rests.
const QSizeF kScreen(1512, 982);

// Lines at 10, 14 and 20 s; the one at 19 s has words at 19 and 20 s.
Lyrics threeLines() {
    // Four lines start at 10, 14, 19 and 30 s, and the third is the one with word times. The ends
    // are passed as 0; the tests rely on Lyrics::make to set them.
    QList<LyricLine> lines{
        LyricLine{10, QStringLiteral("first line"), 0, {}}, LyricLine{14, QStringLiteral("second line"), 0, {}},
        LyricLine{19, QStringLiteral("sung words"), 0, {}}, LyricLine{30, QStringLiteral("last"), 0, {}}};
    lines[2].words = {{QStringLiteral("sung"), 19, 20}, {QStringLiteral("words"), 20, 21}};
    return Lyrics::make(lines, true, QStringLiteral("lrclib/get+words"));
}

// Without a brightness the view gets no palette at all, which is a case of its own: the ink is
// then white and the glow takes the accent colour.
KineticTypeView viewOf(const Lyrics& lyrics, std::optional<double> brightness = std::nullopt, bool glow = false) {
    KineticTypeView view;
    view.lyrics = lyrics;
    view.track = TestTracks::song();
    if (brightness)
        view.palette = ArtworkPalette{
            .colors = {QColor(200, 40, 40)}, .averageBrightness = *brightness, .contrast = {}, .dominantHue = 0};
    view.glow = glow;
    return view;
}

QImage drawn(const KineticTypeView& view, double now) {
    QImage image(kScreen.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paintAt(painter, QRectF(QPointF(0, 0), kScreen), now);
    return image;
}

// The result points into the layout, so the layout has to outlive it. Null means that the line has
// no row in the layout.
const KineticTypeView::Row* rowOf(const KineticTypeView::Layout& layout, int index) {
    for (const auto& row : layout.rows)
        if (row.index == index) return &row;
    return nullptr;
}

}  // namespace

// The scroll is the line's index plus an eased part of the last half second, p²(3 - 2p). At 13.6 s
// p = 0.2, which gives 0.04 × 2.6 = 0.104; at 13.9 s p = 0.8 gives 0.896. The curve is symmetric,
// so halfway in time is halfway in distance.
TEST(KineticTypeView, ScrollHoldsThenGlidesInTheLineLastHalfSecond) {
    const Lyrics lyrics = threeLines();
    struct Case {
        int index;
        double now, scroll;
    };
    // The line from 10 to 14 s holds until 13.5 s and is halfway at 13.75 s.
    for (const Case& c : {Case{0, 10, 0}, Case{0, 13.5, 0}, Case{0, 13.6, 0.104}, Case{0, 13.75, 0.5},
                          Case{0, 13.9, 0.896}, Case{0, 14, 1}, Case{0, 15, 1},
                          // The last line ends 6 s after it starts: it glides one row and stays.
                          Case{3, 35.5, 3}, Case{3, 35.75, 3.5}, Case{3, 36, 4}, Case{3, 50, 4}})
        EXPECT_NEAR(KineticTypeView::scroll(c.index, c.now, lyrics), c.scroll, 1e-9) << c.index << " " << c.now;

    // A line under half a second glides over its whole length.
    const Lyrics quick = Lyrics::make({LyricLine{10, "a", 0, {}}, LyricLine{10.3, "b", 0, {}}}, true, {});
    EXPECT_EQ(KineticTypeView::scroll(0, 10, quick), 0);
    EXPECT_NEAR(KineticTypeView::scroll(0, 10.15, quick), 0.5, 1e-9);
    EXPECT_NEAR(KineticTypeView::scroll(0, 10.3, quick), 1, 1e-9);
    // A line whose end was never set does not move.
    Lyrics unset = quick;
    // The largest double is what a parser leaves when the end is not known. The scroll then stays
    // on the line's own index, however late the time.
    unset.lines[0].end = std::numeric_limits<double>::max();
    EXPECT_EQ(KineticTypeView::scroll(0, 1e9, unset), 0);
}

TEST(KineticTypeView, RowsFadeTowardsTheTopAndBottomEdges) {
    const FixedTextMeasurer measurer;
    QList<LyricLine> lines;
    for (int i = 0; i < 30; ++i) lines.append(LyricLine{10.0 * i, QStringLiteral("line %1").arg(i), 0, {}});
    const KineticTypeView view = viewOf(Lyrics::make(lines, true, {}));
    const KineticTypeView::Layout layout = view.content(kScreen, 152);
    ASSERT_EQ(layout.active, 15);
    ASSERT_EQ(layout.rows.size(), 17) << "8 before and 8 after";
    EXPECT_EQ(layout.rows.first().index, 7);
    EXPECT_EQ(layout.rows.last().index, 23);
    // A row loses opacity within 18% of the height, 176.76 points, of the nearer edge. Row 20 lies
    // at 491 + 5 × 76 = 871, which is 111 from the bottom, so its opacity is about 0.63. Row 23
    // lies at 1099, below the screen, and is held at 0.
    const double fade = 0.18 * 982;
    for (const auto& row : layout.rows) {
        const double y = 491 + (row.index - 15) * 76.0;
        EXPECT_NEAR(row.centre.y(), y, 1e-9);
        EXPECT_NEAR(row.centre.x(), (1512 - 140) / 2.0, 1e-9);
        EXPECT_NEAR(row.opacity, std::clamp(std::min(y, 982 - y) / fade, 0.0, 1.0), 1e-9) << row.index;
    }
    EXPECT_EQ(rowOf(layout, 15)->opacity, 1.0);
    EXPECT_NEAR(rowOf(layout, 20)->opacity, 111 / fade, 1e-9);
    EXPECT_EQ(rowOf(layout, 23)->opacity, 0.0);
    // The left inset narrows the column and moves it right.
    KineticTypeView inset = view;
    inset.leading = 200;
    const auto moved = inset.content(kScreen, 152);
    EXPECT_NEAR(rowOf(moved, 15)->centre.x(), 200 + (1512 - 200 - 140) / 2.0, 1e-9);
    // The margin of 140 is taken off beside the inset: 1512 - 200 - 140 = 1172 points, centred at
    // 786.
    EXPECT_NEAR(rowOf(moved, 15)->width, 1512 - 200 - 140, 1e-9);
}

TEST(KineticTypeView, SungWordsBrightenWithinAFifthOfASecond) {
    const FixedTextMeasurer measurer;
    const KineticTypeView view = viewOf(threeLines());
    struct Case {
        double now, opacity;
    };
    // The second word starts at 20 s and rises evenly from 0.3 to 1 in 0.2 s, so 20.1 s gives 0.3
    // + 0.7 / 2 = 0.65. Before its start it already shows at 0.3.
    for (const Case& c : {Case{19.9, 0.3}, Case{20.0, 0.3}, Case{20.1, 0.65}, Case{20.2, 1.0}, Case{25, 1.0}}) {
        const KineticTypeView::Layout layout = view.content(kScreen, c.now);
        const auto* row = rowOf(layout, 2);
        ASSERT_TRUE(row);
        ASSERT_EQ(row->words.size(), 2);
        EXPECT_NEAR(row->words[1].colour.alphaF(), c.opacity, 0.01) << c.now;
        EXPECT_EQ(row->words[1].colour.rgb(), QColor(Qt::white).rgb());
    }
    // Other lines are grey.
    const KineticTypeView::Layout later = view.content(kScreen, 22);
    for (const auto& word : rowOf(later, 1)->words) EXPECT_EQ(word.colour, Palette::systemGrey());
}

TEST(KineticTypeView, FontAndShadowFollowSungAndGlow) {
    const FixedTextMeasurer measurer;
    struct Case {
        bool glow;
        int index;
        double size;
        int weight;
        QColor shadow;
        double radius;
        QPointF offset;
    };
    const QColor red(200, 40, 40);
    for (const Case& c : {Case{true, 2, 54, QFont::Bold, Palette::withOpacity(red, 0.9), 18, {0, 0}},
                          Case{false, 2, 46, QFont::Bold, Palette::withOpacity(Qt::black, 0.35), 12, {0, 2}},
                          Case{true, 1, 32, QFont::Medium, Palette::withOpacity(Qt::black, 0), 18, {0, 0}},
                          Case{false, 1, 32, QFont::Medium, Palette::withOpacity(Qt::black, 0), 12, {0, 2}}}) {
        const auto layout = viewOf(threeLines(), 0.3, c.glow).content(kScreen, 22);
        const auto* row = rowOf(layout, c.index);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->sung, c.index == 2);
        EXPECT_NEAR(row->fontSize, c.size, 1e-9) << c.glow << c.index;
        EXPECT_EQ(row->font.weight(), c.weight) << c.glow << c.index;
        EXPECT_EQ(row->shadow.rgba(), c.shadow.rgba()) << c.glow << c.index;
        EXPECT_EQ(row->shadowRadius, c.radius);
        EXPECT_EQ(row->shadowOffset, c.offset);
    }
    // Without a palette the glow takes the accent colour.
    const auto plain = viewOf(threeLines(), std::nullopt, true).content(kScreen, 22);
    EXPECT_EQ(rowOf(plain, 2)->shadow.rgba(), Palette::withOpacity(Palette::accent(), 0.9).rgba());
}

TEST(KineticTypeView, AChangeOfTheSungLineEasesOverAThirdOfASecond) {
    const FixedTextMeasurer measurer;
    const KineticTypeView view = viewOf(threeLines());
    // The row is copied out before the temporary layout is destroyed. The lambda follows the
    // pointer unchecked, so it may be asked just for rows near the sung line.
    const auto at = [&](double now, int index) { return *rowOf(view.content(kScreen, now), index); };
    EXPECT_NEAR(at(14, 1).fontSize, 32, 1e-9);
    EXPECT_NEAR(at(14, 0).fontSize, 46, 1e-9);
    // After 0.1 of 0.35 s an even growth would have reached 36 points. The bound of 36.2 is just
    // above that, so a linear change fails here.
    const double growing = at(14.1, 1).fontSize;
    EXPECT_GT(growing, 32 + 14 * 0.3) << "an ease-out is quick at first";
    EXPECT_LT(growing, 46);
    // The old row shrinks by as much as the new one has grown, so the two sizes add up to 78
    // throughout the change.
    EXPECT_NEAR(at(14.1, 0).fontSize, 32 + 46 - growing, 1e-9);
    EXPECT_NEAR(at(14.35, 1).fontSize, 46, 1e-9);
    EXPECT_NEAR(at(14.35, 0).fontSize, 32, 1e-9);
}

TEST(KineticTypeView, InkIsBlackOnABrightPaletteAndWhiteOtherwise) {
    const FixedTextMeasurer measurer;
    EXPECT_EQ(viewOf(threeLines(), 0.6).content(kScreen, 22).ink, QColor(Qt::black));
    // The limit belongs to the bright side: 0.5 gives black ink, 0.49 white.
    EXPECT_EQ(viewOf(threeLines(), 0.5).content(kScreen, 22).ink, QColor(Qt::black));
    EXPECT_EQ(viewOf(threeLines(), 0.49).content(kScreen, 22).ink, QColor(Qt::white));
    EXPECT_EQ(viewOf(threeLines()).content(kScreen, 22).ink, QColor(Qt::white));
}

TEST(KineticTypeView, LongLinesTakeAtMostTwoCentredLines) {
    const FixedTextMeasurer measurer;
    // 46 points at 0.5 a point: 23 a character; the box is 1372 wide.
    const QString words = QStringLiteral("abcdefghij ").repeated(12).trimmed();
    // The text has 131 characters, 3013 points at 23 each, and cannot fit into two lines of 1372.
    // Five words with their spaces take 1242 points and a sixth would need 1495, so a line holds
    // five. The rest is cut, which the ellipsis at the end shows.
    const Lyrics lyrics = Lyrics::make({LyricLine{0, words, 0, {}}}, true, {});
    const KineticTypeView::Layout layout = viewOf(lyrics).content(kScreen, 3);
    const auto* row = rowOf(layout, 0);
    ASSERT_TRUE(row);
    QList<double> tops;
    for (const auto& word : row->words) {
        // Words on the same line share their top, so the distinct tops count the lines.
        if (!tops.contains(word.rect.top())) tops.append(word.rect.top());
        EXPECT_GE(word.rect.left(), 0);
        EXPECT_LE(word.rect.right(), 1372 + 1e-9);
    }
    ASSERT_EQ(tops.size(), 2);
    // The top of the first line and the bottom of the second average to the centre of the block.
    EXPECT_NEAR((tops[0] + tops[1] + row->words.first().rect.height()) / 2, 491, 1e-9) << "centred on the row";
    EXPECT_TRUE(row->words.last().text.endsWith(QChar(0x2026)));
    EXPECT_LT(row->words.size(), 12);
}

TEST(KineticTypeView, NothingIsDrawnBeforeTheFirstLine) {
    const KineticTypeView view = viewOf(threeLines());
    EXPECT_TRUE(view.content(kScreen, 9.9).rows.isEmpty());
    EXPECT_TRUE(ImageChecks::fullyTransparent(drawn(view, 9.9)));
    EXPECT_TRUE(ImageChecks::fullyTransparent(drawn(viewOf(Lyrics{}), 5)));
}

TEST(KineticTypeView, SungGlyphsAreDarkOnABrightPaletteAndCentredWhenStill) {
    const Lyrics lyrics = Lyrics::make({LyricLine{10, QStringLiteral("Bright words"), 0, {}}}, true, {});
    // Both words lit, before the glide of the line's last half second.
    const QImage image = drawn(viewOf(lyrics, 0.6), 15.4);
    const QRect glyphs = ImageChecks::opaqueBounds(image);
    ASSERT_FALSE(glyphs.isEmpty());
    EXPECT_NEAR(glyphs.center().y(), 491, 8);
    EXPECT_NEAR(glyphs.center().x(), (1512 - 140) / 2.0, 8);
    // The limit on alpha keeps the drop shadow and most of the soft glyph edges out of the count.
    // The shadow is black at 0.35, an alpha of about 89, and would otherwise pass for dark ink.
    const int dark = ImageChecks::count(image, [](const QColor& c) { return c.alpha() > 200 && c.lightness() < 60; });
    const int light = ImageChecks::count(image, [](const QColor& c) { return c.alpha() > 200 && c.lightness() > 150; });
    EXPECT_GT(dark, 100);
    EXPECT_EQ(light, 0);
    // Without a palette the same words are white.
    const QImage white = drawn(viewOf(lyrics), 15.4);
    EXPECT_EQ(ImageChecks::count(white, [](const QColor& c) { return c.alpha() > 200 && c.lightness() < 60; }), 0);
}

TEST(KineticTypeView, AFrozenTimeDrawsTheSamePictureWhateverTheTrackAndRoute) {
    TestHost env;
    SimAudioHardware& audio = env.host().audioHardware();
    const LyricClock clock(env.defaults(), audio);
    KineticTypeView view = viewOf(threeLines(), 0.3, true);
    view.frozenAt = 20.1;
    // Goes through paint, which asks the clock for the time, while drawn hands the time over
    // itself. The view is captured by reference, so the changes made below reach the next frame.
    const auto frame = [&] {
        QImage image(kScreen.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(painter, QRectF(QPointF(0, 0), kScreen), clock, 1000);
        return image;
    };
    const QImage first = frame();
    EXPECT_FALSE(ImageChecks::fullyTransparent(first));
    EXPECT_EQ(first, drawn(view, 20.1));
    // Position, anchor, lyrics offset and a Bluetooth output are changed together. The frozen time
    // has to win over the lot.
    view.track.position = 55;
    view.track.anchoredAt = FrameTime::toDateTime(990);
    Settings::lyricsOffset.write(env.defaults(), 1.5);
    audio.addDevice({.id = 4, .transport = AudioTransport::Bluetooth});
    audio.setDefaultOutputDevice(4);
    EXPECT_EQ(frame(), first);
    // Live, the same view follows the track.
    view.frozenAt.reset();
    // Guards the comparison above: it shows that the changes do alter the picture once the time is
    // no longer frozen.
    EXPECT_NE(frame(), first);
}
