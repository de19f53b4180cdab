#pragma once

#include "platform/ScreenLock.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>

// The session's lock state on this desktop: logind's session of this process
// on the system bus (its LockedHint, followed through the Lock and Unlock
// signals and the PropertiesChanged of LockedHint; waking from sleep is the
// manager's PrepareForSleep(false)), else the screensaver's active state on
// the session bus (org.freedesktop.ScreenSaver, followed through
// ActiveChanged). Nothing is asked again once started: the signals keep the
// state. With neither service it is unavailable, reads unlocked, and says so
// once through `warn`. Reads from any thread.
class LogindScreenLock final : public ScreenLock {
    Q_OBJECT
public:
    using Bus = std::function<QDBusConnection()>;
    using Warn = std::function<void(const QString&)>;

    static constexpr const char* kUnavailable =
        "Brimvale: screen lock state unavailable (neither logind nor a screensaver answers); the session counts as "
        "unlocked";

    // The buses are opened at start(); `warn` gets the one line when neither
    // service answers.
    LogindScreenLock(Bus system, Bus session, Warn warn, QObject* parent = nullptr);

    // Reads the state and follows its signals from now on. Main thread, once
    // Qt's application object exists; before it the session reads unlocked
    // and unavailable.
    void start();

    bool isLocked() const override { return m_locked; }
    bool isAvailable() const override { return m_available; }

    // Which service gives the state: "logind", "screensaver" or "" (none).
    QString source() const { return m_source; }

private slots:
    void lockSignal();
    void unlockSignal();
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void screenSaverChanged(bool active);
    void prepareForSleep(bool sleeping);

private:
    bool followLogind();
    bool followScreenSaver();
    void setLocked(bool locked);

    Bus m_system;
    Bus m_session;
    Warn m_warn;
    QString m_source;
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_available{false};
};
