/*
 * Runs work on real threads while the virtual clock stands still until they have all returned or
 * stalled. m_running carries this: starting or waking a thread raises it, stalling or finishing
 * lowers it, and settle() waits for it to reach zero, leaving out the caller's own thread. The
 * mutex guards the counts, the wake times and the shared flags, and is released before work, then
 * or a clock advance runs.
 */
#include "platform/sim/SimThreads.h"

#include <limits>
#include <memory>

namespace {
// The SimThreads whose thread this is, if any.
thread_local const SimThreads* t_owner = nullptr;
}  // namespace

SimThreads::SimThreads(SimClock& clock) : m_clock(clock) {}

SimThreads::~SimThreads() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    // Joined without the mutex, which the threads need in order to finish.
    for (auto& thread : m_threads) thread.join();
}

// Call with m_mutex held.
int SimThreads::othersRunning() const { return m_running - (t_owner == this ? 1 : 0); }

void SimThreads::settle(std::unique_lock<std::mutex>& lock) {
    m_changed.wait(lock, [this] { return othersRunning() == 0 || m_closing; });
}

int SimThreads::unfinishedCount() const {
    std::lock_guard lock(m_mutex);
    return m_unfinished;
}

// True when work returned by the deadline. Late work is not stopped: its thread stays counted as
// unfinished and still calls then when it ends.
bool SimThreads::runWithDeadline(std::function<void()> work, std::function<void()> then, std::size_t /*stackBytes*/,
                                 double seconds) {
    auto returned = std::make_shared<bool>(false);  // guarded by m_mutex
    {
        std::unique_lock lock(m_mutex);
        if (m_closing) {
            lock.unlock();
            then();
            return false;
        }
        // Counted before the thread exists, so settle() cannot see zero while it is still
        // starting.
        ++m_running;
        ++m_unfinished;
        m_threads.emplace_back([this, work = std::move(work), then = std::move(then), returned] {
            t_owner = this;
            work();
            {
                std::lock_guard lock(m_mutex);
                *returned = true;
            }
            then();
            {
                std::lock_guard lock(m_mutex);
                --m_running;
                --m_unfinished;
            }
            m_changed.notify_all();
        });
    }
    const double deadline = m_clock.monotonic() + (seconds > 0 ? seconds : 0);
    for (;;) {
        // With a 5 s deadline from time 0, a 2 s stall moves the clock to 2 and looks again; an 8
        // s stall moves it to 5 and gives false.
        double next = deadline;
        {
            std::unique_lock lock(m_mutex);
            settle(lock);
            if (*returned) return true;
            if (m_closing) return false;
            if (!m_wakeTimes.empty()) next = std::min(next, *m_wakeTimes.begin());
        }
        const double now = m_clock.monotonic();
        if (now >= deadline) return false;
        m_clock.advance(next - now);
    }
}

void SimThreads::stall(double seconds) {
    // Written this way round so that NaN returns too.
    if (!(seconds > 0)) return;
    const bool endless = seconds == std::numeric_limits<double>::infinity();
    if (t_owner != this) {
        if (!endless) m_clock.advance(seconds);
        return;
    }
    auto awake = std::make_shared<bool>(false);  // guarded by m_mutex
    const double wakeAt = m_clock.monotonic() + seconds;
    // The wake-up is scheduled before this thread counts as stalled, so that
    // no one can move the clock past it unseen.
    if (!endless) {
        m_clock.after(seconds, [this, awake, wakeAt] {
            std::unique_lock lock(m_mutex);
            if (*awake || m_closing) return;
            *awake = true;
            // Counted on the sleeper's behalf before it wakes; otherwise settle() would return at
            // once and time would move on without it.
            ++m_running;
            // Erases one entry only, as several threads may share a wake time.
            if (auto it = m_wakeTimes.find(wakeAt); it != m_wakeTimes.end()) m_wakeTimes.erase(it);
            m_changed.notify_all();
            settle(lock);
        });
    }
    std::unique_lock lock(m_mutex);
    if (m_closing) return;
    if (!endless) m_wakeTimes.insert(wakeAt);
    --m_running;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return *awake || m_closing; });
    if (!*awake) {  // released because the host goes away
        *awake = true;
        ++m_running;
        if (auto it = m_wakeTimes.find(wakeAt); it != m_wakeTimes.end()) m_wakeTimes.erase(it);
    }
}
