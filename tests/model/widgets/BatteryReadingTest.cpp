/*
 * Checks which symbol a battery reading picks from a device name and which level it reports as the
 * lowest. Both tests walk a table and build a fresh reading per row, so the rows share no state.
 */
#include "model/widgets/BatteryReading.h"

#include <gtest/gtest.h>

TEST(BatteryReading, SymbolTakesTheFirstMatchingRowOfTheNameLowerCased) {
    const struct {
        const char* name;
        // The order of the rules counts as well as the text: "Beats Solo Buds" gives the buds
        // symbol although "Beats Solo3" gives headphones.
        const char* symbol;
    } cases[] = {
        {"Sam's AirPods Max", "airpodsmax"},
        {"AirPods Pro", "airpodspro"},
        {"AIRPODS", "airpods.gen3"},
        {"Powerbeats Pro", "beats.powerbeatspro"},
        {"Beats Fit Pro", "beats.fitpro"},          // row 5 before row 8
        {"Beats Studio Buds", "beats.studiobuds"},  // row 6 before row 8
        {"Beats Solo Buds", "beats.studiobuds"},
        {"Beats Flex", "beats.earphones"},
        {"Beats Solo3", "beats.headphones"},
        {"Galaxy BUDS2", "earbuds"},
        {"Jabra Elite 75t", "earbuds"},
        {"Sony WF-1000XM4", "earbuds"},
        {"Soundcore Liberty 4", "earbuds"},
        {"Nothing Ear (2)", "earbuds"},
        {"Pixel Earbuds", "earbuds"},
        {"Headphones", "headphones"},
        {"", "headphones"},
    };
    for (const auto& c : cases)
        EXPECT_EQ((BatteryReading{c.name, {}, {}, {}}.symbol()), QString::fromUtf8(c.symbol)) << c.name;
}

// A missing bud leaves the other to decide. With 90, 85 and a case at 10 the answer is 85; with
// just the case known, at 47, there is none.
TEST(BatteryReading, LowestIsTheSmallerBudLevelAndIgnoresTheCase) {
    const struct {
        std::optional<int> left, right, caseLevel, lowest;
    } cases[] = {
        {40, std::nullopt, 10, 40},
        {std::nullopt, 30, 5, 30},
        {90, 85, 10, 85},
        {-5, 20, std::nullopt, -5},  // taken as reported, never clamped
        {std::nullopt, std::nullopt, 47, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ((BatteryReading{"Buds", c.left, c.right, c.caseLevel}.lowest()), c.lowest)
            << c.left.value_or(-1) << " " << c.right.value_or(-1);
}
