/*
 * Checks how a scroll delta, its precise flag and its inverted flag turn into a signed whole
 * number of volume steps.
 */
#include <gtest/gtest.h>

#include "media/views/MusicVolume.h"

TEST(MusicVolume, ScrollsBecomeWholeStepsThatFollowTheFingers) {
    // Precise deltas count a quarter each and wheel deltas three, so 0.1 on a wheel is 0.3 and
    // rounds to 0. Inversion flips the sign.
    const struct {
        double deltaY;
        bool precise;
        bool inverted;
        int steps;
    } cases[] = {
        {1.9, true, false, 0},                            // 0.475: too small on its own
        {2.0, true, false, 1},                            // 0.5: halves away from zero
        {-2.0, true, false, -1}, {-1, false, false, -3},  // one wheel step
        {-1, false, true, 3},                             // natural scrolling
        {0.1, false, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MusicVolume::steps({c.deltaY, c.precise, c.inverted}), c.steps)
            << c.deltaY << (c.precise ? " precise" : " wheel") << (c.inverted ? " inverted" : "");
}
