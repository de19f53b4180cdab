#include "platform/desktop/RealClock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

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

// A task's timer, made on the main thread once the task is queued there. A
// cancel takes the timer away, so a cancelled task (a time-out that was not
// needed, a period that ended) wakes the main thread no more.
struct Scheduled {
    std::atomic<bool> cancelled{false};
    QPointer<QTimer> timer;  // main thread only
};

void stopTimer(const std::weak_ptr<Scheduled>& weak) {
    const auto scheduled = weak.lock();
    if (!scheduled || !scheduled->timer) return;
    scheduled->timer->stop();
    scheduled->timer->deleteLater();
    scheduled->timer = nullptr;
}

TimerHandle handleOf(const std::shared_ptr<Scheduled>& scheduled) {
    return TimerHandle(std::shared_ptr<std::atomic<bool>>(scheduled, &scheduled->cancelled),
                       [weak = std::weak_ptr<Scheduled>(scheduled)] {
                           auto* app = QCoreApplication::instance();
                           if (!app) return;
                           if (QThread::currentThread() == app->thread()) return stopTimer(weak);
                           QMetaObject::invokeMethod(
                               app, [weak] { stopTimer(weak); }, Qt::QueuedConnection);
                       });
}

// Precise: coarse timers may fire a few percent late, out of order with a
// nearby shorter one.
void startTimer(const std::shared_ptr<Scheduled>& scheduled, int ms, bool once, std::function<void()> task) {
    if (scheduled->cancelled.load()) return;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(once);
    timer->setInterval(ms);
    scheduled->timer = timer;
    QObject::connect(timer, &QTimer::timeout, timer,
                     // The timer keeps its task's state: a task whose handles
                     // were all dropped still runs.
                     [once, scheduled, task = std::move(task)] {
                         if (scheduled->cancelled.load()) return stopTimer(scheduled);
                         if (once) stopTimer(scheduled);
                         task();
                     });
    timer->start();
}
}  // namespace

TimerHandle RealClock::after(double seconds, std::function<void()> task) {
    auto scheduled = std::make_shared<Scheduled>();
    const int ms = toMilliseconds(seconds);
    onMain([ms, scheduled, task = std::move(task)]() mutable { startTimer(scheduled, ms, true, std::move(task)); });
    return handleOf(scheduled);
}

TimerHandle RealClock::every(double seconds, std::function<void()> task) {
    auto scheduled = std::make_shared<Scheduled>();
    const int ms = std::max(1, toMilliseconds(seconds));
    onMain([ms, scheduled, task = std::move(task)]() mutable { startTimer(scheduled, ms, false, std::move(task)); });
    return handleOf(scheduled);
}

void RealClock::onMain(std::function<void()> task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

void RealClock::inBackground(std::function<void()> task) { m_background.start(std::move(task)); }
