/*
 * Checks the pure layout calculation that turns a screen size, a snapshot of the player and a
 * style into rectangles and layer switches. Most tests start from the same playing() snapshot,
 * change a few fields and pass the ids of the first screen and of the display being drawn.
 * Expected values are fractions of the 1512 × 982 screen or offsets from the cover. One test
 * passes the computed squares to the click handler's hit test, which ties drawing and clicking
 * together.
 */
#include <gtest/gtest.h>

#include "lockscreen/backdrop/BackdropGeometry.h"
#include "lockscreen/backdrop/LockScreenLayout.h"

namespace {

using S = LockScreenStyle;
const QSizeF kScreen(1512, 982);

// A playing track with a cover, a palette and synced lyrics of two lines.
BackdropSnapshot playing() {
    // The fields not set here keep their defaults: the words are in, the cover is at its normal
    // size and there are no favourites.
    BackdropSnapshot s;
    s.hasTrack = true;
    s.hasArtwork = true;
    s.hasPalette = true;
    s.lyricsSynced = true;
    s.lyricLines = 2;
    return s;
}

}  // namespace

// On 1512 × 982: side 412.44 (549.92 enlarged), the cover centred at x 756
// (423.36 with the words out).
TEST(BackdropGeometry, TheCoverMovesAsideForTheWordsAndGrowsOnlyWhileTheyAreIn) {
    // The side comes from the height: 0.42 × 982 = 412.44, or 0.56 × 982 = 549.92 enlarged. With
    // the words out the centre goes to 0.28 × 1512 = 423.36 and enlarging is ignored. Karaoke
    // brings the words out by itself when the lyrics are synced, but with oneScreen just on the
    // first screen.
    const struct {
        const char* name;
        S style;
        LockScreenSpread spread;
        bool revealed;
        std::optional<quint32> revealedOn;
        bool enlarged;
        bool synced;
        std::optional<quint32> display;  // the first screen is 1
        bool isMain;
        bool wordsOut;
        double side;
        double x;
    } cases[] = {
        {"at rest",
         S::constellation,
         LockScreenSpread::everywhere,
         false,
         {},
         false,
         true,
         1u,
         true,
         false,
         412.44,
         756},
        {"enlarged",
         S::constellation,
         LockScreenSpread::everywhere,
         false,
         {},
         true,
         true,
         2u,
         false,
         false,
         549.92,
         756},
        {"revealed everywhere", S::type, LockScreenSpread::everywhere, true, 1u, false, true, 2u, false, true, 412.44,
         423.36},
        {"revealed on the other screen", S::type, LockScreenSpread::oneScreen, true, 2u, false, true, 1u, true, false,
         412.44, 756},
        {"revealed and enlarged: not enlarged", S::type, LockScreenSpread::oneScreen, true, 2u, true, true, 2u, false,
         true, 412.44, 423.36},
        {"karaoke: out on the first screen only",
         S::karaoke,
         LockScreenSpread::oneScreen,
         false,
         {},
         false,
         true,
         1u,
         true,
         true,
         412.44,
         423.36},
        {"karaoke on the second",
         S::karaoke,
         LockScreenSpread::oneScreen,
         false,
         {},
         true,
         true,
         2u,
         false,
         false,
         549.92,
         756},
        {"karaoke with plain lyrics waits for a reveal",
         S::karaoke,
         LockScreenSpread::everywhere,
         false,
         {},
         false,
         false,
         1u,
         true,
         false,
         412.44,
         756},
        {"no display: the first screen's",
         S::warp,
         LockScreenSpread::oneScreen,
         false,
         {},
         false,
         true,
         {},
         true,
         true,
         412.44,
         423.36},
    };
    for (const auto& c : cases) {
        BackdropSnapshot s = playing();
        s.spread = c.spread;
        s.coverRevealed = c.revealed;
        s.revealedDisplay = c.revealedOn;
        s.coverEnlarged = c.enlarged;
        s.lyricsSynced = c.synced;
        // The fourth argument is the first screen's id and the last the display being drawn.
        // Without a display the first screen's layout is used.
        const auto g = BackdropGeometry::compute(kScreen, s, c.style, 1u, c.display);
        EXPECT_EQ(g.isMain, c.isMain) << c.name;
        EXPECT_EQ(g.wordsOut, c.wordsOut) << c.name;
        EXPECT_NEAR(g.side, c.side, 1e-9) << c.name;
        EXPECT_NEAR(g.centre.x(), c.x, 1e-9) << c.name;
        // The cover moves sideways only, so its centre stays at half of 982.
        EXPECT_EQ(g.centre.y(), 491) << c.name;
        EXPECT_NEAR(g.cover.center().x(), c.x, 1e-9) << c.name;
        EXPECT_NEAR(g.cover.width(), c.side, 1e-9) << c.name;
    }
    // Display 3 cannot be the main one when there is no first screen to compare it with.
    EXPECT_FALSE(BackdropGeometry::compute(kScreen, playing(), S::type, std::nullopt, 3u).isMain) << "no screens";
}

