/*
 * Exercises a virtual clock that runs callbacks inside advance() or runPending(), in order of due
 * time. The callbacks record into locals captured by reference, so the expectations after such a
 * call see finished work. Later tests cover work queued by other work, a wall clock set apart from
 * the monotonic one, and background tasks that wait.
 */
#include "platform/sim/SimClock.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SimClock, RunsDueTimersInTimeOrderAtTheirOwnTime) {
    SimClock clock;
    const QDateTime start = clock.now();
    std::vector<std::pair<int, double>> ran;
    clock.after(2, [&] { ran.push_back({2, clock.monotonic()}); });
    clock.after(1, [&] { ran.push_back({1, clock.monotonic()}); });
    clock.after(1, [&] { ran.push_back({3, clock.monotonic()}); });  // same time: in order of scheduling
    clock.advance(1.5);
    EXPECT_EQ(ran, (std::vector<std::pair<int, double>>{{1, 1.0}, {3, 1.0}}));
    // The first advance ended at 1.5, short of the timer due at 2; this one ends at 2.5, yet the
    // timer reads 2.0.
    clock.advance(1);
    EXPECT_EQ(ran.back(), (std::pair<int, double>{2, 2.0}));
    EXPECT_EQ(clock.now(), start.addMSecs(2500));
}

TEST(SimClock, CancelledAndRepeatingTimers) {
    SimClock clock;
    int once = 0, ticks = 0;
    TimerHandle cancelled = clock.after(1, [&] { ++once; });
    TimerHandle repeating;
    // Captured by reference because the handle is assigned only once every() returns. The runs
    // fall at 0.6, 1.2 and 1.8; without the cancel, ten seconds would hold 16.
    repeating = clock.every(0.6, [&] {
        if (++ticks == 3) repeating.cancel();
    });
    cancelled.cancel();
    clock.advance(10);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(clock.scheduledCount(), 0);
}

TEST(SimClock, HopsAndTimersScheduledByTimersRun) {
    SimClock clock;
    std::vector<int> order;
    clock.after(1, [&] {
        order.push_back(1);
        clock.onMain([&] { order.push_back(2); });
        clock.after(0.5, [&] { order.push_back(3); });
    });
    // The inner timer is set at 1 and due at exactly 1.5, so the end of an advance is inclusive.
    clock.advance(1.5);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SimClock, WallClockMovesAloneWhenSet) {
    SimClock clock;
    clock.advance(5);
    const QDateTime moved(QDate(2030, 5, 1), QTime(12, 0));
    clock.setWallClock(moved);
    EXPECT_EQ(clock.now(), moved);
    EXPECT_EQ(clock.monotonic(), 5.0);
}

TEST(SimClock, TellsBackgroundTasksFromTheMainThread) {
    SimClock clock;
    QList<std::pair<QString, bool>> seen;
    const auto note = [&](const char* what) { seen.append({what, clock.inBackgroundTask()}); };
    clock.inBackground([&] {
        note("background");
        // A waiting task moves the clock: what falls due meanwhile runs on the main thread.
        clock.onMain([&] { note("hop"); });
        clock.after(1, [&] { note("timer"); });
        // Runs main, queued before this task began, then the hop, then the timer, before the task
        // resumes.
        clock.advance(2);
        note("background again");
    });
    // Queued already, so it runs while the background task waits.
    clock.onMain([&] { note("main"); });
    note("test");
    clock.runPending();
    const QList<std::pair<QString, bool>> expected{{"test", false}, {"background", true}, {"main", false},
                                                   {"hop", false},  {"timer", false},     {"background again", true}};
    EXPECT_EQ(seen, expected);
}
