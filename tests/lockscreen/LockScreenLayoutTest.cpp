/*
 * Checks the lock screen's layout rules as plain calculations, without drawing anything. One test
 * asks for the button centres of a given screen size, the other whether the words are out on a
 * given display. Both store the style in the test host's defaults and let the layout read it from
 * there, so a stored text that is no known style is covered as well.
 */
#include <gtest/gtest.h>
#include "base/SettingsKeys.h"

#include "lockscreen/LockScreenLayout.h"
#include "model/IslandModel.h"
#include "platform/Screens.h"
#include "platform/UserDefaults.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestScreens.h"

namespace {

// The expected values are rounded decimals of products such as 0.79 × 982, which doubles don't
// hold exactly, hence the small tolerance on each axis.
void expectNear(QPointF actual, QPointF expected, const char* what) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

ScreenInfo screen(quint32 id) { return TestScreens::plain(id, QString("Display %1").arg(id)); }

}  // namespace

TEST(LockScreenLayout, ButtonsSitUnderTheCoverAndNeverBelow79PercentOfTheScreen) {
    TestHost env;
    const QSizeF size(1512, 982);
    // The style is read again on each call, so a value stored between two calls takes effect in
    // the next one.
    const auto buttonCentres = [&](QSizeF size, bool revealed, bool enlarged) {
        return LockScreenLayout::buttonCentres(size, revealed, enlarged, LockScreenStyles::current(env.defaults()));
    };
    // With the cover 0.42 × 982 = 412.44 high and centred at 491, its lower edge is at 697.22 and
    // the buttons sit 40 below it, at 737.22. Previous and next are 86 to either side of play.
    auto centres = buttonCentres(size, false, false);
    expectNear(centres.previous, {670, 737.22}, "previous");
    expectNear(centres.play, {756, 737.22}, "play");
    expectNear(centres.next, {842, 737.22}, "next");

    // Words out: under the cover at 28 % of the width; enlarged: held by the 79 % limit.
    expectNear(buttonCentres(size, true, false).play, {423.36, 737.22}, "revealed");
    // The limit is 0.79 × 982 = 775.78.
    expectNear(buttonCentres(size, false, true).play, {756, 775.78}, "enlarged");

    env.defaults().set(Settings::lockScreenStyle.text(), "vinyl");
    expectNear(buttonCentres(size, false, false).play, {756, 775.78}, "vinyl");
    env.defaults().set(Settings::lockScreenStyle.text(), "vinyl-2");  // unknown: the constellation style
    expectNear(buttonCentres(size, false, false).play, {756, 737.22}, "unknown style");
}

TEST(LockScreenLayout, WordsAreOutWhereTheCoverWasRevealedOrWhereTheStyleAlwaysShowsThem) {
    TestHost env;
    // The order matters: with one screen only, a style that always shows its words puts them on
    // the first screen of this list.
    env.host().screens().setScreens({screen(1), screen(2)});
    TestModel model(env, IslandModel::Role::preview);
    const auto wordsOut = [&](std::optional<quint32> display) {
        return LockScreenLayout::wordsOut(model, env.defaults(), env.host().screens().all(), display);
    };
    // The two lyrics differ only in the flag that marks them as synced, which decides whether
    // karaoke and warp show words without a reveal.
    const Lyrics synced = Lyrics::make({LyricLine{0, "la", 1, {}}}, true, "test");
    const Lyrics plain = Lyrics::make({LyricLine{0, "la", 1, {}}}, false, "test");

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
    // Model and defaults are shared by all rows, so each row sets all five inputs, empty ones
    // included; otherwise it would inherit a value from the row before. In the warp row the second
    // display is still noted as revealed, but nothing is revealed, so the words stay on the first.
    for (const auto& c : cases) {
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
    // The last row left karaoke behind. Constellation makes the answer depend on the reveal alone.
    env.defaults().set(Settings::lockScreenStyle.text(), "constellation");
    model.setCoverRevealed(true);
    model.setRevealedDisplay(std::nullopt);
    EXPECT_TRUE(wordsOut(std::nullopt));
    EXPECT_FALSE(wordsOut(1u));
}
