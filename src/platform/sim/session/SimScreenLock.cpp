/*
 * Turns state changes into signals; exchange() gives the old value, so repeating a state emits
 * nothing.
 */
#include "platform/sim/session/SimScreenLock.h"

void SimScreenLock::setLocked(bool locked) {
    if (m_locked.exchange(locked) == locked) return;
    if (locked)
        emit screenLocked();
    else
        emit screenUnlocked();
}

void SimScreenLock::setIdle(bool idle) {
    if (m_idle.exchange(idle) && !idle) emit screensDidWake();
}
