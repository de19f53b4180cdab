/*
 * Checks the small scrolling lyrics view from single rules up to finished pictures. A position in
 * the song selects the active line; from that follow the scroll, the window of rows, and the
 * opacity, blur, type size and lit words of each row. Layout tests use a fixed text measurer so
 * that widths can be worked out by hand, and drawing tests paint into an image. The last tests
 * compare repeated frames with freshly made ones, since the view keeps pictures between frames and
 * must not show a stale one.
 */
#include "base/SettingsKeys.h"
#include "lyrics/views/InstrumentalDots.h"
#include "lyrics/views/LyricsView.h"
#include "model/lyrics/LyricClock.h"
#include "platform/sim/sound/SimAudioHardware.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"
#include "ui/text/DrawnTexts.h"

#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The numbers below belong to this style: rows 36 points apart, a view 110 high with its centre at
// 55, type of 13.5 points growing to 16, and a scroll of 0.45 s.
const LyricsStyle kStyle = LyricsStyle::island();

// Synced lines every 4 s from 10 s: "line 0" … "line 4".
Lyrics fiveLines(bool synced = true) {
    // The lines start at 10, 14, 18, 22 and 26 s. Their ends are passed as 0 and left to
    // Lyrics::make.
    QList<LyricLine> lines;
    for (int i = 0; i < 5; ++i) lines.append(LyricLine{10.0 + 4 * i, QStringLiteral("line %1").arg(i), 0, {}});
    return Lyrics::make(lines, synced, QStringLiteral("lrclib/get"));
}

// The position chooses the line and its lit words, while the frame time moves the dots of a gap.
// With a list of texts given, what is drawn is recorded in it.
QImage drawn(const Lyrics& lyrics, double position, double frameTime = 0, DrawnTexts* texts = nullptr) {
    QImage image(430, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    std::optional<DrawnTexts::Recording> recording;
    if (texts) recording.emplace(*texts, &image);
    QPainter painter(&image);
    LyricsView::paintAt(painter, QRectF(0, 0, 430, 110), lyrics, kStyle, position, frameTime);
    // The painter lets go of the image before it is returned; the recording ends after that, as it
    // was declared first.
    painter.end();
    return image;
}

}  // namespace

TEST(LyricsView, ScrollEasesOutToTheNewLineOverTheScrollDuration) {
    const Lyrics lyrics = fiveLines();
    struct Case {
        double position;
        double scroll;
    };
    // The line at 14 s is row 1: at its start the view still shows row 0,
    // halfway the eighth of a row still to go, then row 1 exactly.
    // The first line stays centred from before its start on.
    for (const Case& c : {Case{5, 0}, Case{10, 0}, Case{10.1, 0}, Case{13.99, 0}, Case{14, 0},
                          Case{14.225, 36 * (1 - 0.125)}, Case{14.45, 36}, Case{16, 36}, Case{18.45, 72}}) {
        // The active line is looked up by the caller and handed in, so the scroll has to work with
        // whatever line that is, including none.
        const auto active = lyrics.index(c.position);
        EXPECT_NEAR(LyricsView::scrollOffset(lyrics, kStyle, c.position, active), c.scroll, 1e-9) << c.position;
    }
    // Without an active line the scroll stays at the top, even at a position where a line would be
    // sung.
    EXPECT_EQ(LyricsView::scrollOffset(lyrics, kStyle, 14, std::nullopt), 0);
}

TEST(LyricsView, WindowHoldsOneRowBeforeAndTwoAfter) {
    const Lyrics lyrics = fiveLines();
    struct Case {
        std::optional<int> around;
        QList<int> rows;
    };
    for (const Case& c : {Case{std::nullopt, {0, 1, 2}}, Case{0, {0, 1, 2}}, Case{1, {0, 1, 2, 3}},
                          Case{2, {1, 2, 3, 4}}, Case{3, {2, 3, 4}}, Case{4, {3, 4}}})
        EXPECT_EQ(LyricsView::window(lyrics, c.around), c.rows) << c.around.value_or(-1);
    EXPECT_TRUE(LyricsView::window(Lyrics{}, 0).isEmpty());
    // Past the last line's end the window stays on it.
    EXPECT_EQ(LyricsView::window(lyrics, lyrics.index(100)), (QList<int>{3, 4}));
}

