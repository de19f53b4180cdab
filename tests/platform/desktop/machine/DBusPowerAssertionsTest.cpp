/*
 * Checks, over a private bus, that keeping the display or the system awake becomes the right call
 * to the screensaver or to logind, and that a release, a refusal or a late answer leaves nothing
 * held. Buses starts the bus, puts FakeServices on it in a thread of its own and hands out the
 * client connection, which the code under test is given for both of its buses. The tests then
 * compare the form chosen, the log of calls or the state of the pipes with what they expect. Two
 * threads share the log and the pipes, so a mutex guards them.
 */
#include "platform/desktop/machine/DBusPowerAssertions.h"
#include "platform/sim/machine/SimPowerAssertions.h"
#include "support/DbusSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

namespace {

using Kind = PowerAssertions::Kind;

// The screensaver's Inhibit and UnInhibit and logind's Inhibit, on one test
// bus, answered from a thread of their own (the code under test waits for
// replies). logind's inhibitor is the write end of a pipe: the read end sees
// the end of the file once every copy of it is closed.
class FakeServices : public QDBusVirtualObject {
public:
    explicit FakeServices(QDBusConnection connection) : m_connection(connection) {}
    ~FakeServices() override {
        for (const int fd : m_readEnds) ::close(fd);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        // Held for the whole call, the delay included, so a test that asks for calls() meanwhile
        // waits until the answer has been sent.
        QMutexLocker lock(&m_mutex);
        // Recorded before anything is decided, so a refused call is in the log too. Releasing
        // cookie 41 reads "UnInhibit(41)".
        m_calls.append(message.member() + "(" + argumentsText(message) + ")");
        if (refuse) return m_connection.send(message.createErrorReply("org.freedesktop.DBus.Error.AccessDenied", "no"));
        if (message.interface() == DBusPowerAssertions::kScreenSaver && message.member() == "Inhibit") {
            if (const int ms = answerAfterMs) QThread::msleep(ulong(ms));  // this thread is the service's own
            // Counted up before it is sent: from 40 the first cookie is 41, which the tests below
            // look for.
            return m_connection.send(message.createReply(uint(++m_cookie)));
        }
        if (message.interface() == DBusPowerAssertions::kScreenSaver && message.member() == "UnInhibit") return true;
        if (message.interface() == "org.freedesktop.login1.Manager" && message.member() == "Inhibit") {
            int ends[2];
            if (::pipe(ends) != 0) return false;
            m_readEnds.append(ends[0]);
            // The wrapper duplicates the descriptor it is given, so the original has to be closed
            // right after. Left open in this process, it would keep the pipe from reporting its
            // end, and inhibitorOpen() would stay true after a release.
            const QDBusUnixFileDescriptor inhibitor(ends[1]);
            ::close(ends[1]);
            return m_connection.send(message.createReply(QVariant::fromValue(inhibitor)));
        }
        return false;
    }

    QStringList calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    // Whether some inhibitor handed out is still held open by someone.
    bool inhibitorOpen() const {
        QMutexLocker lock(&m_mutex);
        for (const int fd : m_readEnds) {
            pollfd p{fd, POLLIN, 0};
            // Nothing is written to these pipes, so poll gives 0 while a write end exists and
            // reports a hang-up once the last one is closed. The zero timeout keeps it from
            // waiting.
            if (::poll(&p, 1, 0) == 0) return true;  // no end of file yet
        }
        return false;
    }

    std::atomic<bool> refuse = false;
    std::atomic<int> answerAfterMs = 0;

private:
    static QString argumentsText(const QDBusMessage& message) {
        QStringList parts;
        for (const auto& a : message.arguments()) parts.append(a.toString());
        return parts.join(", ");
    }

    QDBusConnection m_connection;
    mutable QMutex m_mutex;
    QStringList m_calls;
    QList<int> m_readEnds;
    quint32 m_cookie = 40;
};

// One private bus standing in for both the session and the system bus, with
// the services registered as asked.
struct Buses {
    // Declared first so that the bus outlives the connection, the thread and the services, which
    // are destroyed before it.
    DbusSession session;
    QDBusConnection bus = QDBusConnection::connectToBus(session.address(), "services");
    QThread thread;
    FakeServices services{bus};

    Buses(bool screenSaver, bool login) {
        // The test's own thread is blocked in create() while it waits for a reply, so it could not
        // answer the call itself.
        services.moveToThread(&thread);
        thread.start();
        if (screenSaver) {
            bus.registerService(DBusPowerAssertions::kScreenSaver);
            bus.registerVirtualObject(DBusPowerAssertions::kScreenSaverPath, &services);
        }
        if (login) {
            bus.registerService(DBusPowerAssertions::kLogin);
            bus.registerVirtualObject(DBusPowerAssertions::kLoginPath, &services);
        }
    }
    ~Buses() {
        // The paths go first, so no new call reaches the services. Then the thread is stopped and
        // waited for, since services is destroyed right after this body and must not be in the
        // middle of a call.
        bus.unregisterObject(DBusPowerAssertions::kScreenSaverPath);
        bus.unregisterObject(DBusPowerAssertions::kLoginPath);
        thread.quit();
        thread.wait();
        QDBusConnection::disconnectFromBus("services");
        // Qt keeps a connection under its name until it is disconnected. Without this the next
        // Buses would be given the old "client", tied to a bus that has gone.
        QDBusConnection::disconnectFromBus("client");
    }
    DBusPowerAssertions::Bus client() const {
        const QString address = session.address();
        // Both buses of a test ask for the same name, so the second request gets the connection
        // that the first one made.
        return [address] { return QDBusConnection::connectToBus(address, "client"); };
    }
};

}  // namespace

