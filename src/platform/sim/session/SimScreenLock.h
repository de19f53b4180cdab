#pragma once

#include "platform/session/ScreenLock.h"

#include <atomic>

// The lock as the scenario harness and tests set it; this machine has no
// lock service, so the signals follow what they set.
class SimScreenLock final : public ScreenLock {
    Q_OBJECT
public:
    using ScreenLock::ScreenLock;

    bool isLocked() const override { return m_available && m_locked; }
    bool isAvailable() const override { return m_available; }

    // Changes the state and posts "screen locked" / "screen unlocked" when it changes.
    void setLocked(bool locked);
    // The screens woke (while locked or not).
    void wake() { emit screensDidWake(); }
    // The screen blanked for idleness (true), or the user came back (false):
    // coming back after a blank wakes the screens, as on the desktop.
    void setIdle(bool idle);
    bool isIdle() const { return m_idle; }
    // Simulates a session whose state dictionary cannot be read.
    void setAvailable(bool available) { m_available = available; }
    bool coversEveryWindow() const override { return m_coversEveryWindow; }
    // Stands in for a real locker, whose lock screen hides every window.
    void setCoversEveryWindow(bool covers) { m_coversEveryWindow = covers; }

private:
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_available{true};
    bool m_coversEveryWindow = false;
    std::atomic<bool> m_idle{false};
};
