/*
 * Checks how a notch is read from a screen's top inset and the two areas beside it, and which
 * screen is picked as having one. A positive inset alone decides that there is a notch; the areas
 * only affect its width. The screens come from a helper, and the second test hands them to the
 * host's screen list.
 */
#include "model/NotchGeometry.h"
#include "platform/screens/Screens.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

ScreenInfo screen(quint32 id, double width, double top, std::optional<double> leftArea,
                  std::optional<double> rightArea) {
    ScreenInfo s;
    s.displayID = id;
    s.frame = QRectF(0, 0, width, 900);
    s.safeAreaTop = top;
    // The areas lie along the edge at y = 900, one from each side. For width 1512, inset 32 and a
    // right area of 652, the right rectangle starts at x 860 and y 868.
    if (leftArea) s.auxiliaryTopLeft = QRectF(0, 900 - top, *leftArea, top);
    if (rightArea) s.auxiliaryTopRight = QRectF(width - *rightArea, 900 - top, *rightArea, top);
    return s;
}

}  // namespace

TEST(NotchGeometry, ReadsEachKindOfScreen) {
    TestHost env;
    // With both areas the width is what they leave free: 1512 - 660 - 652 = 200. If either is
    // missing it is 185, and without a positive inset it is 150 with no height, whatever areas are
    // reported.
    const struct {
        const char* what;
        ScreenInfo screen;
        NotchGeometry expected;
    } cases[] = {
        {"no inset", screen(1, 1920, 0, std::nullopt, std::nullopt), {150, 0, false}},
        {"no inset, areas reported anyway", screen(1, 1920, 0, 800.0, 800.0), {150, 0, false}},
        {"negative inset", screen(1, 1920, -4, std::nullopt, std::nullopt), {150, 0, false}},
        {"notch without areas", screen(1, 1512, 38, std::nullopt, std::nullopt), {185, 38, true}},
        {"notch with only the left area", screen(1, 1512, 32, 660.0, std::nullopt), {185, 32, true}},
        {"notch with only the right area", screen(1, 1512, 32, std::nullopt, 660.0), {185, 32, true}},
        {"notch between both areas", screen(1, 1512, 32, 660.0, 652.0), {200, 32, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(NotchGeometry::of(c.screen), c.expected) << c.what;
}

TEST(NotchGeometry, WithNotchIsTheFirstScreenWithAnInset) {
    TestHost env;
    EXPECT_FALSE(NotchGeometry::withNotch(env.host().screens().all())) << "no screens";

    env.host().screens().setScreens({screen(1, 1920, 0, std::nullopt, std::nullopt)});
    EXPECT_FALSE(NotchGeometry::withNotch(env.host().screens().all())) << "a screen without an inset is skipped";

    // Screens 2 and 3 both have an inset. The earlier one wins, though only the later has areas.
    env.host().screens().setScreens({screen(1, 1920, 0, std::nullopt, std::nullopt),
                                     screen(2, 1512, 32, std::nullopt, std::nullopt),
                                     screen(3, 1728, 38, 800.0, 800.0)});
    ASSERT_TRUE(NotchGeometry::withNotch(env.host().screens().all()));
    EXPECT_EQ(NotchGeometry::withNotch(env.host().screens().all())->displayID, 2u) << "even without auxiliary areas";
}
