/*
 * Passes the unlock to logind's screen lock and returns its answer unchanged.
 */
#include "platform/desktop/input/LogindKeyEvents.h"

#include "platform/desktop/session/LogindScreenLock.h"

std::optional<QString> LogindKeyEvents::unlockSession() { return m_lock.unlockSession(); }
