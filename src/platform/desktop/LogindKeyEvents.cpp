/*
 * Passes an unlock request straight to the screen lock and returns its answer unchanged.
 */
#include "platform/desktop/LogindKeyEvents.h"

#include "platform/desktop/LogindScreenLock.h"

std::optional<QString> LogindKeyEvents::unlockSession() { return m_lock.unlockSession(); }
