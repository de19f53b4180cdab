#include "platform/desktop/machine/DBusPowerAssertions.h"

#include "platform/sim/machine/SimPowerAssertions.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QThread>

namespace {

constexpr int kLevelOn = 255;

bool hasOwner(const QDBusConnection& bus, const char* service) {
    if (!bus.isConnected()) return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << QString::fromLatin1(service);
    const QDBusMessage reply = bus.call(call, QDBus::Block, DBusPowerAssertions::kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

}  // namespace

DBusPowerAssertions::DBusPowerAssertions(Bus session, Bus system, QObject* parent)
    : PowerAssertions(parent), m_session(session()), m_system(system()) {}

DBusPowerAssertions::~DBusPowerAssertions() {
    // The screensaver forgets a cookie only when told (or when we leave the
    // bus); logind's inhibitors end with their descriptors.
    const QList<ID> ids = m_held.keys();
    for (const ID id : ids) release(id);
}

bool DBusPowerAssertions::servicesPresent(const QDBusConnection& session, const QDBusConnection& system) {
    return hasOwner(session, kScreenSaver) && hasOwner(system, kLogin);
}

std::unique_ptr<PowerAssertions> DBusPowerAssertions::choose(const Bus& session, const Bus& system) {
    if (servicesPresent(session(), system())) return std::make_unique<DBusPowerAssertions>(session, system);
    return std::make_unique<SimPowerAssertions>();
}

PowerAssertions::Created DBusPowerAssertions::create(Kind kind, int level, const QString& name) {
    Held held;
    held.kind = kind;
    // An assertion that is not on keeps nothing awake: it is held without asking anyone.
    if (level == kLevelOn) {
        if (kind == Kind::preventUserIdleDisplaySleep) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(QString::fromLatin1(kScreenSaver), QString::fromLatin1(kScreenSaverPath),
                                               QString::fromLatin1(kScreenSaver), QStringLiteral("Inhibit"));
            call << name << typeName(kind);
            // Only a screensaver that runs: one the bus would start for this
            // call locks the screen on a schedule of its own.
            call.setAutoStartService(false);
            // The answer is waited for only a moment, but listened for far
            // longer: should the screensaver grant it after we gave up, the
            // inhibition is let go at once instead of keeping the display
            // awake unseen while keep-awake shows off.
            const QDBusPendingCall pending = m_session.asyncCall(call, kLateAnswerMs);
            const QDeadlineTimer deadline(kCallTimeoutMs);
            while (!pending.isFinished() && !deadline.hasExpired()) QThread::msleep(2);
            if (!pending.isFinished()) {
                auto* late = new QDBusPendingCallWatcher(pending, this);
                connect(late, &QDBusPendingCallWatcher::finished, this, [this, late] {
                    late->deleteLater();
                    const QDBusMessage reply = late->reply();
                    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                        unInhibit(reply.arguments().constFirst().toUInt());
                });
                return {std::nullopt, kRefused};
            }
            const QDBusMessage reply = pending.reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return {std::nullopt, kRefused};
            held.cookie = reply.arguments().constFirst().toUInt();
        } else {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QString::fromLatin1(kLogin), QString::fromLatin1(kLoginPath),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
            call << QStringLiteral("sleep") << name << typeName(kind) << QStringLiteral("block");
            const QDBusMessage reply = m_system.call(call, QDBus::Block, kCallTimeoutMs);
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return {std::nullopt, kRefused};
            held.inhibitor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
            if (!held.inhibitor.isValid()) return {std::nullopt, kRefused};
        }
    }
    const ID id = m_nextID++;
    m_held.insert(id, held);
    return {id, 0};
}

void DBusPowerAssertions::release(ID id) {
    const auto it = m_held.find(id);
    if (it == m_held.end()) return;
    if (it->cookie) unInhibit(*it->cookie);
    // Dropping the last copy of logind's descriptor closes it, which ends the inhibitor.
    m_held.erase(it);
}

void DBusPowerAssertions::unInhibit(quint32 cookie) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kScreenSaver), QString::fromLatin1(kScreenSaverPath),
                                       QString::fromLatin1(kScreenSaver), QStringLiteral("UnInhibit"));
    call << cookie;
    call.setAutoStartService(false);
    // Nothing waits for the answer: the cookie is gone either way.
    m_session.send(call);
}
