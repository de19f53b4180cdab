/*
 * Checks what is derived from a power reading: a state word, a rounded percentage and a line on
 * the time remaining.
 */
#include "model/widgets/PowerReading.h"

#include <gtest/gtest.h>

TEST(PowerReading, StateWordLetsChargingWinOverPlugged) {
    const struct {
        double charge;
        bool charging, plugged;
        const char* word;
    } cases[] = {
        {0.5, true, true, "Charging"},         {1.0, true, true, "Charging"},
        {0.996, false, true, "Fully charged"}, {0.995, false, true, "Fully charged"},
        {0.994, false, true, "Plugged in"},    {0.12, false, false, "On battery"},
        {1.0, false, false, "On battery"},
    };
    for (const auto& c : cases)
        EXPECT_EQ((PowerReading{c.charge, c.charging, c.plugged, {}}.stateWord()), QString::fromUtf8(c.word))
            << c.charge << " " << c.charging << " " << c.plugged;
}

// The result is not clamped: 1.5 gives 150, and -0.005 is -0.5 percent, which rounds to -1.
TEST(PowerReading, PercentRoundsHalvesAwayFromZero) {
    const struct {
        double charge;
        int percent;
    } cases[] = {{0.125, 13}, {0.124, 12}, {0.8, 80}, {0, 0}, {-0.005, -1}, {1.5, 150}};
    for (const auto& c : cases)
        EXPECT_EQ((PowerReading{c.charge, false, false, std::nullopt}.percent()), c.percent) << c.charge;
}

// 95 minutes split into 1 hr and 35 min, while 60 and 120 drop the minutes part. Zero, negative
// and missing minutes give no text.
TEST(PowerReading, DetailNamesMinutesAndWholeHours) {
    const struct {
        std::optional<int> minutes;
        bool charging;
        std::optional<QString> detail;
    } cases[] = {
        {45, false, "45 min left"},  {40, true, "40 min to full"},      {60, false, "1 hr left"},
        {120, true, "2 hr to full"}, {95, true, "1 hr 35 min to full"}, {1, false, "1 min left"},
        {0, false, std::nullopt},    {-3, true, std::nullopt},          {std::nullopt, true, std::nullopt},
    };
    // A missing value prints as -99, a number no row uses.
    for (const auto& c : cases)
        EXPECT_EQ((PowerReading{0.5, c.charging, c.charging, c.minutes}.detail()), c.detail) << c.minutes.value_or(-99);
}
