/*
 * Runs work on a detached thread while the caller waits for it up to a deadline, and puts a
 * calling thread to sleep. A late thread is not stopped: it finishes its work and then runs the
 * follow-up, after the caller has moved on.
 */
#include "platform/desktop/RealThreads.h"

#include <pthread.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <semaphore>
#include <thread>

namespace {

struct Start {
    std::function<void()> task;
};

void* runStart(void* argument) {
    std::unique_ptr<Start> start(static_cast<Start*>(argument));
    start->task();
    return nullptr;
}

// Starts a detached thread with the given stack size; false when the system refuses.
bool startDetached(std::function<void()> task, std::size_t stackBytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackBytes > 0) pthread_attr_setstacksize(&attributes, stackBytes);
    auto start = std::make_unique<Start>(Start{std::move(task)});
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, runStart, start.get());
    pthread_attr_destroy(&attributes);
    if (error != 0) return false;
    start.release();  // the thread owns it now
    return true;
}

// Deadlines beyond any a caller gives are capped; the cap only keeps the
// duration arithmetic from overflowing.
std::chrono::milliseconds waitFor(double seconds) {
    // Written as a negation so that NaN, like zero and negatives, gives no wait.
    if (!(seconds > 0)) return std::chrono::milliseconds(0);
    // Rounds to the nearest millisecond: 0.0016 s is 1.6 ms, so 2.
    return std::chrono::milliseconds(std::llround(std::min(seconds, 1.0e9) * 1000.0));
}

}  // namespace

bool RealThreads::runWithDeadline(std::function<void()> work, std::function<void()> then, std::size_t stackBytes,
                                  double seconds) {
    // Shared with the thread, which may still release it after this call has timed out and
    // returned.
    auto returned = std::make_shared<std::counting_semaphore<>>(0);
    auto afterwards = std::make_shared<std::function<void()>>(std::move(then));
    const bool started = startDetached(
        [work = std::move(work), afterwards, returned] {
            work();
            // Released before the follow-up, whose running time therefore doesn't count against
            // the deadline.
            returned->release();
            (*afterwards)();
        },
        stackBytes);
    // No thread, so `work` is not run, but the follow-up still is, on the caller's thread.
    if (!started) {
        (*afterwards)();
        return false;
    }
    return returned->try_acquire_for(waitFor(seconds));
}

void RealThreads::stall(double seconds) {
    // Handled apart because waitFor() would cap infinity at 1e9 seconds.
    if (seconds == std::numeric_limits<double>::infinity()) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    if (seconds > 0) std::this_thread::sleep_for(waitFor(seconds));
}
