#pragma once

#include "platform/session/ScreenLock.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <optional>

// The session's lock state on this desktop: logind's session of this process
// on the system bus (its LockedHint, followed through the Lock and Unlock
// signals and the PropertiesChanged of LockedHint; the screens wake at the
// manager's PrepareForSleep(false), and when the session's IdleHint, which
// the desktop sets as the screen blanks for idleness, goes back to false),
// else a screen locker's active state on the session bus
// (org.freedesktop.ScreenSaver, org.gnome.ScreenSaver, org.mate.ScreenSaver
// or org.cinnamon.ScreenSaver, the first that answers GetActive, followed
// through ActiveChanged; the screens wake at its WakeUpScreen). Without
// logind the lockers' names are watched: one that starts later is picked up
// when none is followed, and the one followed is dropped when it goes (the
// next locker still there taking over), each with one line through `note`. With no
// service it is unavailable, reads unlocked, and says so once at the start
// through `warn`. Reads from any thread.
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
    // `note` gets a line when a locker is picked up or dropped after the start.
    LogindScreenLock(Bus system, Bus session, Warn warn, Warn note = {}, QObject* parent = nullptr);

    // Reads the state and follows its signals from now on. Main thread, once
    // Qt's application object exists; before it the session reads unlocked
    // and unavailable.
    void start();

    bool isLocked() const override { return m_locked; }
    bool isAvailable() const override { return m_available; }
    // GNOME's shield, the screensavers' windows and logind's lockers all
    // stand above every other window.
    bool coversEveryWindow() const override { return true; }

    // Which service gives the state: "logind", the locker's bus name or "" (none).
    QString source() const { return m_source; }

    // Asks logind to unlock this session (its Unlock, on the session's own
    // object; polkit lets the session's user do so, and the lockers obey it).
    // None when logind agreed; else why not: logind's error, no answer within
    // a second, or no logind followed. Main thread.
    std::optional<QString> unlockSession();
    // The longest reason given, in characters; logind's error text is cut there.
    static constexpr int kMaxReason = 200;

private slots:
    void lockSignal();
    void unlockSignal();
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void screenSaverChanged(bool active);
    void screenSaverWoke();
    void prepareForSleep(bool sleeping);
    void lockerAppeared(const QString& name);
    void lockerWent(const QString& name);

private:
    struct Locker {
        QString name;
        QString path;
    };

    bool followLogind();
    bool followScreenSaver();
    void follow(QDBusConnection& bus, const Locker& locker);
    void watchLockers(QDBusConnection& bus);
    // Asks each locker in turn, without blocking, and follows the first that answers.
    void probe(QList<Locker> lockers);
    void setLocked(bool locked);

    Bus m_system;
    Bus m_session;
    Warn m_warn;
    Warn m_note;
    QString m_source;
    QString m_sourcePath;
    QString m_sessionPath;  // logind's session object, when logind is followed
    // Bumped whenever a locker is followed or dropped, so a probe under way
    // from before stops.
    int m_probes = 0;
    // logind's IdleHint as last heard (main thread).
    bool m_idle = false;
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_available{false};
};
