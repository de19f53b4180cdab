/*
 * Drives Reachability with a simulated network path and a virtual clock, and checks what it logs
 * and when it calls its return hook. The tests change the path with setSatisfied and then run the
 * clock's pending queue, because an update takes effect only on that turn. Between the two calls
 * isUp still gives the old answer, so leaving out runPending would test nothing. A return is a
 * change from down to up, not merely an update that says up.
 */
#include "app/Reachability.h"
#include "platform/sim/machine/SimulatedNetworkPath.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

SimulatedNetworkPath& pathOf(TestHost& env) { return env.host().networkPath(); }

}  // namespace

// An offline start is logged as a loss, but an online start is not a return, so the hook stays
// silent in both cases.
TEST(Reachability, StartingReportsOnlyAnOfflineStart) {
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        TestHost env;
        pathOf(env).setSatisfied(online);
        Reachability reachability(env.host().networkPath(), env.clock());
        int returns = 0;
        reachability.setOnReturn([&] { ++returns; });
        reachability.start();
        env.clock().runPending();

        EXPECT_EQ(reachability.isUp(), online);
        EXPECT_EQ(env.logMessages(), online ? QStringList{} : QStringList{"network: gone"});
        EXPECT_EQ(returns, 0);
    }
}

TEST(Reachability, GoingOfflineAndBackCallsTheHookOnce) {
    TestHost env;
    SimulatedNetworkPath& path = pathOf(env);
    Reachability reachability(env.host().networkPath(), env.clock());
    reachability.start();
    int returns = 0;
    reachability.setOnReturn([&] { ++returns; });  // installed after start

    path.setSatisfied(false);
    // The update hops to the main thread before anything changes.
    EXPECT_TRUE(reachability.isUp());
    env.clock().runPending();
    EXPECT_FALSE(reachability.isUp());
    path.setSatisfied(false);  // still down: nothing new
    env.clock().runPending();
    path.setSatisfied(true);
    env.clock().runPending();
    path.setSatisfied(true);  // another path, still up (Wi-Fi to Ethernet)
    path.setSatisfied(true);
    env.clock().runPending();

    EXPECT_EQ(env.logMessages(), (QStringList{"network: gone", "network: back"}));
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(reachability.isUp());
}

TEST(Reachability, SecondStartAddsNoSecondHandler) {
    TestHost env;
    SimulatedNetworkPath& path = pathOf(env);
    Reachability reachability(env.host().networkPath(), env.clock());
    int returns = 0;
    reachability.setOnReturn([&] { ++returns; });
    reachability.start();
    reachability.start();
    EXPECT_EQ(path.startCount(), 1);

    // Both changes are queued before the queue runs once, and each carries its own value. A
    // handler that read the path's present state on its turn would see it up twice and log
    // nothing.
    path.setSatisfied(false);
    path.setSatisfied(true);
    env.clock().runPending();
    EXPECT_EQ(env.logMessages(), (QStringList{"network: gone", "network: back"}));
    EXPECT_EQ(returns, 1);
}

TEST(Reachability, ReturnWithoutHookOnlyLogs) {
    TestHost env;
    SimulatedNetworkPath& path = pathOf(env);
    Reachability reachability(env.host().networkPath(), env.clock());
    reachability.start();
    path.setSatisfied(false);
    path.setSatisfied(true);
    env.clock().runPending();
    EXPECT_EQ(env.logMessages(), (QStringList{"network: gone", "network: back"}));
}

TEST(Reachability, UpdateArrivingAfterTheMonitorIsGoneDoesNothing) {
    TestHost env;
    SimulatedNetworkPath& path = pathOf(env);
    int returns = 0;
    {
        // Held by pointer in an inner block so that it is destroyed while the update to true is
        // still queued.
        auto reachability = std::make_unique<Reachability>(env.host().networkPath(), env.clock());
        reachability->setOnReturn([&] { ++returns; });
        reachability->start();
        path.setSatisfied(false);
        env.clock().runPending();
        path.setSatisfied(true);  // queued for the main thread …
    }
    env.clock().runPending();  // … which runs it after the monitor is gone
    path.setSatisfied(false);  // and later updates reach nobody
    env.clock().runPending();
    EXPECT_EQ(env.logMessages(), QStringList{"network: gone"});
    EXPECT_EQ(returns, 0);
}

TEST(Reachability, UnavailableMonitorStaysUpAndSilent) {
    TestHost env;
    SimulatedNetworkPath& path = pathOf(env);
    // The path is also down, so an available monitor would log its loss here. Staying up shows
    // that without a monitor the network is taken to be there, even though isStarted is true.
    path.setAvailable(false);
    path.setSatisfied(false);
    Reachability reachability(env.host().networkPath(), env.clock());
    reachability.start();
    env.clock().runPending();
    EXPECT_TRUE(reachability.isStarted());
    EXPECT_TRUE(reachability.isUp());
    EXPECT_TRUE(env.logMessages().isEmpty());
}
