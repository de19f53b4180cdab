/*
 * Follows the screen's lock state from one source: this session in logind if it answers, otherwise
 * the first screen locker that does. start chooses the source with blocking calls; from then on
 * D-Bus signals reach the slots, which report through setLocked or emit screensDidWake. Without
 * logind, watchLockers also watches the lockers' bus names, so that lockerWent can drop a source
 * and lockerAppeared can look for a new one, both through the asynchronous probe. m_source names
 * who is followed and is empty for nobody, while m_probes lets late probe answers be recognised
 * and dropped.
 */
#include "platform/desktop/session/LogindScreenLock.h"

#include "platform/desktop/players/MprisTrack.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <unistd.h>

#include <utility>

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kLogindProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Both services are local daemons; a stuck one must not hold the start up long.
constexpr int kLockTimeoutMs = 1000;

// The screen lockers, in the order they are asked, at the paths they serve
// (the freedesktop name at either of two, as desktops differ); each one's
// interface is its bus name.
const QList<std::pair<QString, QString>>& lockerPaths() {
    // Entries sharing a name must stay next to each other, because watchLockers skips repeats by
    // comparing with the previous name only.
    static const QList<std::pair<QString, QString>> paths{
        {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver")},
        {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver")},
        {QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver")},
        {QStringLiteral("org.mate.ScreenSaver"), QStringLiteral("/org/mate/ScreenSaver")},
        {QStringLiteral("org.cinnamon.ScreenSaver"), QStringLiteral("/org/cinnamon/ScreenSaver")},
    };
    return paths;
}

// A call to a lock service. A screen locker is asked only while it runs: the
// bus would otherwise start one that is installed but not running
// (mate-screensaver, say), which then locks the screen on its own schedule, a
// second locker the user never asked for. logind is the system's own and may
// be started as the bus sees fit.
QDBusMessage lockServiceCall(const QString& service, const QString& path, const QString& interface,
                             const QString& method) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setAutoStartService(service == kLogindService);
    return message;
}

// Gives the reply's first argument, or none for an error, a timeout or a reply without arguments.
// plain unwraps the variant that a property read returns and turns the object path of a session
// lookup into text, so callers can use toBool and toString directly.
std::optional<QVariant> askLockService(QDBusConnection& bus, const QString& service, const QString& path,
                                       const QString& interface, const QString& method, const QVariantList& arguments) {
    QDBusMessage message = lockServiceCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, kLockTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return MprisTrack::plain(reply.arguments().constFirst());
}

}  // namespace

LogindScreenLock::LogindScreenLock(Bus system, Bus session, Warn warn, Warn note, QObject* parent)
    : ScreenLock(parent),
      m_system(std::move(system)),
      m_session(std::move(session)),
      m_warn(std::move(warn)),
      m_note(std::move(note)) {}

// Lockers are watched only when logind could not be followed, so a later locker never takes over
// from logind.
void LogindScreenLock::start() {
    if (followLogind()) {
        m_source = QStringLiteral("logind");
        m_available = true;
        return;
    }
    QDBusConnection bus = m_session();
    // The watch is set up before the lockers are asked, so one that registers while those calls
    // block is still noticed.
    if (bus.isConnected()) watchLockers(bus);
    if (!followScreenSaver()) {
        // Not final: follow makes the lock available again when a locker turns up later.
        m_available = false;
        m_warn(QString::fromLatin1(kUnavailable));
    }
}

// No member is written until both the session's path and its LockedHint are known, so a false
// return leaves the state untouched for the screen lockers.
bool LogindScreenLock::followLogind() {
    QDBusConnection bus = m_system();
    if (!bus.isConnected()) return false;
    // This process's session; the one named by the environment when the
    // process is not in one (started from a service manager).
    auto path = askLockService(bus, kLogindService, kLogindManagerPath, kLogindManager,
                               QStringLiteral("GetSessionByPID"), {uint(::getpid())});
    const QString sessionID = qEnvironmentVariable("XDG_SESSION_ID");
    if (!path && !sessionID.isEmpty())
        path = askLockService(bus, kLogindService, kLogindManagerPath, kLogindManager, QStringLiteral("GetSession"),
                              {sessionID});
    if (!path || path->toString().isEmpty()) return false;
    const QString session = path->toString();
    const auto hint = askLockService(bus, kLogindService, session, kLogindProperties, QStringLiteral("Get"),
                                     {kLogindSession, QStringLiteral("LockedHint")});
    // Without this hint the lock state cannot be read, so the session is not followed at all;
    // IdleHint below is optional.
    if (!hint) return false;
    m_sessionPath = session;
    // Stored directly and not through setLocked, so the starting state is not announced as a
    // change.
    m_locked = hint->toBool();
    // A session without the hint is taken as in use.
    const auto idle = askLockService(bus, kLogindService, session, kLogindProperties, QStringLiteral("Get"),
                                     {kLogindSession, QStringLiteral("IdleHint")});
    m_idle = idle && idle->toBool();
    // One lock may be told twice, by the Lock signal and by a changed LockedHint; setLocked lets
    // only the first through.
    bus.connect(kLogindService, session, kLogindSession, QStringLiteral("Lock"), this, SLOT(lockSignal()));
    bus.connect(kLogindService, session, kLogindSession, QStringLiteral("Unlock"), this, SLOT(unlockSignal()));
    bus.connect(kLogindService, session, kLogindProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    // Sleep concerns the whole machine, so this signal comes from the manager's path and not from
    // the session's.
    bus.connect(kLogindService, kLogindManagerPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                SLOT(prepareForSleep(bool)));
    return true;
}

// Asks the lockers one after another and keeps the first that answers. Each call may block for
// kLockTimeoutMs, which is acceptable only at start; later searches use probe.
bool LogindScreenLock::followScreenSaver() {
    QDBusConnection bus = m_session();
    if (!bus.isConnected()) return false;
    for (const auto& [name, path] : lockerPaths()) {
        const auto active = askLockService(bus, name, path, name, QStringLiteral("GetActive"), {});
        if (!active) continue;
        m_locked = active->toBool();
        follow(bus, {name, path});
        return true;
    }
    return false;
}

// Makes `locker` the source and listens to it. Callers make sure nobody is followed yet, and they
// set the lock state themselves.
void LogindScreenLock::follow(QDBusConnection& bus, const Locker& locker) {
    // Makes the answers of probes still under way stale.
    ++m_probes;
    m_source = locker.name;
    m_sourcePath = locker.path;
    m_available = true;
    bus.connect(locker.name, locker.path, locker.name, QStringLiteral("ActiveChanged"), this,
                SLOT(screenSaverChanged(bool)));
    bus.connect(locker.name, locker.path, locker.name, QStringLiteral("WakeUpScreen"), this, SLOT(screenSaverWoke()));
}

void LogindScreenLock::watchLockers(QDBusConnection& bus) {
    auto* watcher = new QDBusServiceWatcher(this);
    watcher->setConnection(bus);
    watcher->setWatchMode(QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    QString last;
    for (const auto& [name, path] : lockerPaths()) {
        if (name != last) watcher->addWatchedService(name);
        last = name;
    }
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &LogindScreenLock::lockerAppeared);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &LogindScreenLock::lockerWent);
}

void LogindScreenLock::lockerAppeared(const QString& name) {
    // With a source already in place, a second locker is ignored.
    if (!m_source.isEmpty()) return;
    // One name can stand for two paths: org.freedesktop.ScreenSaver puts both in the list, and
    // probe tries them in turn.
    QList<Locker> lockers;
    for (const auto& [lockerName, path] : lockerPaths())
        if (lockerName == name) lockers.append({lockerName, path});
    probe(lockers);
}

void LogindScreenLock::lockerWent(const QString& name) {
    if (name != m_source) return;
    QDBusConnection bus = m_session();
    // Must come before the source is cleared, since disconnecting needs the same name and path
    // that follow connected with.
    bus.disconnect(m_source, m_sourcePath, m_source, QStringLiteral("ActiveChanged"), this,
                   SLOT(screenSaverChanged(bool)));
    bus.disconnect(m_source, m_sourcePath, m_source, QStringLiteral("WakeUpScreen"), this, SLOT(screenSaverWoke()));
    ++m_probes;
    m_source.clear();
    m_sourcePath.clear();
    m_available = false;
    if (m_note) m_note(QStringLiteral("screen lock: %1 went away — no longer followed").arg(name));
    // A locker that is gone can no longer report an unlock, so the screen is taken as unlocked;
    // screenUnlocked goes out only if it was locked.
    setLocked(false);
    QList<Locker> others;
    for (const auto& [lockerName, path] : lockerPaths())
        if (lockerName != name) others.append({lockerName, path});
    // Another locker may have been running unnoticed all along, and no registration would announce
    // it, so the rest are asked now.
    probe(others);
}

// Asks the first locker in the list without blocking and, on an error, calls itself with the rest.
// The list gets shorter by one each round, so the search ends with the first answer or with an
// empty list.
void LogindScreenLock::probe(QList<Locker> lockers) {
    if (lockers.isEmpty()) return;
    QDBusConnection bus = m_session();
    if (!bus.isConnected()) return;
    const Locker locker = lockers.takeFirst();
    const QDBusMessage message = lockServiceCall(locker.name, locker.path, locker.name, QStringLiteral("GetActive"));
    auto* call = new QDBusPendingCallWatcher(bus.asyncCall(message, kLockTimeoutMs), this);
    // Remembered at sending time and compared when the answer arrives.
    const int probes = m_probes;
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, locker, lockers, probes] {
        // The watcher is still emitting its signal here, so it may only be deleted once control is
        // back in the event loop.
        call->deleteLater();
        // Several probes can run at once, for instance when two lockers register together. The
        // first to succeed raises m_probes in follow, and the others stop here without trying
        // their remaining lockers.
        if (probes != m_probes || !m_source.isEmpty()) return;
        const QDBusPendingReply<bool> reply = *call;
        // A timeout and a reply that is not a boolean count as errors too.
        if (reply.isError()) return probe(lockers);
        QDBusConnection bus = m_session();
        // The source is in place before setLocked emits, so receivers of the signal already find
        // the lock available.
        follow(bus, locker);
        if (m_note) m_note(QStringLiteral("screen lock: following %1").arg(locker.name));
        setLocked(reply.value());
    });
}

