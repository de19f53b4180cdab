#pragma once

#include "platform/Threads.h"
#include "platform/sim/SimClock.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Real threads on virtual time. A thread runs until it returns or stalls; a
// stalled thread resumes when the virtual clock reaches its wake-up time. A
// caller waiting with a deadline first lets every running thread reach one of
// those two points, then moves the clock to the next wake-up or to its
// deadline, whichever comes first, and looks again. Whoever moves the clock
// (a waiting caller or a test) lets each resumed thread run to its next
// return or stall before time moves on, so the outcome does not depend on how
// the system schedules the threads.
//
// The stack size asked for is not applied here. The clock must outlive this object. Waits are made from outside these
// threads (the test's thread, or a task the clock runs on it).
class SimThreads final : public Threads {
public:
    explicit SimThreads(SimClock& clock);
    // Releases every stalled thread and joins them all.
    ~SimThreads() override;
    SimThreads(const SimThreads&) = delete;
    SimThreads& operator=(const SimThreads&) = delete;

    bool runWithDeadline(std::function<void()> work, std::function<void()> then, std::size_t stackBytes,
                         double seconds) override;
    // On one of these threads: stalls it in virtual time. On any other thread
    // the caller itself is held up, so the clock moves on by `seconds` (an
    // infinite stall returns at once there: nobody else would move the clock).
    void stall(double seconds) override;

    // Threads started and not yet returned, stalled ones included.
    int unfinishedCount() const;

private:
    // Blocks until every thread (but the caller, when it is one of them) has
    // returned or stalled. `lock` holds m_mutex.
    void settle(std::unique_lock<std::mutex>& lock);
    int othersRunning() const;

    SimClock& m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_running = 0;                  // started, neither returned nor stalled
    int m_unfinished = 0;               // started, not yet returned
    std::multiset<double> m_wakeTimes;  // monotonic times at which stalled threads resume
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};
