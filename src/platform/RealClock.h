#pragma once

#include "platform/Clock.h"

#include <QElapsedTimer>

#include <atomic>

// Real time, with timers on Qt's main event loop and background work on the
// global thread pool.
class RealClock final : public Clock {
public:
    RealClock();

    QDateTime now() const override;
    double monotonic() const override;
    TimerHandle after(double seconds, std::function<void()> task) override;
    TimerHandle every(double seconds, std::function<void()> task) override;
    void onMain(std::function<void()> task) override;
    void inBackground(std::function<void()> task) override;

    // Moves the wall clock alone, as when the user sets the time: now() keeps
    // this offset from the system's time; monotonic time and timers stay.
    void setWallClock(const QDateTime& time);

private:
    QElapsedTimer m_elapsed;
    std::atomic<qint64> m_wallOffsetMs{0};
};
