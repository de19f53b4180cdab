/*
 * Checks how windows are moved to a space above the lock screen and back, against a simulated
 * window server that records spaces, moves and load attempts. The functions are loaded on first
 * use, a space is made the first time its level is needed and then reused, and each window is
 * added to it by number. Returning goes to the server's active space instead. A failed creation is
 * tried again on the next call, but a failed load is final.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/screens/LockScreenSpace.h"
#include "platform/sim/screens/SimWindowSpaces.h"
#include "support/TestHost.h"

namespace {

using Move = SimWindowSpaces::Move;

// winId() creates the native window if there is none yet, so each widget has a number to compare.
quint32 number(QWidget& window) { return quint32(window.winId()); }

}  // namespace

TEST(LockScreenSpace, MakesOneSpacePerLevelAndPutsEveryWindowIntoIt) {
    TestHost env;
    SimWindowSpaces& server = env.host().windowSpaces();
    QWidget first;
    QWidget second;

    EXPECT_TRUE(env.host().lockScreenSpace().moveAboveLockScreen(first));
    EXPECT_TRUE(env.host().lockScreenSpace().moveAboveLockScreen(first));
    EXPECT_TRUE(env.host().lockScreenSpace().moveAboveLockScreen(second));
    ASSERT_EQ(server.spaces().size(), 1);
    const auto space = server.spaces()[0];
    EXPECT_EQ(space.level, 400);
    EXPECT_TRUE(space.shown);
    // Moving the same window twice is sent twice: the earlier move is not taken as a reason to
    // skip the later one.
    EXPECT_EQ(
        server.moves(),
        (QList<Move>{{space.id, {number(first)}, 7}, {space.id, {number(first)}, 7}, {space.id, {number(second)}, 7}}));
    // Asking for the high level gives back the space the moves made, not a second one.
    EXPECT_EQ(env.host().lockScreenSpace().space(LockScreenSpace::Level::high), space.id);

    // The other level gets a space of its own.
    const auto low = env.host().lockScreenSpace().space(LockScreenSpace::Level::low);
    ASSERT_TRUE(low);
    EXPECT_NE(*low, space.id);
    EXPECT_EQ(server.spaces().back().level, 150);

    // The functions were loaded, and the connection asked for, once.
    EXPECT_EQ(server.opens(), 1);
    EXPECT_EQ(server.connectionRequests(), 1);
}

TEST(LockScreenSpace, AFailedCreationIsTriedAgainNextTime) {
    TestHost env;
    SimWindowSpaces& server = env.host().windowSpaces();
    server.failCreations(1);
    QWidget window;

    EXPECT_FALSE(env.host().lockScreenSpace().moveAboveLockScreen(window));
    EXPECT_TRUE(server.moves().isEmpty());
    EXPECT_TRUE(env.host().lockScreenSpace().moveAboveLockScreen(window));
    EXPECT_EQ(server.creationAttempts(), 2);
    ASSERT_EQ(server.spaces().size(), 1);
    EXPECT_EQ(server.moves().size(), 1);
    EXPECT_TRUE(env.host().lockScreenSpace().moveAboveLockScreen(window));
    EXPECT_EQ(server.creationAttempts(), 2) << "a space once made is kept";
}

TEST(LockScreenSpace, ReturnsAWindowToTheActiveSpace) {
    TestHost env;
    SimWindowSpaces& server = env.host().windowSpaces();
    server.setActiveSpace(5);
    QWidget window;
    EXPECT_TRUE(env.host().lockScreenSpace().returnToCurrentSpace(window));
    EXPECT_EQ(server.moves(), (QList<Move>{{5, {number(window)}, 7}}));
    EXPECT_TRUE(server.spaces().isEmpty()) << "going back makes no space";

    // An active space of 0 counts as none: the call fails and sends no move, so the count stays at
    // 1 from before.
    server.setActiveSpace(0);
    EXPECT_FALSE(env.host().lockScreenSpace().returnToCurrentSpace(window));
    EXPECT_EQ(server.moves().size(), 1);
}

TEST(LockScreenSpace, WithoutTheFunctionsNothingMoves) {
    // Six rows lack something that moving needs and so fail in both directions. The function for
    // the active space is needed only for going back, so without it moving up still works and
    // isAvailable() stays true.
    const struct {
        const char* name;
        bool available;
        const char* missing;  // nullptr: none
        bool moves;
        bool returns;
    } cases[] = {
        {"no framework", false, nullptr, false, false},
        {"no connection", true, WindowSpaces::kMainConnectionID, false, false},
        {"no creation", true, WindowSpaces::kSpaceCreate, false, false},
        {"no level", true, WindowSpaces::kSpaceSetAbsoluteLevel, false, false},
        {"no showing", true, WindowSpaces::kShowSpaces, false, false},
        {"no moving", true, WindowSpaces::kAddWindowsAndRemoveFromSpaces, false, false},
        {"no active space (optional)", true, WindowSpaces::kGetActiveSpace, true, false},
    };
    for (const auto& c : cases) {
        TestHost env;
        SimWindowSpaces& server = env.host().windowSpaces();
        server.setAvailable(c.available);
        if (c.missing) server.setMissing(c.missing);
        QWidget window;
        EXPECT_EQ(env.host().lockScreenSpace().isAvailable(), c.moves) << c.name;
        EXPECT_EQ(env.host().lockScreenSpace().moveAboveLockScreen(window), c.moves) << c.name;
        EXPECT_EQ(env.host().lockScreenSpace().returnToCurrentSpace(window), c.returns) << c.name;
        EXPECT_EQ(env.host().lockScreenSpace().space(LockScreenSpace::Level::high).has_value(), c.moves) << c.name;
        EXPECT_EQ(server.moves().size(), c.moves ? 1 : 0) << c.name;
        // Missing functions are found before anything is made, so no half-made space is left on
        // the server.
        if (!c.moves) {
            EXPECT_EQ(server.creationAttempts(), 0) << c.name;
        }
        // A failed load is not retried.
        server.setAvailable(true);
        env.host().lockScreenSpace().moveAboveLockScreen(window);
        // The count covers every call in the row, including the one after the framework came back.
        EXPECT_EQ(server.opens(), 1) << c.name;
    }
}
