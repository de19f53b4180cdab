#pragma once

#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <atomic>

// Real time, with timers on Qt's main event loop and background work on a
// pool of its own. Background tasks mostly wait (on a player's script, a web
// answer of up to a minute), so the pool is not sized by the cores: two slow
// downloads on a two-core machine must not hold up the players' next pass or
// a play/pause.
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

    // How many background tasks may wait at once.
    static constexpr int kBackgroundThreads = 16;

private:
    QElapsedTimer m_elapsed;
    QThreadPool m_background;
    std::atomic<qint64> m_wallOffsetMs{0};
};