// Each layer has its own conditions: the background needs artwork, the blobs a palette and a style
// that draws them, the words a track, at least one line and the words being out. The cover group
// follows the artwork alone.
TEST(BackdropGeometry, LayersFollowTheArtworkThePaletteTheStyleAndTheWords) {
    const struct {
        const char* name;
        S style;
        bool artwork;
        bool palette;
        bool revealed;
        int lines;
        bool background;
        bool blobs;
        bool words;
    } cases[] = {
        {"constellation, words in", S::constellation, true, true, false, 2, true, true, false},
        {"constellation, words out", S::constellation, true, true, true, 2, true, true, true},
        {"no artwork: blobs and words still", S::constellation, false, true, true, 2, false, true, true},
        {"no palette", S::type, true, false, false, 2, true, false, false},
        {"words out without a line", S::type, true, true, true, 0, true, true, false},
        {"poster draws no blobs", S::poster, true, true, false, 2, true, false, false},
        {"minimal", S::minimal, true, true, false, 2, true, false, false},
        {"lava", S::lava, true, true, false, 2, true, false, false},
        {"a scene", S::aurora, true, true, false, 2, true, false, false},
        {"karaoke, always out", S::karaoke, true, true, false, 2, true, true, true},
        {"vinyl", S::vinyl, true, true, false, 2, true, true, false},
    };
    for (const auto& c : cases) {
        BackdropSnapshot s = playing();
        s.hasArtwork = c.artwork;
        s.hasPalette = c.palette;
        s.coverRevealed = c.revealed;
        s.lyricLines = c.lines;
        const auto g = BackdropGeometry::compute(kScreen, s, c.style, 1u, 1u);
        EXPECT_EQ(g.background, c.background) << c.name;
        EXPECT_EQ(g.blobs, c.blobs) << c.name;
        EXPECT_EQ(g.words, c.words) << c.name;
        EXPECT_EQ(g.coverGroup, c.artwork) << c.name;
        // Without artwork the rectangles are empty, so nothing is placed for a cover that is not
        // drawn.
        if (!c.artwork) {
            EXPECT_TRUE(g.cover.isEmpty() && g.play.isEmpty() && g.star.isEmpty()) << c.name;
        }
    }
    // The words are asked for and lines exist, so the missing track is the one thing that holds
    // them back.
    BackdropSnapshot noTrack = playing();
    noTrack.hasTrack = false;
    noTrack.coverRevealed = true;
    EXPECT_FALSE(BackdropGeometry::compute(kScreen, noTrack, S::type, 1u, 1u).words) << "no track, no words";
}

// The holes are fractions of the screen: the lower one 0.24 of the width and 0.16 of the height,
// centred at 0.88 of the height; the upper one 0.30 and 0.22, centred at 0.14.
TEST(BackdropGeometry, OnlyTheMainScreenKeepsHolesForTheLoginWindow) {
    const auto main = BackdropGeometry::compute(kScreen, playing(), S::constellation, 1u, 1u);
    EXPECT_TRUE(main.holes);
    EXPECT_FALSE(BackdropGeometry::compute(kScreen, playing(), S::constellation, 1u, 2u).holes);
    // Lower 362.88 × 157.12 around (756, 864.16); upper 453.6 × 216.04 around (756, 137.48).
    EXPECT_NEAR(main.lowerHole.ellipse.width(), 362.88, 1e-9);
    EXPECT_NEAR(main.lowerHole.ellipse.height(), 157.12, 1e-9);
    EXPECT_NEAR(main.lowerHole.ellipse.center().y(), 864.16, 1e-9);
    EXPECT_EQ(main.lowerHole.blur, 24);
    EXPECT_NEAR(main.upperHole.ellipse.width(), 453.6, 1e-9);
    EXPECT_NEAR(main.upperHole.ellipse.center().y(), 137.48, 1e-9);
    EXPECT_EQ(main.upperHole.blur, 28);
    // A wide screen: the holes stop growing.
    const auto wide = BackdropGeometry::compute(QSizeF(3000, 1000), playing(), S::constellation, 1u, 1u);
    // 0.24 × 3000 would be 720 and 0.30 × 3000 would be 900, so both widths stop at their limits.
    EXPECT_EQ(wide.lowerHole.ellipse.width(), 380);
    EXPECT_EQ(wide.upperHole.ellipse.width(), 460);
}