TEST(LyricsView, OpacityByDistanceIsDimmerBeforeTheSungLine) {
    struct Case {
        int distance;
        double after, before;
    };
    // From a distance of 3 on, both sides share the floor of 0.09, so a far row never reaches zero
    // by this rule.
    for (const Case& c :
         {Case{0, 1.0, 1.0}, Case{1, 0.42, 0.3}, Case{2, 0.22, 0.15}, Case{3, 0.09, 0.09}, Case{7, 0.09, 0.09}}) {
        EXPECT_EQ(LyricsView::opacity(c.distance, true), c.after) << c.distance;
        EXPECT_EQ(LyricsView::opacity(c.distance, false), c.before) << c.distance;
    }
}

TEST(LyricsView, RowsAroundASettledSungLine) {
    const FixedTextMeasurer measurer;
    const Lyrics lyrics = fiveLines();
    const LyricsView::Layout layout = LyricsView::layout(lyrics, kStyle, 430, 19);
    ASSERT_EQ(layout.active, 2);
    struct Expected {
        int index;
        double y, opacity, blur;
        bool highlighted;
        double fontSize;
        QFont::Weight weight;
    };
    // A row lies at 55 + 36 × (index - 2): 19, 55, 91 and 127. The last is centred below the
    // view's 110 points and is still laid out. Blur starts at a distance of two, so row 4 has 0.7
    // and its neighbours none.
    const QList<Expected> expected{{1, 19, 0.3, 0, false, 13.5, QFont::DemiBold},
                                   {2, 55, 1.0, 0, true, 16, QFont::Bold},
                                   {3, 91, 0.42, 0, false, 13.5, QFont::DemiBold},
                                   {4, 127, 0.22, 0.7, false, 13.5, QFont::DemiBold}};
    ASSERT_EQ(layout.rows.size(), expected.size());
    for (int k = 0; k < expected.size(); ++k) {
        const LyricsView::Row& row = layout.rows[k];
        const Expected& e = expected[k];
        EXPECT_EQ(row.index, e.index);
        EXPECT_NEAR(row.y, e.y, 1e-9) << e.index;
        EXPECT_EQ(row.opacity, e.opacity) << e.index;
        EXPECT_NEAR(row.blur, e.blur, 1e-12) << e.index;
        EXPECT_EQ(row.highlighted, e.highlighted) << e.index;
        EXPECT_NEAR(row.scale, e.highlighted ? 1.0 : 0.94, 1e-6) << e.index;
        EXPECT_NEAR(row.fontSize, e.fontSize, 1e-6) << e.index;
        EXPECT_EQ(row.weight, e.weight) << e.index;
        EXPECT_FALSE(row.dots);
    }
}

TEST(LyricsView, BeforeTheFirstLineRowZeroIsCentredAndNothingIsHighlighted) {
    const FixedTextMeasurer measurer;
    const LyricsView::Layout layout = LyricsView::layout(fiveLines(), kStyle, 430, 3);
    EXPECT_FALSE(layout.active);
    ASSERT_EQ(layout.rows.size(), 3);
    // Row 0 has the full opacity of a sung line, though nothing is highlighted. Distances are
    // counted from it as if it were active.
    const double opacities[] = {1.0, 0.42, 0.22};
    const double blurs[] = {0, 0, 0.7};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(layout.rows[k].index, k);
        EXPECT_NEAR(layout.rows[k].y, 55 + 36 * k, 1e-9);
        EXPECT_EQ(layout.rows[k].opacity, opacities[k]);
        EXPECT_NEAR(layout.rows[k].blur, blurs[k], 1e-12);
        EXPECT_FALSE(layout.rows[k].highlighted);
        EXPECT_EQ(layout.rows[k].fontSize, 13.5);
    }
}

