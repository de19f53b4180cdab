/*
 * Checks that a number in a log line keeps its fixed decimals below 1e9 and takes a short exponent
 * form from there on, so 1e308 shows as six characters instead of more than three hundred digits.
 */
#include "base/LogText.h"

#include <gtest/gtest.h>

#include <limits>

TEST(LogText, NumbersFromOutsideStayShort) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int decimals;
        const char* shown;
    } cases[] = {
        {12.34, 1, "12.3"},
        {-0.04, 1, "-0.0"},
        {214, 0, "214"},
        {999'999'999, 1, "999999999.0"},
        {1e9, 1, "1e+09"},
        {1e308, 1, "1e+308"},
        {-1.7976931348623157e308, 0, "-1.8e+308"},
        {kInf, 1, "inf"},
        {-kInf, 1, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogText::number(c.value, c.decimals), c.shown) << c.shown;
}
