/*
 * Checks the geometry and decisions behind the lock screen's layout: where buttons sit, on which
 * display the words are out, and what a click hits. The tests call LockScreenLayout's functions
 * directly and draw nothing; style and spread come from the defaults, lyrics and reveal from the
 * model. Tables of cases share one set-up, so a case must set whatever it depends on.
 */
#include <gtest/gtest.h>
#include "base/SettingsKeys.h"

#include "lockscreen/backdrop/LockScreenLayout.h"
#include "model/IslandModel.h"
#include "platform/UserDefaults.h"
#include "platform/screens/Screens.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestScreens.h"

namespace {

// Positions are products of fractions such as 0.79 × 982, which doubles don't hold exactly, hence
// the small tolerance.
void expectNear(QPointF actual, QPointF expected, const char* what) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

ScreenInfo screen(quint32 id) { return TestScreens::plain(id, QString("Display %1").arg(id)); }

}  // namespace

TEST(LockScreenLayout, ButtonsSitUnderTheCoverAndNeverBelow79PercentOfTheScreen) {
    TestHost env;
    const QSizeF size(1512, 982);
    // The style is read from the defaults at each call, so the changes of style further down take
    // effect without a new lambda.
    const auto buttonCentres = [&](QSizeF size, bool revealed, bool enlarged) {
        return LockScreenLayout::buttonCentres(size, revealed, enlarged, LockScreenStyles::current(env.defaults()));
    };
    auto centres = buttonCentres(size, false, false);
    // The cover is 0.42 × 982 = 412.44 high around y = 491, so it ends at 697.22, and the buttons'
    // centres lie 40 below. Previous and next are 86 to either side of the middle, 756.
    expectNear(centres.previous, {670, 737.22}, "previous");
    expectNear(centres.play, {756, 737.22}, "play");
    expectNear(centres.next, {842, 737.22}, "next");

    // Words out: under the cover at 28 % of the width; enlarged: held by the 79 % limit.
    expectNear(buttonCentres(size, true, false).play, {423.36, 737.22}, "revealed");
    // Enlarged, the cover ends at 491 + 549.92 / 2 = 765.96; 40 below would be 805.96, past 0.79 ×
    // 982 = 775.78, so the limit takes over.
    expectNear(buttonCentres(size, false, true).play, {756, 775.78}, "enlarged");

    env.defaults().set(Settings::lockScreenStyle.text(), "vinyl");
    expectNear(buttonCentres(size, false, false).play, {756, 775.78}, "vinyl");
    env.defaults().set(Settings::lockScreenStyle.text(), "vinyl-2");  // unknown: the constellation style
    expectNear(buttonCentres(size, false, false).play, {756, 737.22}, "unknown style");
}

TEST(LockScreenLayout, WordsAreOutWhereTheCoverWasRevealedOrWhereTheStyleAlwaysShowsThem) {
    TestHost env;
    env.host().screens().setScreens({screen(1), screen(2)});
    TestModel model(env, IslandModel::Role::preview);
    const auto wordsOut = [&](std::optional<quint32> display) {
        return LockScreenLayout::wordsOut(model, env.defaults(), env.host().screens().all(), display);
    };
    // The two lyrics differ only in the flag for being synced, so a different answer can't come
    // from their text.
    const Lyrics synced = Lyrics::make({LyricLine{0, "la", 1, {}}}, true, "test");
    const Lyrics plain = Lyrics::make({LyricLine{0, "la", 1, {}}}, false, "test");

    // The last two columns are the answers for displays 1 and 2. "onescreen" is not "oneScreen"
    // and so counts as everywhere. In the warp case display 2 is left over from a reveal that is
    // no longer on, and the first screen is used instead.
    const struct {
        const char* name;
        const char* style;
        const char* spread;
        std::optional<Lyrics> lyrics;
        bool revealed;
        std::optional<quint32> revealedOn;
        bool first;
        bool second;
    } cases[] = {
        {"nothing revealed", "constellation", "everywhere", synced, false, {}, false, false},
        {"revealed, everywhere", "constellation", "everywhere", {}, true, 2u, true, true},
        {"revealed on the second, one screen", "type", "oneScreen", {}, true, 2u, false, true},
        {"spread compared exactly", "type", "onescreen", {}, true, 2u, true, true},
        {"karaoke with synced lyrics, everywhere", "karaoke", "everywhere", synced, false, {}, true, true},
        {"warp with synced lyrics, one screen: the first", "warp", "oneScreen", synced, false, 2u, true, false},
        {"karaoke without synced lyrics follows the reveal", "karaoke", "oneScreen", plain, true, 2u, false, true},
    };
    for (const auto& c : cases) {
        // All five inputs are set in every round, even to empty, because the model and defaults
        // are shared and would carry over the last case's values.
        env.defaults().set(Settings::lockScreenStyle.text(), c.style);
        env.defaults().set(Settings::lockScreenSpread.text(), c.spread);
        model.setLyrics(c.lyrics);
        model.setCoverRevealed(c.revealed);
        model.setRevealedDisplay(c.revealedOn);
        EXPECT_EQ(wordsOut(1u), c.first) << c.name;
        EXPECT_EQ(wordsOut(2u), c.second) << c.name;
    }

    // Two absent displays count as the same one.
    env.defaults().set(Settings::lockScreenSpread.text(), "oneScreen");
    env.defaults().set(Settings::lockScreenStyle.text(), "constellation");
    model.setCoverRevealed(true);
    model.setRevealedDisplay(std::nullopt);
    EXPECT_TRUE(wordsOut(std::nullopt));
    // With one absent and one present there is no match, so the reveal doesn't reach display 1.
    EXPECT_FALSE(wordsOut(1u));
}

