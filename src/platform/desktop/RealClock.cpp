#include "platform/desktop/RealClock.h"

#include <QCoreApplication>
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
}  // namespace

TimerHandle RealClock::after(double seconds, std::function<void()> task) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    const int ms = toMilliseconds(seconds);
    onMain([ms, cancelled, task = std::move(task)]() mutable {
        // Precise: coarse timers may fire a few percent late, out of order with
        // a nearby shorter one.
        QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(), [cancelled, task = std::move(task)] {
            if (!cancelled->load()) task();
        });
    });
    return TimerHandle(cancelled);
}

TimerHandle RealClock::every(double seconds, std::function<void()> task) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    const int ms = std::max(1, toMilliseconds(seconds));
    onMain([ms, cancelled, task = std::move(task)]() mutable {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(ms);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, cancelled, task = std::move(task)] {
            if (cancelled->load()) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            task();
        });
        timer->start();
    });
    return TimerHandle(cancelled);
}

void RealClock::onMain(std::function<void()> task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

void RealClock::inBackground(std::function<void()> task) { m_background.start(std::move(task)); }
