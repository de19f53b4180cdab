#include "platform/sim/SimulatedHost.h"

#include "platform/desktop/ProgramHost.h"
#include "platform/input/KeyEvents.h"
#include "platform/screens/LockScreenSpace.h"
#include "platform/sim/SimThreads.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

// simulated<T>() finds a service's simulated form wherever it is still in
// place, and answers none where a real form replaced it.
TEST(SimulatedHost, SimulatedFindsTheSimulatedFormOrNone) {
    TestHost env;
    SimulatedHost& host = env.host();
    EXPECT_EQ(host.simulated<SimScreens>(), &host.screens());
    EXPECT_EQ(host.simulated<SimWorkspace>(), &host.workspace());
    EXPECT_EQ(host.simulated<SimulatedNetworkPath>(), &host.networkPath());
    EXPECT_EQ(host.simulated<SimThreads>(), &static_cast<Host&>(host).threads());

    // The program's host in a scripted run: the screens stay simulated, the
    // alerts are real dialogs, the network is this desktop's here.
    ProgramHost::Mode mode;
    mode.virtualClock = true;
    mode.simulatedPlayers = true;
    mode.simulatedNotifications = true;
    mode.simulatedPower = true;
    mode.simulatedPasteboard = true;
    mode.simulatedLock = true;
    mode.simulatedAudio = true;
    mode.simulatedCalendar = true;
    {
        ProgramHost program([](const QString&) {}, mode);
        EXPECT_EQ(program.simulated<SimScreens>(), &static_cast<Host&>(program).screens());
        EXPECT_EQ(program.simulated<SimCalendarStore>(), &static_cast<Host&>(program).calendarStore());
        EXPECT_NE(program.simulated<SimPasteboard>(), nullptr);
        EXPECT_EQ(program.simulated<SimAlerts>(), nullptr);
        EXPECT_EQ(program.simulated<SimulatedNetworkPath>(), nullptr);
        // A scenario's lock screen has its layer above it.
        EXPECT_TRUE(program.lockScreenSpace().isAvailable());
        EXPECT_NE(program.simulated<SimKeyEvents>(), nullptr) << "a scenario's lock comes with its login window";
    }

    // A scenario that scripts the account answers the alerts and the
    // keychain's dialog; without its lock, logind unlocks in place of keys.
    mode.simulatedAccount = true;
    mode.simulatedLock = false;
    ProgramHost scripted([](const QString&) {}, mode);
    EXPECT_NE(scripted.simulated<SimAlerts>(), nullptr);
    EXPECT_NE(scripted.simulated<SimKeychain>(), nullptr);
    EXPECT_NE(scripted.simulated<SimLocalDirectory>(), nullptr);
    EXPECT_EQ(scripted.simulated<SimKeyEvents>(), nullptr);
    EXPECT_TRUE(static_cast<Host&>(scripted).keyEvents().unlocksSession());
    // This desktop's own lock screen has no spaces above it.
    EXPECT_FALSE(scripted.lockScreenSpace().isAvailable());
}
