/*
 * Checks reading and setting the brightness of one chosen display through simulated screens and a
 * simulated brightness framework. The built-in display is chosen wherever it stands in the list,
 * otherwise the first external one. The functions are loaded on first use, and the outcome, good
 * or bad, is kept for the life of the host. Failures come back as an empty value or false and
 * leave the stored levels alone.
 */
#include "platform/screens/Screens.h"
#include "platform/screens/SystemBrightness.h"
#include "platform/sim/screens/SimDisplayBrightness.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr quint32 kBuiltIn = 1;
constexpr quint32 kExternal = 2;

SimDisplayBrightness& brightness(TestHost& env) { return env.host().displayBrightness(); }

ScreenInfo display(quint32 id, bool builtIn) {
    ScreenInfo info;
    info.displayID = id;
    info.name = builtIn ? "Built-in Retina Display" : "Studio Display";
    info.frame = QRectF(0, 0, 1512, 982);
    info.isBuiltIn = builtIn;
    return info;
}

// A laptop with an external display listed first; both know their brightness.
void laptopWithExternal(TestHost& env) {
    // The external one comes first so that simply taking the first screen would fail the tests.
    env.host().screens().setScreens({display(kExternal, false), display(kBuiltIn, true)});
    brightness(env).setLevel(kBuiltIn, 0.5f);
    brightness(env).setLevel(kExternal, 0.7f);
}

}  // namespace

TEST(SystemBrightness, ReadsAndSetsTheBuiltInDisplayEvenWhenItIsNotFirst) {
    TestHost env;
    laptopWithExternal(env);
    // No host is passed in, so a TestHost must be alive before any of these calls; they reach its
    // simulated displays.
    EXPECT_EQ(SystemBrightness::builtInDisplay(), kBuiltIn);
    EXPECT_EQ(SystemBrightness::level(), 0.5f);
    EXPECT_TRUE(SystemBrightness::setLevel(0.75f));
    EXPECT_EQ(brightness(env).level(kBuiltIn), 0.75f);
    EXPECT_EQ(brightness(env).level(kExternal), 0.7f);
}

TEST(SystemBrightness, SetLevelClampsToTheRange) {
    struct Case {
        float asked;
        float stored;
    };
    // 1.4 is stored as 1 and -0.2 as 0, and both still answer true. A new host for each row keeps
    // one row's level from passing for the next one's.
    for (const Case c : {Case{1.4f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f}, Case{1.0f, 1.0f}}) {
        TestHost env;
        laptopWithExternal(env);
        EXPECT_TRUE(SystemBrightness::setLevel(c.asked)) << c.asked;
        EXPECT_EQ(brightness(env).level(kBuiltIn), c.stored) << c.asked;
    }
    TestHost env;
    laptopWithExternal(env);
    // NaN compares false with both ends of the range, so clamping alone can't catch it; it is
    // refused and 0.5 stays.
    EXPECT_FALSE(SystemBrightness::setLevel(std::nanf("")));
    EXPECT_EQ(brightness(env).level(kBuiltIn), 0.5f);
}

TEST(SystemBrightness, ADesktopWithOnlyAnExternalDisplayUsesIt) {
    TestHost env;
    env.host().screens().setScreens({display(kExternal, false), display(3, false)});
    brightness(env).setLevel(kExternal, 0.4f);
    EXPECT_EQ(SystemBrightness::builtInDisplay(), kExternal);
    EXPECT_EQ(SystemBrightness::level(), 0.4f);
    EXPECT_TRUE(SystemBrightness::setLevel(0.6f));
    EXPECT_EQ(brightness(env).level(kExternal), 0.6f);

    // A display whose brightness cannot be read or written.
    brightness(env).setReadable(kExternal, false);
    brightness(env).setWritable(kExternal, false);
    EXPECT_EQ(SystemBrightness::level(), std::nullopt);
    EXPECT_FALSE(SystemBrightness::setLevel(0.2f));
    // The simulator's own level can still be read here, which shows that the refused 0.2 was not
    // stored.
    EXPECT_EQ(brightness(env).level(kExternal), 0.6f);
}

TEST(SystemBrightness, WithoutADisplayBothOperationsFail) {
    TestHost env;
    // A level is known for id 1 but no screen is listed: the choice goes by the screens, not by
    // known levels.
    brightness(env).setLevel(kBuiltIn, 0.5f);
    EXPECT_EQ(SystemBrightness::builtInDisplay(), std::nullopt);
    EXPECT_EQ(SystemBrightness::level(), std::nullopt);
    EXPECT_FALSE(SystemBrightness::setLevel(0.8f));
    EXPECT_EQ(brightness(env).level(kBuiltIn), 0.5f);
}

TEST(SystemBrightness, AMissingFrameworkFailsEveryTimeWithoutAnotherLoad) {
    struct Case {
        bool framework, get, set;
    };
    // Any one of the three missing makes the whole unusable: without the reading function setting
    // fails as well, and the other way round.
    for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        TestHost env;
        laptopWithExternal(env);
        brightness(env).setInstalled(c.framework, c.get, c.set);
        for (int call = 0; call < 3; ++call) {
            EXPECT_EQ(SystemBrightness::api(), std::nullopt);
            EXPECT_EQ(SystemBrightness::level(), std::nullopt);
            EXPECT_FALSE(SystemBrightness::setLevel(0.9f));
        }
        // Installing the framework later does not help: a failed load is not tried again.
        brightness(env).setInstalled(true);
        EXPECT_EQ(SystemBrightness::level(), std::nullopt);
        EXPECT_FALSE(SystemBrightness::setLevel(0.9f));
        // Eleven calls were made by now and the first alone tried to load.
        EXPECT_EQ(brightness(env).loadAttempts(), 1);
        EXPECT_EQ(brightness(env).level(kBuiltIn), 0.5f);
    }
}

TEST(SystemBrightness, TheFrameworkIsLoadedOnceAndKept) {
    TestHost env;
    laptopWithExternal(env);
    EXPECT_EQ(brightness(env).loadAttempts(), 0) << "nothing is loaded before the first use";
    EXPECT_EQ(SystemBrightness::level(), 0.5f);
    EXPECT_TRUE(SystemBrightness::setLevel(0.6f));
    EXPECT_EQ(SystemBrightness::level(), 0.6f);
    // Once loaded, the functions stay even if the framework's file goes away.
    brightness(env).setInstalled(false);
    EXPECT_EQ(SystemBrightness::level(), 0.6f);
    EXPECT_EQ(brightness(env).loadAttempts(), 1);
}
