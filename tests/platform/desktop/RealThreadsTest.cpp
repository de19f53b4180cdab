#include "platform/desktop/RealThreads.h"

#include <gtest/gtest.h>

#include <latch>

// Real threads, but no test waits for time to pass: each wait either ends as
// soon as the thread returns or has no deadline left.

TEST(RealThreads, WorkReturnedInTimeIsVisibleAndThenRunsAfterIt) {
    RealThreads threads;
    int written = 0;
    std::latch thenRan(1);
    EXPECT_TRUE(threads.runWithDeadline([&] { written = 42; }, [&] { thenRan.count_down(); }, 524'288, 600));
    EXPECT_EQ(written, 42);
    thenRan.wait();
}

TEST(RealThreads, APassedDeadlineLeavesTheThreadRunning) {
    RealThreads threads;
    std::latch release(1);
    std::latch thenRan(1);
    bool finished = false;
    EXPECT_FALSE(threads.runWithDeadline(
        [&] {
            release.wait();
            finished = true;
        },
        [&] { thenRan.count_down(); }, 524'288, 0));
    release.count_down();
    thenRan.wait();
    EXPECT_TRUE(finished);
}
