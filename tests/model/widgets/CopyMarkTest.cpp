/*
 * Checks the mark on a row that was just copied, as an amount per row that rises on a copy and
 * falls when the confirmation ends. The mark keeps time-stamped steps and works out the amount
 * from them for the time asked, so the tests pass plain seconds and wait for nothing. The last
 * test goes through the model, which takes the times from the host's clock.
 */
#include "model/IslandModel.h"
#include "model/widgets/CopyMark.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"

#include <gtest/gtest.h>

namespace {

const QUuid kA = QUuid::createUuid();
const QUuid kB = QUuid::createUuid();

}  // namespace

TEST(CopyMark, SpringsInOnACopyAndEasesOutAtTheEnd) {
    CopyMark mark;
    mark.set(kA, 10);
    // Both changes are recorded before the first sample, so the amounts from 10 to 10.8 must come
    // out right although a later step at 11.1 is already known.
    mark.set(std::nullopt, 11.1);
    struct Case {
        double t;
        double low, high;  // the mark's amount on row A lies in between
    };
    const Case cases[] = {
        {10, 0, 0},            // the moment of the copy: nothing yet
        {10.05, 0.1, 0.6},     // well on its way after a fifth of the response
        {10.2, 0.9, 1.1},      // near the end, a little past it perhaps
        {10.8, 1, 1},          // at rest
        {11.1, 1, 1},          // the confirmation ends here
        {11.15, 0.5, 0.95},    // an ease-out leaves fast and slows down
        {11.25, 0.0001, 0.2},  // nearly gone
        {11.3, 0, 0},          // gone after 0.2 s
    };
    for (const auto& c : cases) {
        const double shown = mark.amount(kA, c.t);
        EXPECT_GE(shown, c.low) << c.t;
        EXPECT_LE(shown, c.high) << c.t;
        EXPECT_EQ(mark.amount(kB, c.t), 0) << c.t;
    }
    // Samples every 0.01 s up to the point of rest; the margin of 0.001 keeps rounding from
    // counting as an overshoot.
    bool overshot = false;
    for (double t = 10; t < 10.8; t += 0.01) overshot = overshot || mark.amount(kA, t) > 1.001;
    EXPECT_TRUE(overshot) << "a damping of 0.7 overshoots a little";
}

TEST(CopyMark, ACopyOfAnotherRowMovesTheMarkWithoutAJump) {
    CopyMark mark;
    mark.set(kA, 10);
    const double before = mark.amount(kA, 10.1);
    mark.set(kB, 10.1);
    EXPECT_DOUBLE_EQ(mark.amount(kA, 10.1), before) << "row A leaves from where it was drawn";
    EXPECT_EQ(mark.amount(kB, 10.1), 0);
    EXPECT_LT(mark.amount(kA, 10.2), before);
    EXPECT_GT(mark.amount(kB, 10.2), 0);
    EXPECT_EQ(mark.amount(kA, 11), 0);
    EXPECT_EQ(mark.amount(kB, 11), 1);
    EXPECT_EQ(mark.copied(), kB);
}

TEST(CopyMark, SettlesAndForgetsOldChanges) {
    CopyMark mark;
    EXPECT_TRUE(mark.settled(0)) << "nothing ever moved";
    mark.set(kA, 10);
    EXPECT_FALSE(mark.settled(10.3));
    EXPECT_TRUE(mark.settled(10.8));
    mark.set(kA, 10.9);
    // The starting state and the copy at 10 make the two steps.
    EXPECT_EQ(mark.steps().size(), 2u) << "the same row again is no change";
    mark.set(std::nullopt, 11.1);
    EXPECT_FALSE(mark.settled(11.2));
    EXPECT_TRUE(mark.settled(11.3));
    mark.set(kB, 20);
    EXPECT_EQ(mark.steps().size(), 2u) << "only the change before the newest stays, as its start";
    EXPECT_EQ(mark.amount(kA, 20), 0);
    EXPECT_EQ(mark.amount(kB, 21), 1);
}

TEST(CopyMark, TheModelStampsEachChangeWithItsClock) {
    TestHost env;
    TestModel model{env};
    const double t = FrameTime::now(env.clock());
    model.setCopied(kA);
    env.clock().advance(0.5);
    model.setCopied(std::nullopt);
    // Step 0 is the state before the first copy, so the copy is step 1 and the clearing step 2.
    ASSERT_EQ(model.copyMark().steps().size(), 3u);
    EXPECT_DOUBLE_EQ(model.copyMark().steps()[1].at, t);
    EXPECT_DOUBLE_EQ(model.copyMark().steps()[2].at, t + 0.5);
    EXPECT_EQ(model.copied(), std::nullopt);
}
