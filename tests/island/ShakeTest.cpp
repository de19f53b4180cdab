/*
 * Pins the shake to a period of 0.5: 0.125 and 0.625 give 7, 0.375 gives -7, 3.125 repeats 0.125.
 */
#include "island/Shake.h"

#include <utility>

#include <gtest/gtest.h>

TEST(Shake, SwingsTwiceAndRestsAtWholeValues) {
    const std::pair<double, double> rows[] = {{0, 0},     {1, 0},      {2, 0},     {0.5, 0},    {0.25, 0},
                                              {0.125, 7}, {0.375, -7}, {0.625, 7}, {0.875, -7}, {3.125, 7}};
    for (const auto& [value, offset] : rows) EXPECT_NEAR(Shake{value}.offset(), offset, 1e-9) << value;
}
