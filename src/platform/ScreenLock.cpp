/*
 * The state is stored before the signal goes out, and repeating it emits nothing.
 */
#include "platform/ScreenLock.h"

void ScreenLock::setLocked(bool locked) {
    if (m_locked == locked) return;
    m_locked = locked;
    if (locked)
        emit screenLocked();
    else
        emit screenUnlocked();
}
