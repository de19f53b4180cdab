#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// A scheduled task that can be cancelled. Copies share the same task; dropping
// every copy does not cancel it (like a detached task), cancel() does.
class TimerHandle {
public:
    // What a clock may do when a task is cancelled, besides marking it: take
    // its timer away, so a cancelled task wakes nothing at its time.
    using OnCancel = std::function<void()>;

    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<std::atomic<bool>> cancelled, OnCancel onCancel = {})
        : m_cancelled(std::move(cancelled)),
          m_onCancel(onCancel ? std::make_shared<OnCancel>(std::move(onCancel)) : nullptr) {}

    void cancel() {
        if (!m_cancelled || m_cancelled->exchange(true)) return;
        if (m_onCancel) (*m_onCancel)();
    }
    bool isValid() const { return m_cancelled != nullptr; }
    bool isCancelled() const { return !m_cancelled || m_cancelled->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::shared_ptr<OnCancel> m_onCancel;
};

// Time and scheduling for every controller. The program uses real time and
// Qt's event loop; tests use a virtual clock that they advance instantly.
// Timer callbacks and main-thread hops always run on the main thread.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time (moves with the user's clock).
    virtual QDateTime now() const = 0;
    // Seconds on a monotonic clock that never goes back; the origin is arbitrary.
    virtual double monotonic() const = 0;

    // Runs `task` once on the main thread after `seconds`.
    virtual TimerHandle after(double seconds, std::function<void()> task) = 0;
    // Runs `task` on the main thread every `seconds` until cancelled.
    virtual TimerHandle every(double seconds, std::function<void()> task) = 0;
    // Queues `task` on the main thread; callable from any thread.
    virtual void onMain(std::function<void()> task) = 0;
    // Runs `task` on a utility-priority background queue.
    virtual void inBackground(std::function<void()> task) = 0;

    // Whether the caller runs in a background task rather than on the main
    // thread: how simulated services prove that blocking calls stay off it.
    virtual bool inBackgroundTask() const {
        const auto* app = QCoreApplication::instance();
        return app && QThread::currentThread() != app->thread();
    }

    // True for a clock whose time moves only when a test or script moves it:
    // such time measures no real delay (a hang, a stall).
    virtual bool isVirtual() const { return false; }
};