TEST(LyricsView, PlainLyricsStepByTheirPlaceholderTimesWithoutHighlight) {
    const FixedTextMeasurer measurer;
    QList<LyricLine> lines;
    for (int i = 0; i < 4; ++i) lines.append(LyricLine{double(i), QStringLiteral("plain %1").arg(i), 0, {}});
    const Lyrics plain = Lyrics::make(lines, false, QStringLiteral("lrclib/get"));
    // The placeholder times are the row numbers, so 2.6 s is in row 2. It began 0.6 s ago and the
    // scroll has ended.
    const LyricsView::Layout layout = LyricsView::layout(plain, kStyle, 430, 2.6);
    EXPECT_EQ(layout.active, 2);
    for (const LyricsView::Row& row : layout.rows) {
        EXPECT_FALSE(row.highlighted);
        EXPECT_EQ(row.weight, QFont::DemiBold);
        EXPECT_EQ(row.fontSize, 13.5);
        EXPECT_NEAR(row.scale, 0.94, 1e-12);
        // Without sync there is no word to light, so the text stays whole in one piece at full
        // opacity.
        ASSERT_EQ(row.pieces.size(), 1);
        EXPECT_EQ(row.pieces[0].opacity, 1.0) << "no unlit words";
    }
    EXPECT_NEAR(layout.rows[1].y, 55, 1e-9) << "the active row is centred all the same";
}

TEST(LyricsView, WordTimedLinesLightEachWordAtItsOwnStart) {
    // The line's own text differs from its words on purpose: the pieces have to come from the
    // words.
    LyricLine line{10, QStringLiteral("ignored text"), 20, {}};
    line.words = {{QStringLiteral("Hold "), 10, 10.5}, {QStringLiteral("on"), 15, 19}};
    using P = LyricsView::Piece;
    EXPECT_EQ(LyricsView::litLine(line, 9.9), (QList<P>{{"Hold ", 0.26}, {"on", 0.26}}));
    // A word lights at its start with no fade, from 0.26 to 1. Its end plays no part: "Hold " ends
    // at 10.5 s and is still lit at 14.99 s.
    EXPECT_EQ(LyricsView::litLine(line, 10), (QList<P>{{"Hold ", 1.0}, {"on", 0.26}}));
    EXPECT_EQ(LyricsView::litLine(line, 14.99), (QList<P>{{"Hold ", 1.0}, {"on", 0.26}}));
    EXPECT_EQ(LyricsView::litLine(line, 15), (QList<P>{{"Hold ", 1.0}, {"on", 1.0}}));
}

TEST(LyricsView, UntimedLinesLightTheirWordsByLengthAcrossTheLine) {
    // The end is set by hand here, as litLine is called without Lyrics::make. The line lasts three
    // seconds: the second word lights between 0.28 and 0.33 of it, the third between 0.60 and
    // 0.63.
    const LyricLine line{10, QStringLiteral("aaa bbb ccc"), 13, {}};
    struct Case {
        double position;
        int lit;
    };
    // Three equal words: the second lights at about a third of the line, all
    // three well before its end; before the line the first counts as lit.
    for (const Case& c :
         {Case{9, 1}, Case{10, 1}, Case{10.85, 1}, Case{11.0, 2}, Case{11.8, 2}, Case{11.9, 3}, Case{20, 3}}) {
        const QList<LyricsView::Piece> pieces = LyricsView::litLine(line, c.position);
        ASSERT_EQ(pieces.size(), 3);
        // A piece keeps the space after its word, so the pieces put together give the line back
        // unchanged.
        EXPECT_EQ(pieces[0].text, "aaa ");
        EXPECT_EQ(pieces[2].text, "ccc");
        int lit = 0;
        // The comparison adds 1 for a lit piece and 0 for one that is not.
        for (const auto& piece : pieces) lit += piece.opacity == 1.0;
        EXPECT_EQ(lit, c.lit) << c.position;
    }
    // Nothing to split: the text as it is.
    const LyricLine tabs{10, QStringLiteral("\t"), 13, {}};
    // A tab is not a place to split. The line still needs a piece, so it comes back whole and lit.
    EXPECT_EQ(LyricsView::litLine(tabs, 11), (QList<LyricsView::Piece>{{"\t", 1.0}}));
}

