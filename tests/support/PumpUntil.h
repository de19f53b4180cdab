#pragma once

#include "support/TestHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

// Runs Qt's events (bus signals and replies arrive there) and the host's due
// main-thread tasks until `done` holds. False when it does not come at all:
// the deadline only keeps a broken test from hanging, nothing is timed by it.
inline bool pumpUntil(TestHost& env, const std::function<bool()>& done) {
    QDeadlineTimer failsafe(10000);
    while (!done()) {
        if (failsafe.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
        env.clock().advance(0);
    }
    return true;
}

// The same for work that hops between a reading thread and the main thread
// and retries on the virtual clock: each turn also moves the clock on by a
// hundredth of a second, up to `virtualSeconds` in all; past that the clock
// only keeps pace with real time, for a thread slowed by load, until a
// deadline that only keeps a broken test from hanging. A turn with nothing to
// do waits up to 5 ms for an event first, so that a download on a loaded
// machine is not outrun by the virtual clock. Turns come as fast as events
// do, so the budget can be spent in a fraction of a real second: a retry
// asked for after that still comes, at its real wait, where a clock that
// stopped would never reach it.
inline bool pumpAdvancingUntil(TestHost& env, const std::function<bool()>& done, double virtualSeconds = 20) {
    constexpr double kStep = 0.01;
    double advanced = 0;
    QElapsedTimer real;
    for (QDeadlineTimer failsafe(30000); !done();) {
        if (failsafe.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (advanced < virtualSeconds) {
            env.clock().advance(kStep);
            advanced += kStep;
            real.start();
        } else {
            QThread::msleep(1);
            env.clock().advance(double(real.restart()) / 1000);
        }
    }
    return true;
}
