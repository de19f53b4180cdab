#pragma once

#include "platform/input/KeyEvents.h"

class LogindScreenLock;

// This desktop posts no key events into another program's lock screen.
// Where logind runs the session, a matched face unlocks the session through
// logind instead (LogindScreenLock::unlockSession), without any password;
// elsewhere the answer is why not.
class LogindKeyEvents final : public KeyEvents {
public:
    explicit LogindKeyEvents(LogindScreenLock& lock) : m_lock(lock) {}

    bool postsKeys() const override { return false; }
    Source makeSource() override { return 0; }
    void releaseSource(Source) override {}
    bool post(Source, quint16, bool, const char16_t*, int) override { return false; }

    bool unlocksSession() const override { return true; }
    std::optional<QString> unlockSession() override;

private:
    LogindScreenLock& m_lock;
};
