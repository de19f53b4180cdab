#include "support/ActivatableLockers.h"
#include "support/DbusSession.h"
#include "support/ProgramCopy.h"
#include "support/TestLockService.h"

#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

// The program on this desktop's lock state (no scenario), with a screen
// locker on the session bus and others installed but not running: the log
// says when the session locks and unlocks and which service told, and none
// of the others is ever started, neither at the start nor when the locker
// followed goes away and the next one that runs takes over.
TEST(DesktopLock, TheLogNamesTheLockerThatToldAndNoIdleLockerIsStarted) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    using Kind = TestLockService::Kind;
    const ActivatableLockers installed({"org.freedesktop.ScreenSaver", "org.mate.ScreenSaver"});
    ASSERT_TRUE(installed.isReady());
    DbusSession session(installed.serviceFolder());
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    const QString address = session.address();
    std::optional<TestLockService> gnome(std::in_place, address, Kind::gnomeScreenSaver, false);
    ASSERT_TRUE(gnome->isRegistered());

    QTemporaryDir home;
    // Both buses are the private one (no logind there), and the desktop's settings stay in memory.
    ProgramCopy program(home.path(), {{},
                                      {},
                                      {},
                                      {{"DBUS_SESSION_BUS_ADDRESS", address},
                                       {"DBUS_SYSTEM_BUS_ADDRESS", address},
                                       {"GSETTINGS_BACKEND", "memory"}}});
    ASSERT_FALSE(program.waitForLog("launch: loginItemRegistered").isEmpty()) << program.errors().toStdString();
    gnome->setLocked(true);
    EXPECT_FALSE(program.waitForLog("lock: locked — told by org.gnome.ScreenSaver").isEmpty());
    gnome->setLocked(false);
    EXPECT_FALSE(program.waitForLog("lock: unlocked — told by org.gnome.ScreenSaver").isEmpty());
    EXPECT_EQ(installed.started(), "") << "at the start";

    // A locker that runs, last in the order they are asked: the ones before it are asked first.
    TestLockService cinnamon(address, Kind::cinnamonScreenSaver, false);
    ASSERT_TRUE(cinnamon.isRegistered());
    gnome.reset();
    EXPECT_FALSE(program.waitForLog("screen lock: following org.cinnamon.ScreenSaver").isEmpty());
    EXPECT_EQ(installed.started(), "") << "when the locker followed went away";

    program.process().terminate();
    EXPECT_EQ(program.finish(), 0) << program.errors().toStdString();
}
