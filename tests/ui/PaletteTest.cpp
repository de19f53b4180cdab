/*
 * Pins three palette colours to their exact RGB values and checks the alpha withOpacity() gives.
 */
#include "ui/Palette.h"

#include <gtest/gtest.h>

TEST(Palette, ExactColours) {
    EXPECT_EQ(Palette::accent(), QColor(10, 132, 255));
    EXPECT_EQ(Palette::failure(), QColor(255, 69, 58));
    EXPECT_EQ(Palette::text(), QColor(245, 245, 247));
    EXPECT_NEAR(Palette::withOpacity(Palette::text(), 0.5).alphaF(), 0.5, 0.01);
}
