#pragma once

#include <QObject>

#include <atomic>

// The login session's lock state and the system's lock, unlock and wake
// notifications. There is no real lock service on this machine: the state is
// set by the scenario harness or by tests, and the signals follow it. The
// state may be read from any thread (the hang watchdog asks from its own).
class ScreenLock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False also when the session's state cannot be had (see isAvailable).
    bool isLocked() const { return m_available && m_locked; }
    bool isAvailable() const { return m_available; }

    // Changes the state and posts "screen locked" / "screen unlocked" when it changes.
    void setLocked(bool locked);
    // The screens woke (while locked or not).
    void wake() { emit screensDidWake(); }
    // Simulates a session whose state dictionary cannot be read.
    void setAvailable(bool available) { m_available = available; }

signals:
    void screenLocked();
    void screenUnlocked();
    void screensDidWake();

private:
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_available{true};
};
