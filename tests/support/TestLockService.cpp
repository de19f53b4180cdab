/*
 * Plays a lock service on the bus at a given address: logind with a single session, or one of the
 * screensavers. Method calls arrive in handleMessage through virtual objects and are answered from
 * m_locked and m_idle, while the setters change those values and broadcast the matching signals.
 * An accepted Unlock call goes through setLocked too, so clients see the same signals whoever
 * caused the change.
 */
#include "support/TestLockService.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>

namespace {
const QString kTestLogin = QStringLiteral("org.freedesktop.login1");
const QString kTestManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kTestSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
// A screensaver's interface is its bus name; its path is the name's, in slashes.
QString screenSaverName(TestLockService::Kind kind) {
    switch (kind) {
    case TestLockService::Kind::gnomeScreenSaver: return QStringLiteral("org.gnome.ScreenSaver");
    case TestLockService::Kind::mateScreenSaver: return QStringLiteral("org.mate.ScreenSaver");
    case TestLockService::Kind::cinnamonScreenSaver: return QStringLiteral("org.cinnamon.ScreenSaver");
    // Logind would land here as well, but the constructor and name() both test for it before
    // calling.
    default: return QStringLiteral("org.freedesktop.ScreenSaver");
    }
}
}  // namespace

// name() reads m_kind, so m_kind must be declared before m_connectionName in the class.
// connectToBus returns the existing connection when a name is already in use, so the kind's name
// in it keeps services of different kinds apart within one process.
TestLockService::TestLockService(const QString& address, Kind kind, bool locked)
    : m_kind(kind),
      m_path(kind == Kind::logind ? QString() : "/" + screenSaverName(kind).replace('.', '/')),
      m_connectionName(QStringLiteral("test-lock-") + name()),
      m_bus(QDBusConnection::connectToBus(address, m_connectionName)),
      m_locked(locked) {
    // With a thread of its own, the object can answer while the test's thread is blocked in a
    // synchronous call.
    moveToThread(&m_thread);
    m_thread.start();
    if (kind == Kind::logind)
        m_registered = m_bus.registerVirtualObject(kTestManagerPath, this) &&
                       m_bus.registerVirtualObject(QString::fromLatin1(kSessionPath), this) &&
                       m_bus.registerService(kTestLogin);
    else
        m_registered = m_bus.registerVirtualObject(m_path, this) && m_bus.registerService(name());
}

QString TestLockService::name() const { return m_kind == Kind::logind ? kTestLogin : screenSaverName(m_kind); }

TestLockService::~TestLockService() {
    if (m_kind == Kind::logind) {
        m_bus.unregisterObject(kTestManagerPath);
        m_bus.unregisterObject(QString::fromLatin1(kSessionPath));
    } else {
        m_bus.unregisterService(name());
        m_bus.unregisterObject(m_path);
    }
    // The objects are off the bus by now; waiting makes sure the thread has ended before the
    // members are destroyed.
    m_thread.quit();
    m_thread.wait();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void TestLockService::setLocked(bool locked) {
    // Stored before any signal goes out, so a client that asks back on the signal reads the new
    // value.
    m_locked = locked;
    if (m_kind != Kind::logind) {
        QDBusMessage signal = QDBusMessage::createSignal(m_path, name(), QStringLiteral("ActiveChanged"));
        signal << locked;
        m_bus.send(signal);
        return;
    }
    const QString path = QString::fromLatin1(kSessionPath);
    m_bus.send(QDBusMessage::createSignal(path, kTestSessionInterface,
                                          locked ? QStringLiteral("Lock") : QStringLiteral("Unlock")));
    QDBusMessage changed = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface, the changed values and the names of invalidated
    // properties, of which there are none here.
    changed << kTestSessionInterface << QVariantMap{{QStringLiteral("LockedHint"), locked}} << QStringList{};
    m_bus.send(changed);
}

void TestLockService::sleepAndWake() {
    // True announces the sleep and false the waking; the two go out back to back.
    for (const bool sleeping : {true, false}) {
        QDBusMessage signal = QDBusMessage::createSignal(
            kTestManagerPath, QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        m_bus.send(signal);
    }
}

void TestLockService::setIdle(bool idle) {
    m_idle = idle;
    QDBusMessage changed =
        QDBusMessage::createSignal(QString::fromLatin1(kSessionPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    changed << kTestSessionInterface << QVariantMap{{QStringLiteral("IdleHint"), idle}} << QStringList{};
    m_bus.send(changed);
}

void TestLockService::wakeUpScreen() {
    // Needs a screensaver kind, because m_path is empty for logind.
    m_bus.send(QDBusMessage::createSignal(m_path, name(), QStringLiteral("WakeUpScreen")));
}

QString TestLockService::introspect(const QString&) const { return {}; }

bool TestLockService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    if (m_kind != Kind::logind) {
        // Returning false leaves it to QtDBus to answer the caller with an error.
        if (member != QLatin1StringView("GetActive")) return false;
        return connection.send(message.createReply(bool(m_locked)));
    }
    if (member == QLatin1StringView("Unlock") && message.path() == QLatin1StringView(kSessionPath)) {
        // Counted before the refusal, so refused requests are included. A refusal leaves m_locked
        // alone and sends no signal.
        ++m_unlockRequests;
        if (m_refusesUnlock)
            return connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                            QStringLiteral("Permission denied")));
        setLocked(false);
        return connection.send(message.createReply());
    }
    // Whatever process or session is asked for, the answer is the same session path.
    if (member == QLatin1StringView("GetSessionByPID") || member == QLatin1StringView("GetSession"))
        return connection.send(
            message.createReply(QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(kSessionPath)))));
    if (member == QLatin1StringView("Get")) {
        // Get's arguments are the interface and then the property; value(1) yields an empty
        // variant if the second is absent, and the call ends as unhandled.
        const QString property = message.arguments().value(1).toString();
        // Get must reply with a D-Bus variant, hence the QDBusVariant around the bool.
        if (property == QLatin1StringView("LockedHint"))
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(bool(m_locked)))));
        if (property == QLatin1StringView("IdleHint"))
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(bool(m_idle)))));
    }
    return false;
}
