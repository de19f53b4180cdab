/*
 * Checks work that runs on threads of its own while its waiting is counted in virtual time.
 * runWithDeadline() returns true if the work ends by the deadline; otherwise it leaves the thread
 * behind, held in stall() until the clock reaches its wake-up or SimThreads is destroyed. The
 * second callback follows the work in either case, possibly long after the wait has ended.
 */
#include "platform/sim/SimThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>

namespace {
constexpr std::size_t kStack = 524'288;
}

TEST(SimThreads, WorkThatReturnsAtOnceIsInTimeAndFullyDoneWithoutTimePassing) {
    SimClock clock;
    SimThreads threads(clock);
    int written = 0;
    std::atomic<bool> thenRan{false};
    EXPECT_TRUE(threads.runWithDeadline([&] { written = 7; }, [&] { thenRan = true; }, kStack, 2));
    EXPECT_EQ(written, 7);
    EXPECT_TRUE(thenRan);  // the caller never races the thread's last steps
    EXPECT_EQ(threads.unfinishedCount(), 0);
    EXPECT_EQ(clock.monotonic(), 0.0);
}

TEST(SimThreads, AStallEndsTheWaitAtTheStallOrTheDeadlineWhicheverComesFirst) {
    struct Case {
        double stall, deadline;
        bool inTime;
        double waited;
    };
    // A stall equal to its deadline still counts as in time, and the clock moves by the smaller of
    // the two: a stall of 5 against a deadline of 2 waits 2.
    for (const Case& c : {Case{1.5, 2, true, 1.5}, Case{2, 2, true, 2}, Case{5, 2, false, 2}, Case{30, 60, true, 30},
                          Case{61, 60, false, 60}}) {
        SCOPED_TRACE(testing::Message() << "stall " << c.stall << " deadline " << c.deadline);
        SimClock clock;
        SimThreads threads(clock);
        std::atomic<bool> done{false};
        EXPECT_EQ(threads.runWithDeadline([&] { threads.stall(c.stall); }, [&] { done = true; }, kStack, c.deadline),
                  c.inTime);
        EXPECT_DOUBLE_EQ(clock.monotonic(), c.waited);
        EXPECT_EQ(bool(done), c.inTime);
        EXPECT_EQ(threads.unfinishedCount(), c.inTime ? 0 : 1);
    }
}

TEST(SimThreads, AThreadLeftBehindReturnsWhenTheClockReachesItsWakeUp) {
    SimClock clock;
    SimThreads threads(clock);
    std::atomic<int> steps{0};
    EXPECT_FALSE(threads.runWithDeadline(
        [&] {
            steps = 1;
            threads.stall(10);
            steps = 2;
        },
        [&] { steps = 3; }, kStack, 2));
    EXPECT_EQ(steps, 1);
    // The wait gave up at 2, so this reaches 9.9, just short of the wake-up at 10.
    clock.advance(7.9);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(threads.unfinishedCount(), 1);
    clock.advance(0.1);  // every step of the resumed thread is over when advance() returns
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(threads.unfinishedCount(), 0);
}

TEST(SimThreads, AWaitSkipsToTheNextWakeUpOfAnyThread) {
    SimClock clock;
    SimThreads threads(clock);
    std::atomic<bool> oldReturned{false};
    EXPECT_FALSE(threads.runWithDeadline([&] { threads.stall(5); }, [&] { oldReturned = true; }, kStack, 2));
    // A new wait passes the old thread's wake-up on its way to its own.
    EXPECT_TRUE(threads.runWithDeadline([&] { threads.stall(4); }, [] {}, kStack, 60));
    EXPECT_TRUE(oldReturned);
    // The first wait ends at 2 with its thread due at 5. The second stalls from 2 to 6, passing 5
    // on the way.
    EXPECT_DOUBLE_EQ(clock.monotonic(), 6.0);
}

TEST(SimThreads, GoingAwayReleasesThreadsStalledForever) {
    SimClock clock;
    // Outlives the scope below because the callback writes it while threads is being destroyed.
    std::atomic<bool> thenRan{false};
    {
        SimThreads threads(clock);
        EXPECT_FALSE(threads.runWithDeadline([&] { threads.stall(std::numeric_limits<double>::infinity()); },
                                             [&] { thenRan = true; }, kStack, 2));
        clock.advance(1e6);
        EXPECT_FALSE(thenRan);
    }
    EXPECT_TRUE(thenRan);
}

TEST(SimThreads, AStallOutsideTheThreadsHoldsUpItsCallerInVirtualTime) {
    SimClock clock;
    SimThreads threads(clock);
    int fired = 0;
    clock.after(3, [&] { ++fired; });
    // Called on the test's own thread, this moves the clock from 0 to 4 itself and so runs the
    // timer due at 3.
    threads.stall(4);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(clock.monotonic(), 4.0);
}

TEST(SimThreads, AWaitInsideATimerMovesTimeOnAndTheOuterAdvanceKeepsIt) {
    SimClock clock;
    SimThreads threads(clock);
    bool inTime = true;
    // The timer starts at 1 and its wait uses the full deadline of 2, ending at 3, past the outer
    // target of 1.5.
    clock.after(1, [&] { inTime = threads.runWithDeadline([&] { threads.stall(10); }, [] {}, kStack, 2); });
    clock.advance(1.5);
    EXPECT_FALSE(inTime);
    EXPECT_DOUBLE_EQ(clock.monotonic(), 3.0);  // not back to 1.5
}
