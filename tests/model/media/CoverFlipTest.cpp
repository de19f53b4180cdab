#include <gtest/gtest.h>
#include "base/SettingsKeys.h"

#include "model/media/CoverFlip.h"
#include "platform/UserDefaults.h"
#include "support/TestHost.h"

TEST(CoverFlip, AnAnnouncementYoungerThanFourSecondsGivesTheDirection) {
    TestHost env;
    CoverFlip flip(env.clock(), env.defaults());
    EXPECT_EQ(flip.direction(), 1);

    const struct {
        const char* name;
        std::optional<int> announced;
        double age;
        int direction;
    } cases[] = {
        {"no announcement", {}, 0, 1},
        {"back, 3.9 s ago", -1, 3.9, -1},
        {"back, 4 s ago", -1, 4.0, 1},
        {"forward, just now", 1, 0, 1},
    };
    for (const auto& c : cases) {
        if (c.announced) flip.expected = CoverFlip::Expectation{*c.announced, env.clock().now()};
        env.clock().advance(c.age);
        flip.begin(QUrl("https://covers.example/old.jpg"));
        EXPECT_EQ(flip.direction(), c.direction) << c.name;
        EXPECT_FALSE(flip.expected) << c.name;
        EXPECT_EQ(flip.outgoing(), QUrl("https://covers.example/old.jpg")) << c.name;
        EXPECT_EQ(flip.startedAt(), env.clock().now()) << c.name;
        env.clock().advance(1);
    }
}

TEST(CoverFlip, EachChangeIsClearedUnlessANewerOneRuns) {
    TestHost env;
    CoverFlip flip(env.clock(), env.defaults());
    flip.begin(std::nullopt);
    EXPECT_FALSE(flip.outgoing());
    env.clock().advance(0.54);
    EXPECT_TRUE(flip.startedAt());
    env.clock().advance(0.01);
    EXPECT_FALSE(flip.startedAt());

    // Two changes 0.2 s apart: the first clean-up leaves the second running.
    flip.begin(QUrl("a"));
    env.clock().advance(0.2);
    flip.begin(QUrl("b"));
    env.clock().advance(0.35);
    EXPECT_EQ(flip.outgoing(), QUrl("b"));
    env.clock().advance(0.2);
    EXPECT_FALSE(flip.startedAt());
    EXPECT_FALSE(flip.outgoing());

    // Released before its clean-up: nothing happens.
    auto shortLived = std::make_unique<CoverFlip>(env.clock(), env.defaults());
    shortLived->begin(QUrl("c"));
    shortLived.reset();
    env.clock().advance(1);
}

TEST(CoverFlip, TheStyleComesFromTheSettingsAndIsStoredOnEveryAssignment) {
    TestHost env;
    EXPECT_EQ(CoverFlip(env.clock(), env.defaults()).style(), CoverStyle::flip);
    env.defaults().set(Settings::coverStyle.text(), "slide");
    EXPECT_EQ(CoverFlip(env.clock(), env.defaults()).style(), CoverStyle::slide);
    env.defaults().set(Settings::coverStyle.text(), "spin");
    CoverFlip flip(env.clock(), env.defaults());
    EXPECT_EQ(flip.style(), CoverStyle::flip);
    EXPECT_EQ(env.defaults().stringValue(Settings::coverStyle.text()), "spin") << "kept until a style is assigned";
    flip.setStyle(CoverStyle::crossfade);
    EXPECT_EQ(env.defaults().stringValue(Settings::coverStyle.text()), "crossfade");
}

// A settings preview turns its covers in the style it is handed and leaves
// the user's choice as it was.
TEST(CoverFlip, APreviewsStyleIsNeverStored) {
    TestHost env;
    env.defaults().set(Settings::coverStyle.text(), "slide");
    CoverFlip flip(env.clock(), env.defaults(), CoverFlip::Role::preview);
    EXPECT_EQ(flip.style(), CoverStyle::slide) << "read like the island's";
    flip.setStyle(CoverStyle::crossfade);
    EXPECT_EQ(flip.style(), CoverStyle::crossfade);
    EXPECT_EQ(env.defaults().stringValue(Settings::coverStyle.text()), "slide");
}

// The turn is drawn from when it began: the wall clock moved in the middle
// of it moves that moment too, so the turn neither freezes (moved back) nor
// jumps to its end (moved forward), and it is still cleared on time.
TEST(CoverFlip, AMovedWallClockMovesTheChangesStartAlong) {
    for (const qint64 step : {qint64(-3600), qint64(3600), qint64(-24) * 3600 * 365 * 20}) {
        TestHost env;
        CoverFlip flip(env.clock(), env.defaults());
        flip.begin(QUrl("a"));
        env.clock().advance(0.2);
        env.clock().setWallClock(env.clock().now().addSecs(step));
        ASSERT_TRUE(flip.startedAt()) << step;
        EXPECT_NEAR(double(flip.startedAt()->msecsTo(env.clock().now())), 200, 1) << step;
        env.clock().advance(0.35);
        EXPECT_FALSE(flip.startedAt()) << step << ": cleared 0.55 s after it began";
    }
}
