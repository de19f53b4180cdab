#pragma once

#include "platform/input/KeyEvents.h"

#include <optional>

// A desktop whose session manager is asked to unlock the session in place of
// typing: it agrees (the session's state is the test's to change) or gives
// the refusal set, and counts the requests. It posts no key event.
class TestSessionKeys final : public KeyEvents {
public:
    std::optional<QString> refusal;
    int asked = 0;

    bool postsKeys() const override { return false; }
    Source makeSource() override { return 0; }
    void releaseSource(Source) override {}
    bool post(Source, quint16, bool, const char16_t*, int) override { return false; }
    bool unlocksSession() const override { return true; }
    std::optional<QString> unlockSession() override {
        ++asked;
        return refusal;
    }
};
