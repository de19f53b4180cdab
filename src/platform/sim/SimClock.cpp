#include "platform/sim/SimClock.h"

#include <cmath>

namespace {
// Whether the task this thread runs came from inBackground(). Background tasks
// run on the caller's thread here, so the thread alone cannot tell.
thread_local bool t_inBackground = false;
}  // namespace

SimClock::SimClock(QDateTime start) : m_wallOrigin(std::move(start)) {}

QDateTime SimClock::now() const {
    std::lock_guard lock(m_mutex);
    return m_wallOrigin.addMSecs(qint64(std::llround(m_now * 1000.0)));
}

double SimClock::monotonic() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

TimerHandle SimClock::schedule(double seconds, double interval, std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    const double due = m_now + std::max(0.0, seconds);
    m_timers.emplace(std::make_pair(due, m_sequence++), Entry{std::move(task), cancelled, interval});
    return TimerHandle(cancelled);
}

TimerHandle SimClock::after(double seconds, std::function<void()> task) {
    return schedule(seconds, 0, std::move(task));
}

TimerHandle SimClock::every(double seconds, std::function<void()> task) {
    const double interval = std::max(seconds, 1e-3);
    return schedule(interval, interval, std::move(task));
}

void SimClock::onMain(std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    m_pending.push_back({std::move(task), false});
}

void SimClock::inBackground(std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    ++m_backgroundTasks;
    m_pending.push_back({std::move(task), true});
}

quint64 SimClock::backgroundTasks() const {
    std::lock_guard lock(m_mutex);
    return m_backgroundTasks;
}

bool SimClock::inBackgroundTask() const { return t_inBackground || Clock::inBackgroundTask(); }

void SimClock::runPending() {
    for (;;) {
        Pending pending;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty()) return;
            pending = std::move(m_pending.front());
            m_pending.pop_front();
        }
        // A background task that waits moves the clock, which runs main-thread
        // hops and timers inside it: each task says where it runs.
        const bool outer = t_inBackground;
        t_inBackground = pending.background;
        pending.task();
        t_inBackground = outer;
    }
}

void SimClock::advance(double seconds) {
    double target;
    {
        std::lock_guard lock(m_mutex);
        target = m_now + std::max(0.0, seconds);
    }
    runPending();
    for (;;) {
        Entry entry;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_timers.begin();
            if (it == m_timers.end() || it->first.first > target + 1e-9) break;
            m_now = std::max(m_now, it->first.first);
            entry = std::move(it->second);
            m_timers.erase(it);
            if (entry.cancelled->load()) continue;
            if (entry.interval > 0) m_timers.emplace(std::make_pair(m_now + entry.interval, m_sequence++), entry);
        }
        const bool outer = t_inBackground;
        t_inBackground = false;  // timers run on the main thread
        entry.task();
        t_inBackground = outer;
        runPending();
    }
    {
        std::lock_guard lock(m_mutex);
        // A task run on the way may itself have moved time further (a blocking
        // wait in virtual time); the clock never goes back.
        m_now = std::max(m_now, target);
    }
    runPending();
}

void SimClock::setWallClock(const QDateTime& time) {
    std::lock_guard lock(m_mutex);
    m_wallOrigin = time.addMSecs(-qint64(std::llround(m_now * 1000.0)));
}

int SimClock::scheduledCount() const {
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const auto& [key, entry] : m_timers)
        if (!entry.cancelled->load()) ++count;
    return count;
}

std::optional<double> SimClock::nextDue() const {
    std::lock_guard lock(m_mutex);
    for (const auto& [key, entry] : m_timers)
        if (!entry.cancelled->load()) return key.first;
    return std::nullopt;
}
