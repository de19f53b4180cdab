#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QThread>

#include <atomic>

// A stand-in for the session's lock service on a test bus, answered from a
// thread of its own: logind (the manager's GetSessionByPID and GetSession
// give one session, whose LockedHint is read with Get) or the screensaver
// (GetActive) under the freedesktop, GNOME, MATE or Cinnamon name and path.
// setLocked() changes the state and sends what the real service sends:
// logind its Lock or Unlock and the PropertiesChanged of LockedHint, a
// screensaver its ActiveChanged. setIdle() is logind's IdleHint (read with
// Get, changes sent as PropertiesChanged); wakeUpScreen() a screensaver's
// WakeUpScreen. logind's session also takes Unlock: it
// unlocks (as setLocked(false)) or, when told to refuse, answers polkit's
// access error. The service's name goes when it is destroyed.
class TestLockService : public QDBusVirtualObject {
public:
    enum class Kind { logind, screenSaver, gnomeScreenSaver, mateScreenSaver, cinnamonScreenSaver };
    static constexpr const char* kSessionPath = "/org/freedesktop/login1/session/_31";

    TestLockService(const QString& address, Kind kind, bool locked = false);
    ~TestLockService() override;

    bool isRegistered() const { return m_registered; }
    // The bus name it serves under.
    QString name() const;
    void setLocked(bool locked);
    // The machine goes to sleep and wakes (logind's PrepareForSleep, true then false).
    void sleepAndWake();
    // logind: the screen blanks for idleness (true) or the user comes back (false).
    void setIdle(bool idle);
    // A screensaver: the screen is to light again.
    void wakeUpScreen();
    void setRefusesUnlock(bool refuses) { m_refusesUnlock = refuses; }
    int unlockRequests() const { return m_unlockRequests; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    Kind m_kind;
    QString m_path;
    QString m_connectionName;
    QDBusConnection m_bus;
    QThread m_thread;
    bool m_registered = false;
    std::atomic<bool> m_locked;
    std::atomic<bool> m_idle{false};
    std::atomic<bool> m_refusesUnlock{false};
    std::atomic<int> m_unlockRequests{0};
};
