/*
 * Switches the keep-awake object on and off and checks which power assertion the simulated host
 * holds at each point. While on, Caffeinate holds one assertion whose kind depends on the lock
 * state, and swaps it when a lock change is announced. Refusals are simulated too, so being on and
 * holding an assertion are checked separately. The log lines are compared as whole lists, which
 * also catches messages that should not be there.
 */
#include "platform/machine/PowerAssertions.h"
#include "platform/session/ScreenLock.h"
#include "support/TestHost.h"
#include "widgets/keepawake/Caffeinate.h"
#include "widgets/keepawake/CaffeineCup.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Kind = PowerAssertions::Kind;

// The kinds of the assertions held now.
QList<Kind> heldKinds(TestHost& env) {
    QList<Kind> kinds;
    for (const auto& a : env.host().powerAssertions().held()) kinds.append(a.kind);
    return kinds;
}

// The keep-awake object of the test's host.
Caffeinate& keepAwake(TestHost& env) { return Caffeinate::of(env.host().powerAssertions(), env.host().screenLock()); }

}  // namespace

TEST(Caffeinate, OneObjectPerHostStartingOff) {
    TestHost env;
    Caffeinate& caffeine = keepAwake(env);
    // Asking twice for the same host must give the same address, since the tests and the cup below
    // rely on sharing one state.
    EXPECT_EQ(&caffeine, &keepAwake(env));
    EXPECT_FALSE(caffeine.isOn());
    EXPECT_FALSE(caffeine.assertion());
    EXPECT_FALSE(caffeine.locked());
}

TEST(Caffeinate, HoldsTheAssertionThatFitsTheLockState) {
    TestHost env;
    Caffeinate& caffeine = keepAwake(env);
    // Set up before start(), so that it catches the very first change.
    QSignalSpy changes(&caffeine, &Caffeinate::isOnChanged);
    caffeine.start();
    EXPECT_TRUE(caffeine.isOn());
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(env.host().powerAssertions().held().size(), 1);
    const auto held = env.host().powerAssertions().held().first();
    EXPECT_EQ(held.kind, Kind::preventUserIdleDisplaySleep);
    EXPECT_EQ(PowerAssertions::typeName(held.kind), "PreventUserIdleDisplaySleep");
    EXPECT_EQ(held.level, 255);
    EXPECT_EQ(held.name, "Halvane: keep awake");
    EXPECT_EQ(caffeine.assertion(), held.id);

    // Locking swaps it for one that lets the display sleep; never two at once.
    env.host().screenLock().setLocked(true);
    // A list of exactly one kind shows both halves of the swap: the new assertion is held and the
    // old one has been released.
    EXPECT_EQ(heldKinds(env), QList<Kind>{Kind::preventUserIdleSystemSleep});
    EXPECT_EQ(PowerAssertions::typeName(Kind::preventUserIdleSystemSleep), "PreventUserIdleSystemSleep");
    env.host().screenLock().setLocked(false);
    EXPECT_EQ(heldKinds(env), QList<Kind>{Kind::preventUserIdleDisplaySleep});
    // The swap brings a new assertion, and the object must keep its id, as that is what it has to
    // release later.
    EXPECT_EQ(caffeine.assertion(), env.host().powerAssertions().held().first().id);

    // Starting again while on changes nothing.
    caffeine.start();
    EXPECT_EQ(env.host().powerAssertions().held().size(), 1);

    caffeine.stop();
    EXPECT_FALSE(caffeine.isOn());
    EXPECT_FALSE(caffeine.assertion());
    EXPECT_TRUE(env.host().powerAssertions().held().isEmpty());
    // Two lines for the whole test: neither the lock changes nor the second start() logs anything.
    EXPECT_EQ(env.logMessages(),
              (QStringList{"caffeinate: holding the Mac awake", "caffeinate: let the Mac sleep again"}));
}

