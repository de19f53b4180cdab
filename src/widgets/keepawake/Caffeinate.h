#pragma once

#include "platform/machine/PowerAssertions.h"

#include <QObject>

#include <optional>

class ScreenLock;

// Keep-awake: while on, a named power assertion stops idle sleep — of the
// display while the screen is unlocked, only of the system while it is locked,
// so a locked Mac may still darken its display. Not remembered: every launch
// starts off. Main thread only.
class Caffeinate : public QObject {
    Q_OBJECT
public:
    // Follows `lock` from now on and holds its assertions through `power`.
    Caffeinate(PowerAssertions& power, ScreenLock& lock, QObject* parent = nullptr);

    // The one keep-awake object of these power assertions, made on first use
    // as their child, so it lives exactly as long as the desktop it keeps
    // awake: once per process in the program, once per test.
    static Caffeinate& of(PowerAssertions& power, ScreenLock& lock);

    bool isOn() const { return m_isOn; }
    // The assertion held now, if any.
    std::optional<PowerAssertions::ID> assertion() const { return m_assertion; }
    // The lock state as last announced (not read at creation: false until then).
    bool locked() const { return m_locked; }

    // Switches keep-awake on when no assertion is held and one can be made;
    // a refused assertion is logged and leaves it off.
    void start();
    // Switches keep-awake off when it is on, releasing what is held.
    void stop();

signals:
    void isOnChanged(bool on);

private:
    // Creates the assertion that fits the lock state; false (and logged) when refused.
    bool hold();
    void releaseHeld();
    void lockChanged(bool locked);
    void setOn(bool on);

    PowerAssertions& m_power;
    bool m_isOn = false;
    std::optional<PowerAssertions::ID> m_assertion;
    bool m_locked = false;
};