// The squares drawn are the squares the click handler tests.
TEST(BackdropGeometry, ButtonsAndStarSitWhereClicksFindThem) {
    using Hit = LockScreenLayout::Hit;
    // Four styles, words in or out, and both cover sizes make sixteen layouts.
    for (const S style : {S::constellation, S::vinyl, S::bubble, S::poster})
        for (const bool revealed : {false, true})
            for (const bool enlarged : {false, true}) {
                BackdropSnapshot s = playing();
                s.coverRevealed = revealed;
                s.coverEnlarged = enlarged;
                s.canFavourite = true;
                const auto g = BackdropGeometry::compute(kScreen, s, style, 1u, 1u);
                // Takes wordsOut from the geometry but the enlarged wish as given. With the words
                // out the hit test must therefore ignore that wish by itself, as the geometry
                // does, or the squares would not match.
                const LockScreenLayout::Scene scene{kScreen, g.wordsOut, enlarged, style, true};
                const auto at = [&](const QRectF& r) { return LockScreenLayout::hitTest(scene, r.center(), false); };
                EXPECT_EQ(at(g.previous), Hit::previous);
                EXPECT_EQ(at(g.play), Hit::play);
                EXPECT_EQ(at(g.next), Hit::next);
                EXPECT_EQ(at(g.star), Hit::favourite);
                EXPECT_EQ(g.play.size(), QSizeF(46, 46));
                EXPECT_EQ(g.star.size(), QSizeF(38, 38));
                // 31 points inside the cover's top-left corner.
                EXPECT_NEAR(g.star.center().x(), g.cover.left() + 31, 1e-9);
                EXPECT_NEAR(g.star.center().y(), g.cover.top() + 31, 1e-9);
            }
    // Vinyl's record reaches lower: its buttons are held at 79 % of the height.
    EXPECT_NEAR(BackdropGeometry::compute(kScreen, playing(), S::vinyl, 1u, 1u).play.center().y(), 775.78, 1e-9);
    // Here the cover ends at 491 + 206.22 = 697.22 and the buttons are centred 40 points below
    // that, which is still above 79 % of the height.
    EXPECT_NEAR(BackdropGeometry::compute(kScreen, playing(), S::type, 1u, 1u).play.center().y(), 737.22, 1e-9);
    EXPECT_TRUE(BackdropGeometry::compute(kScreen, playing(), S::type, 1u, 1u).star.isEmpty()) << "no favourites";
}

TEST(BackdropGeometry, TitlesAndTheSungLineBelongToTheirStylesWhileTheWordsAreIn) {
    using A = BackdropGeometry::Anchor;
    const auto in = BackdropGeometry::compute(kScreen, playing(), S::poster, 1u, 1u);
    ASSERT_TRUE(in.posterTitle);
    EXPECT_NEAR(in.posterTitle->at.x(), 544.32, 1e-9);
    EXPECT_NEAR(in.posterTitle->at.y(), 491 + 0.18 * 412.44, 1e-9);
    EXPECT_NEAR(in.posterTitle->width, 907.2, 1e-9);
    // Each of these styles has one text of its own, so the other two stay unset.
    EXPECT_FALSE(in.minimalTitle || in.sungLine);

    const auto minimal = BackdropGeometry::compute(kScreen, playing(), S::minimal, 1u, 1u);
    ASSERT_TRUE(minimal.minimalTitle);
    EXPECT_NEAR(minimal.minimalTitle->at.y(), 795.22, 1e-9);
    EXPECT_EQ(minimal.minimalTitle->width, 756);

    const auto bubble = BackdropGeometry::compute(kScreen, playing(), S::bubble, 1u, 1u);
    ASSERT_TRUE(bubble.sungLine);
    EXPECT_NEAR(bubble.sungLine->at.y(), 787.22, 1e-9);
    EXPECT_NEAR(bubble.sungLine->width, 786.24, 1e-9);

    BackdropSnapshot out = playing();
    out.coverRevealed = true;
    EXPECT_EQ(BackdropGeometry::compute(kScreen, out, S::minimal, 1u, 1u).minimalTitle, std::optional<A>());
    EXPECT_EQ(BackdropGeometry::compute(kScreen, out, S::bubble, 1u, 1u).sungLine, std::optional<A>());
    BackdropSnapshot plain = playing();
    plain.lyricsSynced = false;
    // Plain lyrics have no timing, so there is no current line to show even with the words in.
    EXPECT_EQ(BackdropGeometry::compute(kScreen, plain, S::bubble, 1u, 1u).sungLine, std::optional<A>());
}

TEST(BackdropGeometry, TheWordsStartJustRightOfTheMovedCover) {
    // The start is measured from the moved cover even though the words are in: its right edge is
    // 423.36 + 206.22 = 629.58, and 110 points more give 739.58, as a fraction of the width.
    EXPECT_NEAR(BackdropGeometry::compute(kScreen, playing(), S::type, 1u, 1u).wordsFrom, 739.58 / 1512, 1e-12);
    // The cover's size comes from the height, so on a narrow screen it takes most of the width:
    // (140 + 206.22 + 110) / 500 is about 0.91, held at 0.8.
    EXPECT_EQ(BackdropGeometry::compute(QSizeF(500, 982), playing(), S::type, 1u, 1u).wordsFrom, 0.8);
    // A width of 0 allows no fraction, so a fixed start is returned instead of a division by zero.
    EXPECT_EQ(BackdropGeometry::compute(QSizeF(0, 982), playing(), S::type, 1u, 1u).wordsFrom, 0.03);
}