// On a 1512 × 982 display: the cover 412.44 square around (756, 491) (words
// in) or (423.36, 491) (words out), 549.92 when enlarged; the buttons at y
// 737.22 (775.78 enlarged or with vinyl), the star's square 561.78…599.78 ×
// 296.78…334.78.
TEST(LockScreenLayout, HitTestTakesTheStarThenTheButtonsThenTheCover) {
    using Hit = LockScreenLayout::Hit;
    using S = LockScreenStyle;
    const QSizeF size(1512, 982);
    // Next's square reaches 23 from (842, 737.22), to 865 and 760.22: (864.9, 760.1) hits although
    // a circle of that radius would miss it, and 865.3 is outside. With the words out the cover
    // spans x 217.14 to 629.58, so its old middle at 756 hits nothing. Enlarged, play begins at y
    // 752.78, which leaves 740 to the cover.
    const struct {
        const char* name;
        QPointF local;
        bool right;
        bool wordsOut;
        bool enlarged;
        S style;
        bool canFavourite;
        Hit hit;
    } cases[] = {
        {"star", {570, 305}, false, false, false, S::constellation, true, Hit::favourite},
        {"no star without favourites: the cover", {570, 305}, false, false, false, S::constellation, false, Hit::cover},
        {"a right click on the star is a cover click",
         {570, 305},
         true,
         false,
         false,
         S::constellation,
         true,
         Hit::cover},
        {"previous", {670, 737}, false, false, false, S::constellation, false, Hit::previous},
        {"play", {756, 737}, false, false, false, S::constellation, false, Hit::play},
        {"next", {842, 737}, false, false, false, S::constellation, false, Hit::next},
        {"next, its square's last point", {864.9, 760.1}, false, false, false, S::constellation, false, Hit::next},
        {"right of next's square", {865.3, 737}, false, false, false, S::constellation, false, Hit::none},
        {"a right click skips the buttons", {756, 737}, true, false, false, S::constellation, false, Hit::none},
        {"cover", {756, 491}, false, false, false, S::constellation, false, Hit::cover},
        {"far away", {100, 900}, false, false, false, S::constellation, false, Hit::none},
        {"words out: the cover moved left", {756, 491}, true, true, false, S::constellation, false, Hit::none},
        {"words out: cover", {423, 491}, true, true, false, S::constellation, false, Hit::cover},
        {"words out: play under it", {423.36, 737.22}, false, true, false, S::constellation, false, Hit::play},
        {"enlarged: the cover reaches lower", {756, 740}, false, false, true, S::constellation, false, Hit::cover},
        {"enlarged: play went down", {756, 776}, false, false, true, S::constellation, false, Hit::play},
        {"enlarged with words out: not enlarged",
         {423.36, 737.22},
         false,
         true,
         true,
         S::constellation,
         false,
         Hit::play},
        {"vinyl: play lower", {756, 776}, false, false, false, S::vinyl, false, Hit::play},
        {"vinyl: not where the others have it", {756, 737}, false, false, false, S::vinyl, false, Hit::none},
    };
    for (const auto& c : cases) {
        const LockScreenLayout::Scene scene{size, c.wordsOut, c.enlarged, c.style, c.canFavourite};
        EXPECT_EQ(LockScreenLayout::hitTest(scene, c.local, c.right), c.hit) << c.name;
    }
}

TEST(LockScreenLayout, AnUnnumberedFirstScreenHasNoNumberToMatch) {
    TestHost env;
    ScreenInfo first = screen(1);
    // The screen still carries the id 1, but the flag says not to use it, so it must not match a
    // display numbered 1.
    first.isNumbered = false;
    env.host().screens().setScreens({first, screen(2)});
    TestModel model(env, IslandModel::Role::preview);
    model.setLyrics(Lyrics::make({LyricLine{0, "la", 1, {}}}, true, "test"));
    env.defaults().set(Settings::lockScreenStyle.text(), "karaoke");
    env.defaults().set(Settings::lockScreenSpread.text(), "oneScreen");
    const auto screens = env.host().screens().all();
    EXPECT_FALSE(LockScreenLayout::wordsOut(model, env.defaults(), screens, 1u));
    // Karaoke on one screen goes to the first screen, which counts as absent here, so an absent
    // display matches it.
    EXPECT_TRUE(LockScreenLayout::wordsOut(model, env.defaults(), screens, std::nullopt));
}
