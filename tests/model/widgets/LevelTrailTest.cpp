/*
 * Checks the record of level changes that goes with the level card. A trail starts with one level,
 * gains a step when the level differs from the last, and on a later addition drops changes that
 * have ended, keeping the last of them as the starting point. The model begins a new trail when a
 * level appears and extends it while one is showing.
 */
#include "model/IslandModel.h"
#include "model/widgets/LevelTrail.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"

#include <gtest/gtest.h>

namespace {

LevelHUD volume(float value, bool muted = false) { return {LevelHUD::Kind::volume, value, muted, std::nullopt}; }

}  // namespace

TEST(LevelTrail, KeepsChangesUntilTheyAreLongPast) {
    LevelTrail trail(volume(0.5f), 10);
    trail.add(volume(0.5f), 10.5);
    EXPECT_EQ(trail.steps().size(), 1u) << "the same record is no change";
    trail.add(volume(0.6f), 11);
    trail.add(volume(0.7f), 11.1);
    EXPECT_EQ(trail.steps().size(), 3u);
    trail.add(volume(0.8f), 13.5);
    ASSERT_EQ(trail.steps().size(), 2u) << "the changes of 11 and 11.1 s have ended; the last is the start";
    EXPECT_EQ(trail.steps()[0].hud, volume(0.7f));
    EXPECT_EQ(trail.shown(), volume(0.8f));
}

TEST(LevelTrail, TheModelStartsAnewWhenALevelAppearsAndKeepsItWhenItGoes) {
    TestHost env;
    TestModel model{env};
    const double t = FrameTime::now(env.clock());
    model.setLevel(volume(0.5f));
    env.clock().advance(0.1);
    // The value stays at 0.5 and just the mute flag differs, which is enough for a second step.
    model.setLevel(volume(0.5f, true));
    ASSERT_EQ(model.levelTrail().steps().size(), 2u);
    EXPECT_DOUBLE_EQ(model.levelTrail().steps()[0].at, t);
    EXPECT_DOUBLE_EQ(model.levelTrail().steps()[1].at, t + 0.1);

    model.setLevel(std::nullopt);
    EXPECT_EQ(model.levelTrail().shown(), volume(0.5f, true)) << "kept while the card fades";
    // No level was set at this point, so the old trail is replaced rather than extended.
    model.setLevel(volume(0.2f));
    EXPECT_EQ(model.levelTrail().steps().size(), 1u) << "a card that appears starts where it is";
    EXPECT_EQ(model.content(false).as<IslandContent::Level>()->trail, model.levelTrail());
}
