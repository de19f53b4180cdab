/*
 * Finds out whether the session is locked, then keeps that state from D-Bus signals. start() tries
 * logind first and asks the screensaver only when that fails; each attempt reads the present state
 * with blocking calls before it subscribes, and gives up before subscribing to anything, so a
 * failed attempt leaves no signals behind. From then on the lock slots all end in setLocked(),
 * which alone announces changes, while waking from sleep is passed on without touching the lock
 * state.
 */
#include "platform/desktop/LogindScreenLock.h"

#include "platform/desktop/MprisTrack.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

#include <unistd.h>

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kLogindProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
// Both services are local daemons; a stuck one must not hold the start up long.
constexpr int kLockTimeoutMs = 1000;

// An error reply, a timeout and a reply without arguments all come back as nullopt. Otherwise the
// first argument is unwrapped, so callers can use toBool() or toString() whether the service sent
// a variant, an object path or a bare value.
std::optional<QVariant> askLockService(QDBusConnection& bus, const QString& service, const QString& path,
                                       const QString& interface, const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Blocks the calling thread. Logind is asked at most three times and the screensaver twice, so
    // silent services can hold start() for about five seconds.
    const QDBusMessage reply = bus.call(message, QDBus::Block, kLockTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return MprisTrack::plain(reply.arguments().constFirst());
}

}  // namespace

LogindScreenLock::LogindScreenLock(Bus system, Bus session, Warn warn, QObject* parent)
    : ScreenLock(parent), m_system(std::move(system)), m_session(std::move(session)), m_warn(std::move(warn)) {}

void LogindScreenLock::start() {
    if (followLogind()) {
        m_source = QStringLiteral("logind");
    } else if (followScreenSaver()) {
        m_source = QStringLiteral("screensaver");
    } else {
        m_available = false;
        m_warn(QString::fromLatin1(kUnavailable));
        return;
    }
    // Set after the state has been read, so a thread that sees the lock as available also sees the
    // real m_locked.
    m_available = true;
}

bool LogindScreenLock::followLogind() {
    QDBusConnection bus = m_system();
    if (!bus.isConnected()) return false;
    // This process's session; the one named by the environment when the
    // process is not in one (started from a service manager).
    auto path = askLockService(bus, kLogindService, kLogindManagerPath, kLogindManager,
                               QStringLiteral("GetSessionByPID"), {uint(::getpid())});
    const QString sessionID = qEnvironmentVariable("XDG_SESSION_ID");
    // The environment is consulted only when the process ID led to no session.
    if (!path && !sessionID.isEmpty())
        path = askLockService(bus, kLogindService, kLogindManagerPath, kLogindManager, QStringLiteral("GetSession"),
                              {sessionID});
    if (!path || path->toString().isEmpty()) return false;
    const QString session = path->toString();
    const auto hint = askLockService(bus, kLogindService, session, kLogindProperties, QStringLiteral("Get"),
                                     {kLogindSession, QStringLiteral("LockedHint")});
    // A session that doesn't report LockedHint counts as no logind at all, which lets start() go
    // on to the screensaver.
    if (!hint) return false;
    // Stored directly rather than through setLocked(): a session already locked at the start is
    // not announced as a change.
    m_locked = hint->toBool();
    bus.connect(kLogindService, session, kLogindSession, QStringLiteral("Lock"), this, SLOT(lockSignal()));
    bus.connect(kLogindService, session, kLogindSession, QStringLiteral("Unlock"), this, SLOT(unlockSignal()));
    bus.connect(kLogindService, session, kLogindProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    // Sleep concerns the whole machine, so this signal comes from the manager's path, not the
    // session's.
    bus.connect(kLogindService, kLogindManagerPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                SLOT(prepareForSleep(bool)));
    return true;
}

bool LogindScreenLock::followScreenSaver() {
    QDBusConnection bus = m_session();
    if (!bus.isConnected()) return false;
    // Desktops serve it at either path.
    for (const QString& path : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")}) {
        const auto active =
            askLockService(bus, kScreenSaverService, path, kScreenSaverService, QStringLiteral("GetActive"), {});
        // No answer at this path only moves on to the next one; the first that answers is the one
        // followed.
        if (!active) continue;
        m_locked = active->toBool();
        bus.connect(kScreenSaverService, path, kScreenSaverService, QStringLiteral("ActiveChanged"), this,
                    SLOT(screenSaverChanged(bool)));
        return true;
    }
    return false;
}

// The exchange stores the new state and yields the old one in a single step, so repeated news is
// dropped. When Lock arrives and LockedHint then turns true, the first exchange returns false and
// emits screenLocked; the second returns true and emits nothing.
void LogindScreenLock::setLocked(bool locked) {
    if (m_locked.exchange(locked) == locked) return;
    if (locked)
        emit screenLocked();
    else
        emit screenUnlocked();
}

void LogindScreenLock::lockSignal() { setLocked(true); }

void LogindScreenLock::unlockSignal() { setLocked(false); }

void LogindScreenLock::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                const QStringList&) {
    if (interface != kLogindSession) return;
    const auto hint = changed.constFind(QStringLiteral("LockedHint"));
    // A change to other session properties carries no LockedHint and leaves the state as it was.
    if (hint != changed.cend()) setLocked(MprisTrack::plain(*hint).toBool());
}

void LogindScreenLock::screenSaverChanged(bool active) { setLocked(active); }

// The signal comes with true before sleep and with false after it; only the second is a wake.
void LogindScreenLock::prepareForSleep(bool sleeping) {
    if (!sleeping) emit screensDidWake();
}
