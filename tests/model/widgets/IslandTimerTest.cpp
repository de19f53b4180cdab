/*
 * Checks a countdown's label, its progress and whether it is done, all worked out for a time
 * passed in rather than read from a clock. A running countdown is measured against its end, a
 * paused one against its stored seconds left, which take precedence over the end.
 */
#include "model/widgets/IslandTimer.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 3, 1), QTime(8, 30), QTimeZone::utc());

// A running countdown with `left` seconds to go at kNow.
IslandTimer runningFor(double left, double total) {
    // The end is rounded to whole milliseconds, so 299.4 becomes 299400 ms after kNow; a negative
    // value puts the end in the past.
    return IslandTimer{kNow.addMSecs(qint64(std::llround(left * 1000))), total, std::nullopt, false};
}

}  // namespace

TEST(IslandTimer, LabelShowsWholeSecondsLeftRoundedUp) {
    const struct {
        double left;
        const char* label;
    } cases[] = {
        {0.2, "0:01"},   {0, "0:00"},     {-5, "0:00"},      {7, "0:07"},       {299, "4:59"},
        {299.4, "5:00"}, {3599, "59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"}, {86399, "23:59:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(runningFor(c.left, 600).label(kNow), c.label) << c.left;
    IslandTimer paused = runningFor(-100, 600);
    paused.paused = 65;
    EXPECT_EQ(paused.label(kNow), "1:05") << "a paused countdown shows what was left, whatever ends says";
    paused.paused = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(paused.label(kNow), "0:00") << "not a number counts as nothing left";
}

// A length that is zero, negative or not a number gives 0, even in the row whose end has already
// passed.
TEST(IslandTimer, ProgressIsTheShareGoneByClampedAndZeroWithoutALength) {
    const struct {
        double left;
        double total;
        double progress;
    } cases[] = {
        {300, 300, 0}, {150, 300, 0.5}, {0, 300, 1},
        {-10, 300, 1}, {400, 300, 0},   {10, 0, 0},
        {-10, 0, 0},   {10, -5, 0},     {10, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(runningFor(c.left, c.total).progress(kNow), c.progress) << c.left << " of " << c.total;
}

TEST(IslandTimer, APausedCountdownStandsStillAndIsNeverDone) {
    IslandTimer timer = runningFor(-1, 300);  // its end has passed
    EXPECT_TRUE(timer.isDone(kNow));
    timer.paused = 120;
    for (const int later : {0, 5, 3600}) {
        const QDateTime at = kNow.addSecs(later);
        EXPECT_FALSE(timer.isDone(at));
        EXPECT_EQ(timer.label(at), "2:00");
        // 120 of 300 s are left, so 180 / 300 = 0.6 is gone, whichever of the three times is
        // asked.
        EXPECT_DOUBLE_EQ(timer.progress(at), 0.6);
    }
}
