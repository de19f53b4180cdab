#include "platform/desktop/RealClock.h"

#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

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