// None means logind accepted the request; any text is the reason it failed. The lock state is not
// touched here: it changes when logind's Unlock signal or LockedHint arrives.
std::optional<QString> LogindScreenLock::unlockSession() {
    if (m_source != QLatin1StringView("logind") || m_sessionPath.isEmpty())
        return QStringLiteral("logind does not run this session");
    QDBusConnection bus = m_system();
    if (!bus.isConnected()) return QStringLiteral("logind is out of reach (no system bus)");
    const QDBusMessage reply =
        bus.call(lockServiceCall(kLogindService, m_sessionPath, kLogindSession, QStringLiteral("Unlock")), QDBus::Block,
                 kLockTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return std::nullopt;
    // The error comes from another process: its text is bounded before it goes on.
    QString reason = QStringLiteral("logind refused (%1: %2)").arg(reply.errorName(), reply.errorMessage());
    // Keeps the reason on a single line.
    reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The ellipsis counts towards the limit: a longer text keeps kMaxReason - 1 characters and
    // ends up exactly kMaxReason long.
    if (reason.size() > kMaxReason) reason = reason.left(kMaxReason - 1) + QChar(0x2026);
    return reason;
}

void LogindScreenLock::setLocked(bool locked) {
    // exchange stores the new state and returns the old one in a single step, so a repeated report
    // emits nothing.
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
    // The signal is sent for every interface of the session object, and its map holds only what
    // changed, so either hint may be missing.
    if (interface != kLogindSession) return;
    const auto hint = changed.constFind(QStringLiteral("LockedHint"));
    if (hint != changed.cend()) setLocked(MprisTrack::plain(*hint).toBool());
    const auto idle = changed.constFind(QStringLiteral("IdleHint"));
    if (idle == changed.cend()) return;
    // Only the step from idle to in use counts as waking: true to false emits, while false to
    // false or a change to true does not.
    const bool wasIdle = std::exchange(m_idle, MprisTrack::plain(*idle).toBool());
    // The user is back after the screen blanked: the screens light again.
    if (wasIdle && !m_idle) emit screensDidWake();
}

void LogindScreenLock::screenSaverChanged(bool active) { setLocked(active); }

void LogindScreenLock::screenSaverWoke() { emit screensDidWake(); }

// logind sends true just before the machine sleeps and false once it is awake again; only the
// second is passed on.
void LogindScreenLock::prepareForSleep(bool sleeping) {
    if (!sleeping) emit screensDidWake();
}
