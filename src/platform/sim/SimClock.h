#pragma once

#include "platform/Clock.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>

// A virtual clock for tests and scripted runs. Nothing happens until the test
// calls advance() or runPending(): due timers then run in time order, each
// seeing now() equal to its due time. Main-thread hops and background tasks
// are queued and run by the same calls, on the calling thread, so every
// interleaving is deterministic.
class SimClock final : public Clock {
public:
    explicit SimClock(QDateTime start = QDateTime(QDate(2026, 1, 2), QTime(9, 0)));

    QDateTime now() const override;
    double monotonic() const override;
    TimerHandle after(double seconds, std::function<void()> task) override;
    TimerHandle every(double seconds, std::function<void()> task) override;
    void onMain(std::function<void()> task) override;
    void inBackground(std::function<void()> task) override;
    bool isVirtual() const override { return true; }
    // Inside a task queued with inBackground() (even on the test's thread), or
    // on a thread of its own.
    bool inBackgroundTask() const override;

    // Moves time forward, running every timer that falls due on the way.
    void advance(double seconds);
    // Runs queued hops and background tasks (and whatever they queue) at the current time.
    void runPending();
    // Moves the wall clock alone (the user changed the time); the monotonic clock stays.
    void setWallClock(const QDateTime& time);
    // Number of timers not yet run or cancelled.
    int scheduledCount() const;
    // When the earliest timer not cancelled falls due (monotonic seconds), if any.
    std::optional<double> nextDue() const;
    // How many tasks were ever handed to inBackground().
    quint64 backgroundTasks() const;

private:
    struct Entry {
        std::function<void()> task;
        std::shared_ptr<std::atomic<bool>> cancelled;
        double interval = 0;  // > 0 for repeating timers
    };
    TimerHandle schedule(double seconds, double interval, std::function<void()> task);

    mutable std::recursive_mutex m_mutex;
    QDateTime m_wallOrigin;
    double m_now = 0;
    quint64 m_sequence = 0;
    std::multimap<std::pair<double, quint64>, Entry> m_timers;
    struct Pending {
        std::function<void()> task;
        bool background = false;
    };
    std::deque<Pending> m_pending;
    quint64 m_backgroundTasks = 0;
};
