/*
 * Checks how scroll events become whole steps. Trackpad travel adds up until it reaches 28 points,
 * each full 28 calls the step function, and the rest is kept for the next event; a wheel notch
 * steps at once. The sign turns over on the way: a negative delta gives step 1, a positive one -1.
 */
#include "widgets/timer/ScrollStepper.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

using Phase = ScrollInput::Phase;

// The last field is true for trackpad travel, which is gathered, and false for the wheel notches
// below.
ScrollInput trackpad(double dy, Phase phase = Phase::changed, bool momentum = false) {
    return {phase, momentum, dy, true};
}

}  // namespace

// The rest keeps the delta's sign: -60 spends 56 on two steps and leaves -4. A gesture's start
// clears the old travel before adding its own, so -20 and then a beginning -28 leave 0, not -20.
TEST(ScrollStepper, GathersTravelIntoStepsOf28Points) {
    const struct {
        const char* what;
        QList<ScrollInput> scrolls;
        QList<int> steps;
        double kept;
    } cases[] = {
        {"27 points do nothing", {trackpad(-27)}, {}, -27},
        {"28 points step once", {trackpad(-28)}, {1}, 0},
        {"60 points step twice and keep 4", {trackpad(-60)}, {1, 1}, -4},
        {"travel gathers over events", {trackpad(-20), trackpad(-20)}, {1}, -12},
        {"a positive delta steps down", {trackpad(30)}, {-1}, 2},
        {"a new gesture starts from nothing", {trackpad(-27), trackpad(-27, Phase::began)}, {}, -27},
        {"a began event still counts its own travel", {trackpad(-20), trackpad(-28, Phase::began)}, {1}, 0},
        {"the glide after lifting adds nothing", {trackpad(-27), trackpad(-40, Phase::none, true)}, {}, -27},
        {"a zero delta is ignored, even one that begins", {trackpad(-27), trackpad(0, Phase::began)}, {}, -27},
        {"a wheel notch is one step at once", {ScrollInput{Phase::none, false, -1, false}}, {1}, 0},
        {"a wheel notch up steps down", {ScrollInput{Phase::none, false, 0.25, false}}, {-1}, 0},
    };
    for (const auto& c : cases) {
        QList<int> steps;
        ScrollStepper stepper([&steps](int d) { steps.append(d); });
        for (const auto& scroll : c.scrolls) stepper.scrolled(scroll);
        EXPECT_EQ(steps, c.steps) << c.what;
        EXPECT_DOUBLE_EQ(stepper.total(), c.kept) << c.what;
    }
}

TEST(ScrollStepper, ANewStepFunctionKeepsTheGatheredTravel) {
    QList<int> first, second;
    ScrollStepper stepper([&first](int d) { first.append(d); });
    stepper.scrolled(trackpad(-20));
    stepper.setStep([&second](int d) { second.append(d); });
    // -20 and -10 make -30: one step, which goes to the new function alone.
    stepper.scrolled(trackpad(-10));
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second, QList<int>{1});
    ScrollStepper empty;
    empty.scrolled(trackpad(-56));  // no step function yet: travel is spent all the same
    EXPECT_DOUBLE_EQ(empty.total(), 0);
}
