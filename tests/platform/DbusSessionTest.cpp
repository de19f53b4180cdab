/*
 * Checks the test helper that starts a private D-Bus daemon, by carrying one call from a client to
 * a small service over it. Two connections are opened to the daemon's address and are closed again
 * before the daemon is stopped. The address and process id are read while it runs, so that its end
 * can be checked afterwards.
 */
#include "support/DbusSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

// A tiny service, as a player or a power daemon would offer one: "shout"
// answers its text in capitals.
class Echo : public QDBusVirtualObject {
public:
    explicit Echo(QDBusConnection connection) : m_connection(connection) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        // False tells Qt that the message was not handled. The check on the arguments also guards
        // first(), which must not be called on an empty list.
        if (message.member() != "shout" || message.arguments().isEmpty()) return false;
        return m_connection.send(message.createReply(message.arguments().first().toString().toUpper()));
    }

private:
    QDBusConnection m_connection;
};

}  // namespace

TEST(DbusSession, APrivateBusCarriesCallsBetweenConnectionsAndEndsCleanly) {
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    EXPECT_EQ(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), session.address());
    const qint64 pid = session.processId();
    const QString address = session.address();

    {
        QDBusConnection service = QDBusConnection::connectToBus(session.address(), "service");
        ASSERT_TRUE(service.isConnected()) << service.lastError().message().toStdString();
        Echo echo(service);
        ASSERT_TRUE(service.registerService("org.brimvale.Test"));
        ASSERT_TRUE(service.registerVirtualObject("/echo", &echo));

        QDBusConnection client = QDBusConnection::connectToBus(session.address(), "client");
        ASSERT_TRUE(client.isConnected());
        EXPECT_TRUE(client.interface()->isServiceRegistered("org.brimvale.Test").value());
        // Both ends live on this thread: the call is awaited on the event loop.
        const auto call =
            QDBusMessage::createMethodCall("org.brimvale.Test", "/echo", "org.brimvale.Test.Echo", "shout")
            << QString("hello");
        // The call is asynchronous because a blocking one would hold up the thread that must
        // answer it. The watcher reports from the event loop, so the spy made after it cannot miss
        // the signal.
        QDBusPendingCallWatcher watcher(client.asyncCall(call));
        QSignalSpy done(&watcher, &QDBusPendingCallWatcher::finished);
        ASSERT_TRUE(done.wait(10000));
        QDBusPendingReply<QString> reply = watcher;
        ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
        EXPECT_EQ(reply.value(), "HELLO");
    }
    // Qt keeps named connections until told otherwise. They can close here because the handles
    // above have gone out of scope.
    QDBusConnection::disconnectFromBus("service");
    QDBusConnection::disconnectFromBus("client");

    session.stop();
    EXPECT_FALSE(session.isRunning());
    EXPECT_NE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), address) << "the process's own address comes back";
    errno = 0;
    // Signal 0 sends nothing and just asks whether the process exists. One that has ended but was
    // not waited for still counts, so it must have been collected too.
    EXPECT_EQ(::kill(pid_t(pid), 0), -1) << "the daemon is gone, not left behind";
    EXPECT_EQ(errno, ESRCH);
}