TEST(DBusPowerAssertions, TheBusFormOnlyWhereBothServicesAre) {
    const struct {
        bool screenSaver, login, bus;
    } rows[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& row : rows) {
        Buses buses(row.screenSaver, row.login);
        ASSERT_TRUE(buses.session.isRunning()) << buses.session.error().toStdString();
        const auto chosen = DBusPowerAssertions::choose(buses.client(), buses.client());
        EXPECT_EQ(dynamic_cast<DBusPowerAssertions*>(chosen.get()) != nullptr, row.bus) << row.screenSaver << row.login;
        EXPECT_EQ(dynamic_cast<SimPowerAssertions*>(chosen.get()) != nullptr, !row.bus);
    }
    // No bus at all: simulated.
    const auto none = DBusPowerAssertions::choose(
        [] { return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nobus"); },
        [] { return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nobus"); });
    EXPECT_TRUE(dynamic_cast<SimPowerAssertions*>(none.get()));
    QDBusConnection::disconnectFromBus("nobus");
}

TEST(DBusPowerAssertions, DisplayKindIsAScreenSaverInhibitionAndSystemKindALogindBlock) {
    Buses buses(true, true);
    ASSERT_TRUE(buses.session.isRunning()) << buses.session.error().toStdString();
    DBusPowerAssertions power(buses.client(), buses.client());

    const auto display = power.create(Kind::preventUserIdleDisplaySleep, 255, "Halvane: keep awake");
    ASSERT_TRUE(display.id);
    EXPECT_EQ(display.status, 0);
    EXPECT_EQ(buses.services.calls(), QStringList{"Inhibit(Halvane: keep awake, PreventUserIdleDisplaySleep)"});
    power.release(*display.id);
    EXPECT_TRUE(QTest::qWaitFor([&buses] { return buses.services.calls().size() == 2; }, 5000));
    EXPECT_EQ(buses.services.calls().last(), "UnInhibit(41)") << "the cookie Inhibit answered";

    const auto system = power.create(Kind::preventUserIdleSystemSleep, 255, "Halvane: keep awake");
    ASSERT_TRUE(system.id);
    EXPECT_EQ(buses.services.calls().last(), "Inhibit(sleep, Halvane: keep awake, PreventUserIdleSystemSleep, block)");
    EXPECT_TRUE(buses.services.inhibitorOpen()) << "the descriptor is kept while held";
    power.release(*system.id);
    // Closed at release; the bus's own copies of the message go a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&buses] { return !buses.services.inhibitorOpen(); }, 5000)) << "closed at release";
    power.release(*system.id);  // an unknown identifier is ignored
    // Three calls in all: Inhibit, UnInhibit and logind's Inhibit. A logind block ends by closing
    // the descriptor, which is no call, and the second release adds none.
    EXPECT_EQ(buses.services.calls().size(), 3);
}

TEST(DBusPowerAssertions, ARefusalAnswersANonZeroStatusAndHoldsNothing) {
    Buses buses(true, true);
    ASSERT_TRUE(buses.session.isRunning()) << buses.session.error().toStdString();
    DBusPowerAssertions power(buses.client(), buses.client());
    buses.services.refuse = true;
    for (const Kind kind : {Kind::preventUserIdleDisplaySleep, Kind::preventUserIdleSystemSleep}) {
        const auto refused = power.create(kind, 255, "Halvane: keep awake");
        EXPECT_FALSE(refused.id);
        EXPECT_NE(refused.status, 0);
    }
    EXPECT_FALSE(buses.services.inhibitorOpen());
}

TEST(DBusPowerAssertions, AScreenSaverAnswerTooLateIsRefusedAndItsInhibitionLetGo) {
    Buses buses(true, true);
    ASSERT_TRUE(buses.session.isRunning()) << buses.session.error().toStdString();
    DBusPowerAssertions power(buses.client(), buses.client());
    // The answer leaves 400 ms after the caller's own limit, so create() has given up by then.
    buses.services.answerAfterMs = DBusPowerAssertions::kCallTimeoutMs + 400;
    const auto late = power.create(Kind::preventUserIdleDisplaySleep, 255, "Halvane: keep awake");
    EXPECT_FALSE(late.id);
    EXPECT_NE(late.status, 0);
    // The grant that arrives after all is released, so nothing keeps the display awake.
    EXPECT_TRUE(QTest::qWaitFor([&buses] { return buses.services.calls().contains("UnInhibit(41)"); }, 5000))
        << buses.services.calls().join("; ").toStdString();
}