TEST(Caffeinate, LockChangesWhileOffOnlyRecordTheState) {
    TestHost env;
    Caffeinate& caffeine = keepAwake(env);
    env.host().screenLock().setLocked(true);
    EXPECT_TRUE(caffeine.locked());
    EXPECT_TRUE(env.host().powerAssertions().held().isEmpty());
    caffeine.start();
    // The lock recorded while off decides the kind at once, without waiting for another lock
    // change.
    EXPECT_EQ(heldKinds(env), QList<Kind>{Kind::preventUserIdleSystemSleep});
    caffeine.stop();
    caffeine.stop();
    EXPECT_EQ(env.logMessages(),
              (QStringList{"caffeinate: holding the Mac awake", "caffeinate: let the Mac sleep again"}))
        << "stopping while off logs nothing";
}

TEST(Caffeinate, StartsUnlockedWhateverTheSessionSays) {
    TestHost env;
    // Must come before the first keepAwake() call, which makes the object. A lock set before that
    // is never announced to it, so it goes on as if unlocked.
    env.host().screenLock().setLocked(true);
    keepAwake(env).start();
    EXPECT_EQ(heldKinds(env), QList<Kind>{Kind::preventUserIdleDisplaySleep})
        << "the lock state is learnt only from announcements";
}

TEST(Caffeinate, RefusedAssertions) {
    TestHost env;
    Caffeinate& caffeine = keepAwake(env);
    // With a value other than 0 the host turns down new assertions with that error code; 0 lets
    // them through again.
    env.host().powerAssertions().setRefusal(-536870201);
    caffeine.start();
    // A refusal at the start leaves the object off, unlike a refusal at a later lock change.
    EXPECT_FALSE(caffeine.isOn());
    EXPECT_EQ(env.logMessages(), QStringList{"caffeinate: could not hold the Mac awake (IOKit error -536870201)"});

    // Refused again at a lock change: still on, nothing held, tried again at the next.
    env.host().powerAssertions().setRefusal(0);
    caffeine.start();
    env.host().powerAssertions().setRefusal(5);
    env.host().screenLock().setLocked(true);
    // The old assertion is let go although its replacement is refused, so the object stays on
    // without an id until the next lock change.
    EXPECT_TRUE(caffeine.isOn());
    EXPECT_FALSE(caffeine.assertion());
    EXPECT_TRUE(env.host().powerAssertions().held().isEmpty());
    EXPECT_EQ(env.logMessages().last(), "caffeinate: could not hold the Mac awake (IOKit error 5)");
    env.host().powerAssertions().setRefusal(0);
    env.host().screenLock().setLocked(false);
    EXPECT_EQ(heldKinds(env), QList<Kind>{Kind::preventUserIdleDisplaySleep});

    // Switching off with nothing held only resets the state.
    env.host().powerAssertions().setRefusal(5);
    // Refusing the swap once more brings back the state of being on with nothing held, so stop()
    // finds no assertion to release.
    env.host().screenLock().setLocked(true);
    caffeine.stop();
    EXPECT_FALSE(caffeine.isOn());
    EXPECT_EQ(env.logMessages().last(), "caffeinate: let the Mac sleep again");
}

TEST(Caffeinate, TwoPressesOfTheCupHoldTheMacAwakeThenLetItGo) {
    TestHost env;
    Caffeinate& caffeine = keepAwake(env);
    const CaffeineCup cup(caffeine);
    // The cup keeps no state of its own that matters here: a press starts the shared object when
    // it is off and stops it when it is on.
    cup.press();
    EXPECT_TRUE(caffeine.isOn());
    EXPECT_EQ(heldKinds(env), QList<Kind>{Kind::preventUserIdleDisplaySleep});
    cup.press();
    EXPECT_FALSE(caffeine.isOn());
    EXPECT_TRUE(env.host().powerAssertions().held().isEmpty());
    EXPECT_EQ(env.logMessages(),
              (QStringList{"caffeinate: holding the Mac awake", "caffeinate: let the Mac sleep again"}));
}
