#pragma once

#include <QObject>

// The login session's lock state and the system's lock, unlock and wake
// notifications. The state may be read from any thread (the hang watchdog
// asks from its own).
class ScreenLock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False also when the session's state cannot be had (see isAvailable).
    virtual bool isLocked() const = 0;
    // False when the session's state dictionary cannot be read.
    virtual bool isAvailable() const = 0;
    // Whether the desktop's own lock screen covers every window of every
    // program, whatever its level: nothing the program draws while locked
    // could be seen, so nothing is drawn.
    virtual bool coversEveryWindow() const { return false; }

signals:
    void screenLocked();
    void screenUnlocked();
    // The screens lit again, locked or not: the machine woke from sleep, or
    // the user came back after the screen blanked for idleness.
    void screensDidWake();
};
