#include "platform/desktop/RealClock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// Background tasks that wait (a slow download, a player that does not answer)
// must not keep the next task from running, however few the cores.
TEST(RealClock, ATaskRunsWhileMoreTasksWaitThanThereAreCores) {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool ran = false;
    RealClock clock;  // last, so it goes first, waiting for its tasks while what they use is still here
    const int waiting = std::max(2, QThread::idealThreadCount()) + 1;
    ASSERT_LT(waiting, RealClock::kBackgroundThreads);
    for (int i = 0; i < waiting; ++i)
        clock.inBackground([&] {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return released; });
        });
    clock.inBackground([&] {
        const std::lock_guard lock(mutex);
        ran = true;
        changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return ran; }))
            << "stuck behind the waiting tasks";
        released = true;
    }
    changed.notify_all();
}

namespace {
// Timers the main thread's loop would wake for, over every object the clock
// may hang them on.
int timersOnTheMainLoop() {
    auto* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    int count = int(dispatcher->registeredTimers(QCoreApplication::instance()).size());
    for (QObject* child : QCoreApplication::instance()->findChildren<QObject*>())
        count += int(dispatcher->registeredTimers(child).size());
    return count;
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

// A cancelled task must not wake the program at its time: its timer goes
// with the cancel, whichever thread cancels, and a task whose handles were
// all dropped still runs.
TEST(RealClock, ACancelledTaskLeavesNoTimerBehind) {
    RealClock clock;
    settle();
    const int before = timersOnTheMainLoop();
    TimerHandle once = clock.after(60, [] { ADD_FAILURE() << "a cancelled task ran"; });
    TimerHandle repeating = clock.every(60, [] { ADD_FAILURE() << "a cancelled task ran"; });
    TimerHandle fromElsewhere = clock.after(60, [] { ADD_FAILURE() << "a cancelled task ran"; });
    settle();
    EXPECT_EQ(timersOnTheMainLoop(), before + 3);

    once.cancel();
    repeating.cancel();
    std::thread([&] { fromElsewhere.cancel(); }).join();
    settle();
    settle();
    EXPECT_EQ(timersOnTheMainLoop(), before);
    EXPECT_TRUE(once.isCancelled() && repeating.isCancelled() && fromElsewhere.isCancelled());

    bool ran = false;
    clock.after(0, [&] { ran = true; });  // the handle dropped at once
    for (int i = 0; i < 100 && !ran; ++i) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        settle();
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(timersOnTheMainLoop(), before);
}

// An animation asks for a timer at every frame, from the main thread: it is
// started right there, with no queued call to wake the loop once more, and a
// task may stop its own timer and another's as it runs.
TEST(RealClock, ATimerAskedOnTheMainThreadStartsAtOnceAndATaskMayStopTimersAsItRuns) {
    RealClock clock;
    settle();
    const int before = timersOnTheMainLoop();
    TimerHandle later = clock.after(60, [] { ADD_FAILURE() << "a cancelled task ran"; });
    EXPECT_EQ(timersOnTheMainLoop(), before + 1) << "started with no hop";

    int ticks = 0;
    TimerHandle repeating;
    repeating = clock.every(0.001, [&] {
        if (++ticks < 3) return;
        repeating.cancel();
        later.cancel();
    });
    // Each turn waits for the next event: the repeating timer is one.
    for (int i = 0; i < 200 && ticks < 3; ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(timersOnTheMainLoop(), before);
}