TEST(LyricsView, LongLinesShrinkTo62PercentThenAreCut) {
    // 0.5 points per character per point of size: 13.5 points is 6.75 a character.
    const FixedTextMeasurer measurer;
    struct Case {
        int characters;
        double fontSize;
        bool truncated;
    };
    // 60 characters take 405 points and fit into 430. 80 take 540, so the type shrinks by 430 /
    // 540 to 10.75 points. 150 would need a factor of 0.42; the floor of 0.62 gives 8.37 points,
    // at which the text is still about 628 wide and has to be cut.
    for (const Case& c :
         {Case{60, 13.5, false}, Case{80, 13.5 * 430 / (80 * 6.75), false}, Case{150, 13.5 * 0.62, true}}) {
        QList<LyricLine> lines{LyricLine{0, QStringLiteral("x"), 0, {}},
                               LyricLine{1, QString(c.characters, QLatin1Char('w')), 0, {}}};
        // The long line is the second one and not yet sung at 0.5 s, so its size starts from 13.5
        // and not from the 16 of the sung row.
        const LyricsView::Layout layout = LyricsView::layout(Lyrics::make(lines, true, {}), kStyle, 430, 0.5);
        ASSERT_EQ(layout.rows.size(), 2);
        EXPECT_NEAR(layout.rows[1].fontSize, c.fontSize, 1e-9) << c.characters;
        EXPECT_EQ(layout.rows[1].truncated, c.truncated) << c.characters;
    }
}

TEST(LyricsView, TheHighlightSpringsInAndOut) {
    const FixedTextMeasurer measurer;
    const Lyrics lyrics = fiveLines();
    // Gives a copy of the row, as the layout goes away after the loop. A line outside the window
    // gives a default row, which the checks below would then be reading.
    const auto rowOf = [&](double position, int index) {
        for (const auto& row : LyricsView::layout(lyrics, kStyle, 430, position).rows)
            if (row.index == index) return row;
        return LyricsView::Row{};
    };
    // Line 1 starts at 14 s: it grows from 0.94 while line 0 shrinks back.
    EXPECT_NEAR(rowOf(14, 1).scale, 0.94, 1e-9);
    EXPECT_NEAR(rowOf(14, 0).scale, 1.0, 1e-9);
    // The flag changes hands at the very start of the line, while the scale has yet to move. Code
    // that needs the current size has to read scale or fontSize and not the flag.
    EXPECT_TRUE(rowOf(14, 1).highlighted);
    EXPECT_FALSE(rowOf(14, 0).highlighted);
    const double growing = rowOf(14.15, 1).scale;
    EXPECT_GT(growing, 0.94);
    EXPECT_LT(growing, 1.0);
    // The two rows move in opposite directions by the same amount, so their scales add up to 1.94
    // at any moment of the change.
    EXPECT_NEAR(rowOf(14.15, 0).scale, 0.94 + 1.0 - growing, 1e-9);
    EXPECT_GT(rowOf(14.15, 1).fontSize, 13.5);
    EXPECT_LT(rowOf(14.15, 1).fontSize, 16);
    EXPECT_NEAR(rowOf(16, 1).scale, 1.0, 1e-9);
    EXPECT_NEAR(rowOf(16, 0).scale, 0.94, 1e-9);
}

TEST(InstrumentalDots, PulseInAWaveOnlyWhileSung) {
    const QRectF row(10, 0, 400, 36);
    // At 2.2 t = π/2 the first dot is at its crest.
    const double crest = M_PI / 2 / 2.2;
    // The sine is 1 at the crest, so the wave is 1 and the first dot has 0.3 + 0.55 = 0.85 opacity
    // and 0.85 + 0.25 = 1.1 scale.
    const auto active = InstrumentalDots(true).dots(row, crest);
    EXPECT_NEAR(active[0].opacity, 0.85, 1e-9);
    EXPECT_NEAR(active[0].scale, 1.1, 1e-9);
    // A dot trails the one before it by 0.6 in phase. With the first at its crest, the second has
    // a wave of about 0.91 and an opacity of about 0.80. The centres start 2.5 points inside the
    // row and lie 10 apart, at half its height.
    for (int n = 0; n < 3; ++n) {
        const double wave = (std::sin(2.2 * crest - 0.6 * n) + 1) * 0.5;
        EXPECT_NEAR(active[size_t(n)].opacity, 0.3 + 0.55 * wave, 1e-12);
        EXPECT_NEAR(active[size_t(n)].scale, 0.85 + 0.25 * wave, 1e-12);
        EXPECT_EQ(active[size_t(n)].centre, QPointF(12.5 + 10 * n, 18));
    }
    EXPECT_GT(active[0].opacity, active[1].opacity) << "the wave runs across them";
    // Half a turn later the sine is -1 and the wave 0, which leaves the base values.
    const auto trough = InstrumentalDots(true).dots(row, 3 * M_PI / 2 / 2.2);
    EXPECT_NEAR(trough[0].opacity, 0.3, 1e-9);
    EXPECT_NEAR(trough[0].scale, 0.85, 1e-9);
    for (double t : {0.0, 1.3, 1e6})
        for (const auto& dot : InstrumentalDots(false).dots(row, t)) {
            // A resting dot is dimmer than the lowest point of the pulse, 0.22 against 0.3, and
            // the time has no effect on it.
            EXPECT_EQ(dot.opacity, 0.22);
            EXPECT_EQ(dot.scale, 0.85);
        }
}

