#include "platform/desktop/input/LogindKeyEvents.h"
#include "platform/desktop/session/LogindScreenLock.h"
#include "support/ActivatableLockers.h"
#include "support/DbusSession.h"
#include "support/TestLockService.h"

#include <QSignalSpy>

#include <optional>

#include <gtest/gtest.h>

namespace {
// No socket exists at this path, so the connection is never made. Its name is still registered
// with Qt, and callers must disconnect it like a working one.
QDBusConnection nowhere(const QString& name) {
    return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", name);
}
}  // namespace

TEST(LogindScreenLock, FollowsLogindOrElseAScreenLockerBothWays) {
    using Kind = TestLockService::Kind;
    const struct {
        Kind kind;
        const char* source;
    } cases[] = {{Kind::logind, "logind"},
                 {Kind::screenSaver, "org.freedesktop.ScreenSaver"},
                 {Kind::gnomeScreenSaver, "org.gnome.ScreenSaver"},
                 {Kind::mateScreenSaver, "org.mate.ScreenSaver"},
                 {Kind::cinnamonScreenSaver, "org.cinnamon.ScreenSaver"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        DbusSession session;
        ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
        const QString address = session.address();
        // One daemon plays either bus. For logind it stands in as the system bus and the session
        // bus is unreachable; for a locker it is the other way round.
        const bool onSystemBus = c.kind == TestLockService::Kind::logind;
        {
            // The last argument is the locked state the service starts with.
            TestLockService service(address, c.kind, true);
            ASSERT_TRUE(service.isRegistered());
            QStringList warnings;
            const auto onBus = [address] { return QDBusConnection::connectToBus(address, "lock-client"); };
            const auto off = [] { return nowhere("lock-none"); };
            // The two lambdas have different types, so one arm of each choice is wrapped in Bus to
            // give both arms a common type.
            LogindScreenLock lock(onSystemBus ? LogindScreenLock::Bus(onBus) : off,
                                  onSystemBus ? LogindScreenLock::Bus(off) : onBus,
                                  [&warnings](const QString& line) { warnings.append(line); });
            EXPECT_FALSE(lock.isAvailable()) << "nothing is known before the start";
            lock.start();
            EXPECT_EQ(lock.source(), c.source);
            EXPECT_TRUE(lock.isAvailable());
            EXPECT_TRUE(lock.isLocked()) << "the state at the start is read";
            EXPECT_TRUE(warnings.isEmpty());

            // The spies are made after the start, so they count only changes and not the state
            // read at the start.
            QSignalSpy unlocked(&lock, &ScreenLock::screenUnlocked);
            QSignalSpy locked(&lock, &ScreenLock::screenLocked);
            service.setLocked(false);
            // The wait runs the event loop until the signal comes, and gives false after ten
            // seconds.
            ASSERT_TRUE(unlocked.wait(10000));
            EXPECT_FALSE(lock.isLocked());
            service.setLocked(true);
            ASSERT_TRUE(locked.wait(10000));
            EXPECT_TRUE(lock.isLocked());
            EXPECT_EQ(unlocked.size(), 1) << "logind's Lock and its LockedHint change are one change";

            // Only logind's case is tried for sleep; the lockers are not asked for it.
            if (onSystemBus) {
                QSignalSpy woke(&lock, &ScreenLock::screensDidWake);
                service.sleepAndWake();
                ASSERT_TRUE(woke.wait(10000));
                EXPECT_EQ(woke.size(), 1) << "going to sleep is no wake";
            }
        }
        // The next case opens these names again for a daemon at another address. Without this,
        // connectToBus would return the connection to the daemon that has stopped.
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
    // Two failed buses give one warning between them. It is compared after the follower is
    // destroyed, so its end must add none either.
    EXPECT_EQ(warnings, QStringList{LogindScreenLock::kUnavailable});
    QDBusConnection::disconnectFromBus("empty");
    QDBusConnection::disconnectFromBus("none");
}

TEST(LogindScreenLock, PicksUpALockerThatStartsLaterAndDropsItWhenItGoes) {
    using Kind = TestLockService::Kind;
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    const QString address = session.address();
    QStringList warnings;
    QStringList notes;
    {
        // The system bus is unreachable throughout, which leaves only the screen lockers to
        // follow.
        LogindScreenLock lock([] { return nowhere("late-none"); },
                              [address] { return QDBusConnection::connectToBus(address, "late-client"); },
                              [&warnings](const QString& line) { warnings.append(line); },
                              [&notes](const QString& line) { notes.append(line); });
        lock.start();
        // Nothing runs yet. The follower must stay ready for lockers that appear later, because
        // start() is not called again.
        EXPECT_FALSE(lock.isAvailable());
        QSignalSpy locked(&lock, &ScreenLock::screenLocked);
        QSignalSpy unlocked(&lock, &ScreenLock::screenUnlocked);
        for (const Kind kind :
             {Kind::gnomeScreenSaver, Kind::mateScreenSaver, Kind::cinnamonScreenSaver, Kind::screenSaver}) {
            // Held in an optional so that it can be taken off the bus in the middle of a turn
            // while the follower lives on.
            std::optional<TestLockService> service(std::in_place, address, kind, true);
            const QString name = service->name();
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(service->isRegistered());
            // The service is locked from its first moment, so picking it up is itself a change
            // from unlocked to locked and must be signalled.
            ASSERT_TRUE(locked.wait(10000)) << "a locker that starts while the screen is locked";
            EXPECT_TRUE(lock.isAvailable());
            EXPECT_TRUE(lock.isLocked());
            EXPECT_EQ(lock.source(), name);
            service->setLocked(false);
            ASSERT_TRUE(unlocked.wait(10000));
            service->setLocked(true);
            ASSERT_TRUE(locked.wait(10000)) << "its signals are followed";

            // The locker goes while it is locked. Nobody would be left to report an unlock, so the
            // follower has to signal one itself.
            service.reset();
            ASSERT_TRUE(unlocked.wait(10000)) << "a locker gone leaves the session unlocked";
            EXPECT_FALSE(lock.isAvailable());
            EXPECT_EQ(lock.source(), "");
            EXPECT_EQ(notes, (QStringList{"screen lock: following " + name,
                                          "screen lock: " + name + " went away — no longer followed"}));
            // Each turn expects exactly its own two notes, so those of the turn before must go.
            notes.clear();
            locked.clear();
            unlocked.clear();
        }
    }
    // Four lockers came and went, yet the only warning is the one from the empty start; arrivals
    // and losses go to the notes instead.
    EXPECT_EQ(warnings, QStringList{LogindScreenLock::kUnavailable});
    QDBusConnection::disconnectFromBus("late-client");
    QDBusConnection::disconnectFromBus("late-none");
}

TEST(LogindScreenLock, WhenTheFollowedLockerGoesTheNextOneStillThereTakesOver) {
    using Kind = TestLockService::Kind;
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    const QString address = session.address();
    QStringList notes;
    {
        // The two lockers differ in state, unlocked here and locked in the next, so the switch
        // between them shows as a screenLocked signal.
        std::optional<TestLockService> gnome(std::in_place, address, Kind::gnomeScreenSaver, false);
        TestLockService cinnamon(address, Kind::cinnamonScreenSaver, true);
        ASSERT_TRUE(gnome->isRegistered() && cinnamon.isRegistered());
        LogindScreenLock lock([] { return nowhere("next-none"); },
                              [address] { return QDBusConnection::connectToBus(address, "next-client"); },
                              [](const QString&) {}, [&notes](const QString& line) { notes.append(line); });
        lock.start();
        // With both running, GNOME's locker is preferred to Cinnamon's.
        EXPECT_EQ(lock.source(), "org.gnome.ScreenSaver");
        EXPECT_FALSE(lock.isLocked());
        QSignalSpy locked(&lock, &ScreenLock::screenLocked);
        gnome.reset();
        // Cinnamon's locker never changed its state. The signal comes from reading that state when
        // it takes over.
        ASSERT_TRUE(locked.wait(10000));
        EXPECT_EQ(lock.source(), "org.cinnamon.ScreenSaver");
        EXPECT_TRUE(lock.isAvailable());
        // The loss is told before the new choice, and nothing is noted for the locker found at the
        // start.
        EXPECT_EQ(notes, (QStringList{"screen lock: org.gnome.ScreenSaver went away — no longer followed",
                                      "screen lock: following org.cinnamon.ScreenSaver"}));
    }
    QDBusConnection::disconnectFromBus("next-client");
    QDBusConnection::disconnectFromBus("next-none");
}

// A matched face lets the user in through logind's Unlock on the session's
// own object; a refusal or a session logind does not run is said, not hidden.
TEST(LogindScreenLock, UnlocksTheSessionThroughLogindOrSaysWhyNot) {
    using Kind = TestLockService::Kind;
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    const QString address = session.address();
    {
        TestLockService logind(address, Kind::logind, true);
        ASSERT_TRUE(logind.isRegistered());
        LogindScreenLock lock([address] { return QDBusConnection::connectToBus(address, "unlock-client"); },
                              [] { return nowhere("unlock-none"); }, [](const QString&) {});
        lock.start();
        // Works through the follower it is given, so the follower is declared first and outlives
        // it.
        LogindKeyEvents keys(lock);
        EXPECT_TRUE(keys.unlocksSession());
        EXPECT_FALSE(keys.postsKeys());
        EXPECT_EQ(keys.makeSource(), 0) << "no key event is ever made here";

        logind.setRefusesUnlock(true);
        // The reason carries both the D-Bus error name and its message.
        EXPECT_EQ(keys.unlockSession(),
                  QStringLiteral("logind refused (org.freedesktop.DBus.Error.AccessDenied: Permission denied)"));
        // A refused request must not change the state, which is still locked.
        EXPECT_TRUE(lock.isLocked());

        logind.setRefusesUnlock(false);
        // The spy is in place before the request, so the signal is not missed however early it
        // comes.
        QSignalSpy unlocked(&lock, &ScreenLock::screenUnlocked);
        // No value means that logind accepted the request; a value is the reason it failed.
        EXPECT_EQ(keys.unlockSession(), std::nullopt);
        ASSERT_TRUE(unlocked.wait(10000)) << "logind's own Unlock signal follows";
        EXPECT_FALSE(lock.isLocked());
        // The refused request is counted as well as the granted one.
        EXPECT_EQ(logind.unlockRequests(), 2);
    }
    {
        TestLockService locker(address, Kind::gnomeScreenSaver, true);
        LogindScreenLock lock([] { return nowhere("unlock-none2"); },
                              [address] { return QDBusConnection::connectToBus(address, "unlock-client2"); },
                              [](const QString&) {});
        lock.start();
        // A followed screen locker is no way in: the unlock is logind's alone, so the answer is a
        // reason even though the session's locker is running.
        EXPECT_EQ(LogindKeyEvents(lock).unlockSession(), QStringLiteral("logind does not run this session"));
    }
    // The two blocks use different names because the first block's connections stay open until
    // here.
    for (const char* name : {"unlock-client", "unlock-none", "unlock-none2", "unlock-client2"})
        QDBusConnection::disconnectFromBus(name);
}

// The screens light again not only at the end of sleep but when the user
// comes back after the screen blanked: logind's IdleHint going back to false
// (also when the session was idle at the start), or a screensaver's
// WakeUpScreen. Going idle, or staying in use, wakes nothing.
TEST(LogindScreenLock, TheUserComingBackAfterTheScreenBlankedWakesTheScreens) {
    using Kind = TestLockService::Kind;
    DbusSession session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    const QString address = session.address();
    {
        TestLockService logind(address, Kind::logind, true);
        ASSERT_TRUE(logind.isRegistered());
        // Set before the follower starts, so it can learn of the idle state only by reading it,
        // not from a change.
        logind.setIdle(true);
        LogindScreenLock lock([address] { return QDBusConnection::connectToBus(address, "idle-client"); },
                              [] { return nowhere("idle-none"); }, [](const QString&) {});
        lock.start();
        QSignalSpy woke(&lock, &ScreenLock::screensDidWake);
        QSignalSpy unlocked(&lock, &ScreenLock::screenUnlocked);
        // The first wake: the session was idle when the follower started and is now in use.
        logind.setIdle(false);
        ASSERT_TRUE(woke.wait(10000)) << "idle since before the start";
        // Already in use, so this must wake nothing. The next line goes idle, which must not
        // either; only the return after it is the second wake.
        logind.setIdle(false);
        logind.setIdle(true);
        logind.setIdle(false);
        ASSERT_TRUE(woke.wait(10000));
        // The bus keeps the order: once the unlock is heard, every change before it was.
        logind.setLocked(false);
        ASSERT_TRUE(unlocked.wait(10000));
        // Four idle changes were asked for after the start, and two of them count as the user
        // coming back.
        EXPECT_EQ(woke.size(), 2);
        EXPECT_TRUE(lock.isAvailable());
    }
    {
        TestLockService locker(address, Kind::gnomeScreenSaver, true);
        LogindScreenLock lock([] { return nowhere("idle-none2"); },
                              [address] { return QDBusConnection::connectToBus(address, "idle-client2"); },
                              [](const QString&) {});
        lock.start();
        ASSERT_EQ(lock.source(), "org.gnome.ScreenSaver");
        QSignalSpy woke(&lock, &ScreenLock::screensDidWake);
        locker.wakeUpScreen();
        ASSERT_TRUE(woke.wait(10000));
        EXPECT_TRUE(lock.isLocked()) << "the screen lights, still locked";
    }
    for (const char* name : {"idle-client", "idle-none", "idle-none2", "idle-client2"})
        QDBusConnection::disconnectFromBus(name);
}

// Screen lockers installed but not running (another desktop's, say) stay
// that way: the bus could start them for a call, and one started would lock
// the screen on a schedule of its own. Each stand-in here leaves a mark when
// the bus starts it. The lockers are asked at the start and again when the
// one followed goes; neither may start one.
TEST(LogindScreenLock, NeverStartsALockerThatIsNotRunning) {
    using Kind = TestLockService::Kind;
    // Declared before the bus, so the service folder outlasts the daemon that reads it.
    const ActivatableLockers installed({"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"});
    ASSERT_TRUE(installed.isReady());
    DbusSession session(installed.serviceFolder());
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    const QString address = session.address();
    QStringList notes;
    {
        // A running locker behind the activatable ones in the order they are asked.
        std::optional<TestLockService> cinnamon(std::in_place, address, Kind::cinnamonScreenSaver, false);
        ASSERT_TRUE(cinnamon->isRegistered());
        LogindScreenLock lock([] { return nowhere("noauto-none"); },
                              [address] { return QDBusConnection::connectToBus(address, "noauto-client"); },
                              [](const QString&) {}, [&notes](const QString& line) { notes.append(line); });
        lock.start();
        // Both activatable names come earlier in the order, so the follower had to pass them over
        // to reach this one.
        EXPECT_EQ(lock.source(), "org.cinnamon.ScreenSaver");
        EXPECT_EQ(installed.started(), "") << "asked at the start";

        // When the one followed goes, the others are asked in turn until one that runs answers.
        TestLockService mate(address, Kind::mateScreenSaver, true);
        ASSERT_TRUE(mate.isRegistered());
        QSignalSpy locked(&lock, &ScreenLock::screenLocked);
        cinnamon.reset();
        ASSERT_TRUE(locked.wait(10000));
        EXPECT_EQ(lock.source(), "org.mate.ScreenSaver");
        EXPECT_EQ(notes.last(), "screen lock: following org.mate.ScreenSaver");
        // The second search passes the same two names again, and must leave them unstarted as the
        // first did.
        EXPECT_EQ(installed.started(), "") << "asked when the locker followed went away";
    }
    QDBusConnection::disconnectFromBus("noauto-client");
    QDBusConnection::disconnectFromBus("noauto-none");
}
