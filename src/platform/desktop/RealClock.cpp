#include "platform/desktop/RealClock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimerEvent>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

RealClock::RealClock() {
    m_elapsed.start();
    m_background.setMaxThreadCount(kBackgroundThreads);
}

QDateTime RealClock::now() const { return QDateTime::currentDateTime().addMSecs(m_wallOffsetMs.load()); }

void RealClock::setWallClock(const QDateTime& time) {
    m_wallOffsetMs.store(QDateTime::currentDateTime().msecsTo(time));
}

double RealClock::monotonic() const { return double(m_elapsed.nsecsElapsed()) / 1e9; }

namespace {
int toMilliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return seconds > 2e6 ? 2'000'000'000 : int(seconds * 1000.0 + 0.5);
}

bool onMainThread() {
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The main thread's timers, all on one object and told apart by their ids. A
// timer of its own object per task (an animation asks for one every frame)
// had to be made, connected and, once fired, deleted later: the deferred
// delete woke the main loop a second time for every timer that fired.
class MainTimers final : public QObject {
public:
    using Task = std::shared_ptr<const std::function<void()>>;

    // The one set, made on the main thread at first use; it goes with the
    // application, and its timers with it (none without one).
    static MainTimers* instance() {
        static QPointer<MainTimers> timers;
        if (!timers && QCoreApplication::instance()) timers = new MainTimers(QCoreApplication::instance());
        return timers;
    }

    // Precise: coarse timers may fire a few percent late, out of order with
    // a nearby shorter one. 0 when the loop could not take the timer.
    int start(int ms, Task task) {
        const int id = startTimer(ms, Qt::PreciseTimer);
        if (id != 0) m_tasks.emplace(id, std::move(task));
        return id;
    }
    void stop(int id) {
        if (m_tasks.erase(id) > 0) killTimer(id);
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        const auto found = m_tasks.find(event->timerId());
        if (found == m_tasks.end()) return killTimer(event->timerId());
        // Held here: the task may stop its own timer, or others, as it runs.
        const Task task = found->second;
        (*task)();
    }

private:
    using QObject::QObject;
    std::unordered_map<int, Task> m_tasks;
};

// A task's timer, started on the main thread (at once when asked there,
// otherwise once the task is queued there). A cancel takes the timer away,
// so a cancelled task (a time-out that was not needed, a period that ended)
// wakes the main thread no more.
struct Scheduled {
    std::atomic<bool> cancelled{false};
    int timer = 0;  // main thread only; 0: none running
};

void stopTimer(const std::weak_ptr<Scheduled>& weak) {
    const auto scheduled = weak.lock();
    if (!scheduled || scheduled->timer == 0) return;
    if (auto* timers = MainTimers::instance()) timers->stop(std::exchange(scheduled->timer, 0));
}

TimerHandle handleOf(const std::shared_ptr<Scheduled>& scheduled) {
    return TimerHandle(std::shared_ptr<std::atomic<bool>>(scheduled, &scheduled->cancelled),
                       [weak = std::weak_ptr<Scheduled>(scheduled)] {
                           auto* app = QCoreApplication::instance();
                           if (!app) return;
                           if (onMainThread()) return stopTimer(weak);
                           QMetaObject::invokeMethod(
                               app, [weak] { stopTimer(weak); }, Qt::QueuedConnection);
                       });
}

void startTask(const std::shared_ptr<Scheduled>& scheduled, int ms, bool once, std::function<void()> task) {
    auto* timers = MainTimers::instance();
    if (scheduled->cancelled.load() || !timers) return;
    // The task keeps its state while its timer runs: a task whose handles
    // were all dropped still runs.
    scheduled->timer =
        timers->start(ms, std::make_shared<const std::function<void()>>([once, scheduled, task = std::move(task)] {
                          if (scheduled->cancelled.load()) return stopTimer(scheduled);
                          if (once) stopTimer(scheduled);
                          task();
                      }));
}

// Started right here on the main thread, with no queued call (a wake-up of
// its own); from any other thread, once queued there.
void schedule(Clock& clock, const std::shared_ptr<Scheduled>& scheduled, int ms, bool once,
              std::function<void()> task) {
    if (onMainThread()) return startTask(scheduled, ms, once, std::move(task));
    clock.onMain(
        [ms, once, scheduled, task = std::move(task)]() mutable { startTask(scheduled, ms, once, std::move(task)); });
}
}  // namespace

TimerHandle RealClock::after(double seconds, std::function<void()> task) {
    auto scheduled = std::make_shared<Scheduled>();
    schedule(*this, scheduled, toMilliseconds(seconds), true, std::move(task));
    return handleOf(scheduled);
}

TimerHandle RealClock::every(double seconds, std::function<void()> task) {
    auto scheduled = std::make_shared<Scheduled>();
    schedule(*this, scheduled, std::max(1, toMilliseconds(seconds)), false, std::move(task));
    return handleOf(scheduled);
}

void RealClock::onMain(std::function<void()> task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

void RealClock::inBackground(std::function<void()> task) { m_background.start(std::move(task)); }
