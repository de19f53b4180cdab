#pragma once

#include "support/TestHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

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