TEST(LyricsView, AGapShowsDotsThatPulseOnlyAsTheSungLineOfSyncedLyrics) {
    const FixedTextMeasurer measurer;
    // A line of spaces is what marks a gap. It has a start like any other line and takes its turn
    // as the active one.
    QList<LyricLine> lines{LyricLine{0, QStringLiteral("words"), 0, {}}, LyricLine{4, QStringLiteral("   "), 0, {}}};
    const Lyrics synced = Lyrics::make(lines, true, {});
    const LyricsView::Layout layout = LyricsView::layout(synced, kStyle, 430, 5);
    ASSERT_EQ(layout.rows.size(), 2);
    EXPECT_TRUE(layout.rows[1].dots);
    EXPECT_TRUE(layout.rows[1].highlighted);
    EXPECT_TRUE(layout.rows[1].pieces.isEmpty());
    // At 1 s the words are sung, so the gap's row is there with its dots but must not pulse.
    // Without sync it does not pulse even while active.
    EXPECT_FALSE(LyricsView::layout(synced, kStyle, 430, 1).rows[1].highlighted);
    EXPECT_FALSE(LyricsView::layout(Lyrics::make(lines, false, {}), kStyle, 430, 5).rows[1].highlighted);

    // Frames keep coming while the track plays, or paused on a pulsing gap.
    EXPECT_TRUE(LyricsView::animates(synced, TestTracks::song(true), 1));
    // A paused line of words stands still, so no further frames are asked for. On a gap the dots
    // move with the frame time and not with the song, so they go on while the track is paused,
    // provided the lyrics are synced.
    EXPECT_FALSE(LyricsView::animates(synced, TestTracks::song(false), 1));
    EXPECT_TRUE(LyricsView::animates(synced, TestTracks::song(false), 5));
    EXPECT_FALSE(LyricsView::animates(Lyrics::make(lines, false, {}), TestTracks::song(false), 5));
}

TEST(LyricsView, TheSungRowIsDrawnAtTheCentreAndTheEdgesFadeOut) {
    const Lyrics lyrics = fiveLines();
    DrawnTexts texts;
    const QImage image = drawn(lyrics, 19, 0, &texts);
    // The strongest pixels belong to the sung line, around y = 55.
    const QRect strong = ImageChecks::opaqueBounds(image);
    // Guards the bounds below, which would say nothing about an empty rectangle.
    ASSERT_FALSE(strong.isEmpty());
    EXPECT_GE(strong.top(), 55 - 12);
    EXPECT_LE(strong.bottom(), 55 + 12);
    EXPECT_LT(strong.left(), 5) << "at the leading edge";
    // The mask leaves the top and bottom edges clear.
    for (int x = 0; x < image.width(); ++x) {
        EXPECT_EQ(ImageChecks::at(image, x, 0).alpha(), 0);
        EXPECT_EQ(ImageChecks::at(image, x, 109).alpha(), 0);
    }
    // The line before is centred at 55 - 36 = 19, inside this strip from 5 to 30. Any ink at all
    // counts, since the row is both dimmed and partly faded by the mask.
    EXPECT_GT(ImageChecks::count(
                  image, [](const QColor& c) { return c.alpha() > 0; }, QRect(0, 5, 430, 25)),
              0)
        << "the line before shows, dimmed";
    // The full text is compared, so the check also holds for a line that is drawn in several
    // pieces or cut.
    QStringList shown;
    for (const auto& text : texts.texts()) shown.append(text.full);
    EXPECT_TRUE(shown.contains("line 2"));
}

