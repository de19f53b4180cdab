/*
 * Runs the screen lock against a test lock service on a private bus. The lock takes two functions
 * that open its buses, the system bus for logind and the session bus for the screensaver, and a
 * callback for warnings. Nothing is known until start(), which reads the current state before it
 * returns; later changes arrive as signals and need the event loop.
 */
#include "platform/desktop/LogindScreenLock.h"
#include "support/DbusSession.h"
#include "support/TestLockService.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Gives a connection that is not connected, as no bus listens at that path. Qt keeps connections
// by name, so each use needs a name of its own.
QDBusConnection nowhere(const QString& name) {
    return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", name);
}
}  // namespace

TEST(LogindScreenLock, FollowsLogindOrElseTheScreensaverBothWays) {
    const struct {
        TestLockService::Kind kind;
        const char* source;
    } cases[] = {{TestLockService::Kind::logind, "logind"}, {TestLockService::Kind::screenSaver, "screensaver"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // Each case gets a fresh bus, so the service of the first cannot answer in the second.
        DbusSession session;
        ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
        const QString address = session.address();
        const bool onSystemBus = c.kind == TestLockService::Kind::logind;
        {
            TestLockService service(address, c.kind, true);
            ASSERT_TRUE(service.isRegistered());
            QStringList warnings;
            const auto onBus = [address] { return QDBusConnection::connectToBus(address, "lock-client"); };
            const auto off = [] { return nowhere("lock-none"); };
            // The two lambdas have different types, so one is converted to Bus to give the
            // conditional a common type.
            LogindScreenLock lock(onSystemBus ? LogindScreenLock::Bus(onBus) : off,
                                  onSystemBus ? LogindScreenLock::Bus(off) : onBus,
                                  [&warnings](const QString& line) { warnings.append(line); });
            EXPECT_FALSE(lock.isAvailable()) << "nothing is known before the start";
            lock.start();
            EXPECT_EQ(lock.source(), c.source);
            EXPECT_TRUE(lock.isAvailable());
            EXPECT_TRUE(lock.isLocked()) << "the state at the start is read";
            EXPECT_TRUE(warnings.isEmpty());

            // The spies are set up after start(), which keeps the initial state out of the counts,
            // and before the change, so its signal cannot be missed.
            QSignalSpy unlocked(&lock, &ScreenLock::screenUnlocked);
            QSignalSpy locked(&lock, &ScreenLock::screenLocked);
            service.setLocked(false);
            ASSERT_TRUE(unlocked.wait(10000));
            EXPECT_FALSE(lock.isLocked());
            service.setLocked(true);
            ASSERT_TRUE(locked.wait(10000));
            EXPECT_TRUE(lock.isLocked());
            // Counted after the lock has followed too, so a repeated unlock arriving meanwhile
            // would show.
            EXPECT_EQ(unlocked.size(), 1) << "logind's Lock and its LockedHint change are one change";

            if (onSystemBus) {
                QSignalSpy woke(&lock, &ScreenLock::screensDidWake);
                service.sleepAndWake();
                ASSERT_TRUE(woke.wait(10000));
                EXPECT_EQ(woke.size(), 1) << "going to sleep is no wake";
            }
        }
        // The names are used again in the next pass; left open, they would return the connection
        // to the bus that has ended.
        QDBusConnection::disconnectFromBus("lock-client");
        QDBusConnection::disconnectFromBus("lock-none");
    }
}

TEST(LogindScreenLock, WithNeitherServiceItIsUnavailableAndSaysSoOnce) {
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    const QString address = session.address();
    QStringList warnings;
    {
        // A bus without the services, and no bus at all.
        LogindScreenLock lock([address] { return QDBusConnection::connectToBus(address, "empty"); },
                              [] { return nowhere("none"); },
                              [&warnings](const QString& line) { warnings.append(line); });
        lock.start();
        EXPECT_FALSE(lock.isAvailable());
        EXPECT_FALSE(lock.isLocked());
        EXPECT_EQ(lock.source(), "");
    }
    // Compared after the lock is destroyed, so a second warning at any point of its life would
    // fail here.
    EXPECT_EQ(warnings, QStringList{LogindScreenLock::kUnavailable});
    QDBusConnection::disconnectFromBus("empty");
    QDBusConnection::disconnectFromBus("none");
}
