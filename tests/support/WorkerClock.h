#pragma once

#include "platform/sim/SimClock.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// A virtual clock whose background tasks run on a thread of their own, one
// after another, while time, timers and main-thread hops stay the SimClock's:
// how a benchmark tells the main thread's share of a piece of work from what
// it hands off. Hops a task queues run at the SimClock's next runPending().
class WorkerClock final : public Clock {
public:
    explicit WorkerClock(SimClock& clock) : m_clock(clock), m_worker([this] { work(); }) {}
    ~WorkerClock() override {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }

    QDateTime now() const override { return m_clock.now(); }
    double monotonic() const override { return m_clock.monotonic(); }
    TimerHandle after(double seconds, std::function<void()> task) override {
        return m_clock.after(seconds, std::move(task));
    }
    TimerHandle every(double seconds, std::function<void()> task) override {
        return m_clock.every(seconds, std::move(task));
    }
    void onMain(std::function<void()> task) override { m_clock.onMain(std::move(task)); }
    void inBackground(std::function<void()> task) override {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_all();
    }
    bool isVirtual() const override { return true; }
    bool inBackgroundTask() const override { return std::this_thread::get_id() == m_worker.get_id(); }

    // Blocks until every background task handed in so far has finished.
    void waitForBackground() {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
    }

private:
    void work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty()) return;
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_busy = true;
            lock.unlock();
            task();
            task = nullptr;  // what it held goes here, off the main thread
            lock.lock();
            m_busy = false;
            m_idle.notify_all();
        }
    }

    SimClock& m_clock;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;  // last: started once the rest is in place
};