TEST(LyricsView, ALineOfSpacesDrawsThreeDotsAndNoGlyphs) {
    const Lyrics lyrics = Lyrics::make({LyricLine{0, QStringLiteral("    "), 0, {}}}, true, {});
    DrawnTexts texts;
    const QImage image = drawn(lyrics, 1, 0, &texts);
    EXPECT_TRUE(texts.texts().isEmpty());
    // The dots lie within the first 30 points; to the right of them the view stays empty.
    EXPECT_EQ(ImageChecks::count(
                  image, [](const QColor& c) { return c.alpha() > 0; }, QRect(30, 0, 400, 110)),
              0);
    // Three separate dots along the centre line.
    int runs = 0;
    bool inside = false;
    // Walks along the centre line and counts each step from clear to inked. The limit of 40 on
    // alpha keeps the soft edges of the dots from joining them or adding a run.
    for (int x = 0; x < 30; ++x) {
        const bool ink = ImageChecks::at(image, x, 55).alpha() > 40;
        runs += ink && !inside;
        inside = ink;
    }
    EXPECT_EQ(runs, 3);
}

TEST(LyricsView, TheLyricClockChoosesTheLine) {
    TestHost env;
    const LyricClock clock(env.defaults(), env.host().audioHardware());
    const Lyrics lyrics = fiveLines();
    const double frame = 1000;
    // The track is paused and anchored at the frame itself, so the clock has no elapsed time to
    // add and the position is exactly 19 s.
    NowPlaying track = TestTracks::song(false);
    track.position = 19;
    track.anchoredAt = FrameTime::toDateTime(frame);
    const auto viaClock = [&] {
        QImage image(430, 110, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        LyricsView::paint(painter, QRectF(0, 0, 430, 110), lyrics, track, kStyle, clock, frame);
        return image;
    };
    EXPECT_EQ(viaClock(), drawn(lyrics, 19));
    // An offset of one second shows every change a second later.
    Settings::lyricsOffset.write(env.defaults(), 1.0);
    EXPECT_EQ(viaClock(), drawn(lyrics, 18));
}

// The far row's blurred picture is kept from frame to frame; one kept for
// other text, another size or another scale must never be laid down instead.
// A dozen other rows drawn first push out whatever was kept, so the frame
// after them shows the row made anew.
TEST(LyricsView, AKeptBlurredRowIsTheOneItsTextSizeAndScaleWouldMake) {
    const auto named = [](const QString& prefix) {
        QList<LyricLine> lines;
        for (int i = 0; i < 5; ++i) lines.append(LyricLine{10.0 + 4 * i, prefix + QString::number(i), 0, {}});
        return Lyrics::make(lines, true, QStringLiteral("lrclib/get"));
    };
    struct Frame {
        Lyrics lyrics;
        double width;
        double dpr;
        double position;
    };
    // Taller than the card's, so the far row lies well inside the view.
    LyricsStyle tall = kStyle;
    // The centre moves to 100. The far row, two below it, then lies at 100 + 2 × 36 = 172, within
    // the strip from 150 to 190 that is checked at the end.
    tall.viewHeight = 200;
    const auto draw = [&tall](const Frame& f) {
        QImage image(QSize(int(f.width * f.dpr), int(tall.viewHeight * f.dpr)), QImage::Format_ARGB32_Premultiplied);
        // The image has dpr times as many pixels, and the ratio lets the painter go on working in
        // points. At 2x a picture kept from 1x would have too few pixels.
        image.setDevicePixelRatio(f.dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        LyricsView::paintAt(painter, QRectF(0, 0, f.width, tall.viewHeight), f.lyrics, tall, f.position, 0);
        return image;
    };
    // Each after the one before: the far row (line 3 while line 1 is sung)
    // changes only in what the case names.
    const QList<std::pair<const char*, Frame>> frames{
        {"first", {named("first line "), 430, 1, 14.5}},
        {"gliding: the same row moved", {named("first line "), 430, 1, 14.2}},
        {"other text", {named("other words "), 430, 1, 14.5}},
        {"narrower", {named("other words "), 300, 1, 14.5}},
        {"at 2x", {named("other words "), 300, 2, 14.5}},
    };
    for (const auto& [what, frame] : frames) {
        // This draw can meet the row kept from the case before, because that case ended by drawing
        // its own frame again. If text, size or scale were left out of the comparison, the wrong
        // picture would show up here.
        const QImage kept = draw(frame);
        for (int other = 0; other < 12; ++other)
            draw({named(QStringLiteral("pushed out %1 ").arg(other)), frame.width, frame.dpr, frame.position});
        // By now the twelve other texts have pushed the row out, so it is made from nothing and
        // serves as the measure for the first draw.
        const QImage fresh = draw(frame);
        EXPECT_TRUE(kept == fresh) << what;
        // Two frames that both lack the row would be equal too, so the strip around it must hold
        // some ink. Its bounds are scaled, as copy works in pixels.
        EXPECT_FALSE(
            ImageChecks::fullyTransparent(kept.copy(0, int(150 * frame.dpr), kept.width(), int(40 * frame.dpr))))
            << what << ": the far row is drawn";
    }
}

TEST(LyricsView, AFrameAtRestDrawsTheKeptPictureOfTheSameRows) {
    // The sung line at 14.5 s is line 1; a gap's is a line of spaces.
    const auto named = [](const QString& prefix, bool gap = false) {
        QList<LyricLine> lines;
        for (int i = 0; i < 5; ++i)
            lines.append(
                LyricLine{10.0 + 4 * i, gap && i == 1 ? QStringLiteral("   ") : prefix + QString::number(i), 0, {}});
        return Lyrics::make(lines, true, QStringLiteral("lrclib/get"));
    };
    struct Frame {
        Lyrics lyrics;
        double width;
        double dpr;
        double position;
    };
    // A recording is never served a kept picture: it is the frame drawn anew.
    const auto draw = [](const Frame& f, bool recorded) {
        QImage image(QSize(int(f.width * f.dpr), int(kStyle.viewHeight * f.dpr)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(f.dpr);
        image.fill(Qt::transparent);
        DrawnTexts texts;
        std::optional<DrawnTexts::Recording> recording;
        // The recording is opened before the painter and outlives it. Here it serves to force a
        // new drawing; the texts it collects are not looked at.
        if (recorded) recording.emplace(texts, &image);
        QPainter painter(&image);
        // The frame time is 0 in each draw, so the dots of a gap stand at the same point of their
        // wave and the pictures can be compared.
        LyricsView::paintAt(painter, QRectF(0, 0, f.width, kStyle.viewHeight), f.lyrics, kStyle, f.position, 0);
        return image;
    };
    // Each after the one before, differing only in what the case names.
    const QList<std::pair<const char*, Frame>> frames{
        {"at rest", {named("first line "), 430, 1, 14.5}},
        {"the same rows a frame later", {named("first line "), 430, 1, 14.6}},
        {"a word lit since", {named("first line "), 430, 1, 16.5}},
        {"gliding", {named("first line "), 430, 1, 14.05}},
        {"other text", {named("other words "), 430, 1, 14.5}},
        {"narrower", {named("other words "), 300, 1, 14.5}},
        {"at 2x", {named("other words "), 300, 2, 14.5}},
        {"an instrumental gap", {named("other words ", true), 300, 2, 14.5}},
    };
    for (const auto& [what, frame] : frames) {
        // Three draws of one frame: the first may wrongly meet the picture of the case before, the
        // second may be served the one just kept, and the recorded third is made anew. Both
        // earlier ones have to match it to the pixel.
        const QImage first = draw(frame, false);
        const QImage again = draw(frame, false);
        const QImage fresh = draw(frame, true);
        EXPECT_TRUE(first == fresh) << what;
        EXPECT_TRUE(again == fresh) << what;
    }
}
