#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QThread>

#include <atomic>

// A stand-in for the session's lock service on a test bus, answered from a
// thread of its own: logind (the manager's GetSessionByPID and GetSession
// give one session, whose LockedHint is read with Get) or the screensaver
// (GetActive). setLocked() changes the state and sends what the real service
// sends: logind its Lock or Unlock and the PropertiesChanged of LockedHint,
// the screensaver its ActiveChanged.
class TestLockService : public QDBusVirtualObject {
public:
    enum class Kind { logind, screenSaver };
    static constexpr const char* kSessionPath = "/org/freedesktop/login1/session/_31";

    TestLockService(const QString& address, Kind kind, bool locked = false);
    ~TestLockService() override;

    bool isRegistered() const { return m_registered; }
    void setLocked(bool locked);
    // The machine goes to sleep and wakes (logind's PrepareForSleep, true then false).
    void sleepAndWake();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    Kind m_kind;
    QString m_connectionName;
    QDBusConnection m_bus;
    QThread m_thread;
    bool m_registered = false;
    std::atomic<bool> m_locked;
};
