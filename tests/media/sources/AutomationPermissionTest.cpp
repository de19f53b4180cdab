/*
 * Checks when a permission query is sent, how long a call waits for it and which state it reports
 * otherwise, on a simulated clock and simulated Apple events. World::answer sets the status and
 * how many seconds a query takes; state(false) may use the cache and gives up after 2 s, while
 * state(true) asks a running target afresh and waits up to 60 s. A time-out starts a quiet period,
 * and a query still out also holds off unprompted ones. Waiting moves the simulated clock, so the
 * tests compare exact times and query counts.
 */
#include "media/sources/AutomationPermission.h"

#include "platform/sim/players/SimAppleEvents.h"
#include "platform/workspace/RunningApplications.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <limits>

using State = AutomationPermission::State;

namespace {

const QString kMusic = "com.apple.Music";

// A test world in which Music runs and answers the permission query as told.
struct World {
    TestHost env;
    // Built from env's services, so it must come after env. Being shared, it can be released by a
    // test while a query is still out.
    std::shared_ptr<AutomationPermission> permission = AutomationPermission::make(
        kMusic, {env.host().runningApplications(), env.host().appleEvents(), env.clock(), env.host().threads()});

    World() { env.host().runningApplications().setRunning({kMusic}); }

    SimAppleEvents& events() { return env.host().appleEvents(); }
    // Applies to queries sent from now on; one already under way keeps the status and stall it
    // started with, which the tests of stuck checks depend on.
    void answer(qint32 status, double stall = 0) { events().setAnswer(kMusic, status, stall); }
    qsizetype queryCount() { return events().queries().size(); }
    double now() { return env.clock().monotonic(); }

    // Every query an unprompted call made must have been made without a prompt.
    State unprompted() {
        // Only queries added by this call are examined, so an earlier prompted one in the same
        // test does not count against it.
        const qsizetype before = queryCount();
        const State s = permission->state(false);
        const auto queries = events().queries();
        for (qsizetype i = before; i < queries.size(); ++i) EXPECT_FALSE(queries[i].askUser);
        return s;
    }
    QStringList timeOuts() {
        QStringList lines;
        for (const auto& m : env.logMessages())
            if (m.contains("timed out")) lines << m;
        return lines;
    }
};

// The number is the length of the quiet period that follows the time-out, not the deadline that
// was exceeded.
QString timeOutLine(int seconds) {
    return QString("media: Automation permission check for com.apple.Music timed out — not asking again for %1s")
        .arg(seconds);
}

}  // namespace

TEST(AutomationPermission, EachAnswerOfTheSystem) {
    struct Case {
        qint32 status;
        State state;
        const char* text;
    };
    const Case cases[] = {
        {AppleEvents::kGranted, State::granted(), "granted"},
        {AppleEvents::kDenied, State::denied(), "denied"},
        {AppleEvents::kConsentRequired, State::notAsked(), "notAsked"},
        {AppleEvents::kNotRunning, State::appNotRunning(), "appNotRunning"},
        {AppleEvents::kNoTarget, State::other(-1705), "other(-1705)"},
        {-1712, State::other(-1712), "other(-1712)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool askUser : {false, true}) {
            // Each combination gets a fresh world: a cached grant or denial would answer the
            // unprompted call without a query, and the exact list below would not match.
            World w;
            w.answer(c.status);
            const State s = w.permission->state(askUser);
            EXPECT_EQ(s, c.state);
            EXPECT_EQ(s.toString(), c.text);
            EXPECT_EQ(w.events().queries(), (QList<SimAppleEvents::Query>{{kMusic, askUser}}));
            // A query that answers at once costs no simulated time.
            EXPECT_EQ(w.now(), 0.0);
        }
    }
    // Statuses without a state of their own keep their number, so two different ones are not
    // equal.
    EXPECT_NE(State::other(-1712), State::other(-1705));
    EXPECT_EQ(State::fromStatus(-1743), State::denied());
}

TEST(AutomationPermission, ATargetNotRunningIsNeverAskedAboutAndTheCacheStays) {
    World w;
    w.answer(AppleEvents::kGranted);
    EXPECT_EQ(w.unprompted(), State::granted());
    w.env.host().runningApplications().setRunning({});
    // Set so that a query sent by mistake would show up, as a denial replacing the cached grant.
    w.answer(AppleEvents::kDenied);
    EXPECT_EQ(w.permission->state(false), State::appNotRunning());
    EXPECT_EQ(w.permission->state(true), State::appNotRunning());
    // The list of running applications is consulted first, even for a prompted call, so the count
    // stays at the one query from before.
    EXPECT_EQ(w.queryCount(), 1);
    w.env.host().runningApplications().setRunning({kMusic});
    EXPECT_EQ(w.unprompted(), State::granted());  // from the cache, kept as it was
    EXPECT_EQ(w.queryCount(), 1);
}

TEST(AutomationPermission, GrantedIsKeptForGoodWithoutAPrompt) {
    World w;
    w.answer(AppleEvents::kGranted);
    EXPECT_EQ(w.unprompted(), State::granted());
    w.answer(AppleEvents::kDenied);
    w.env.clock().advance(3600);
    EXPECT_EQ(w.unprompted(), State::granted());
    EXPECT_EQ(w.queryCount(), 1);
    // A prompted call always asks the system.
    EXPECT_EQ(w.permission->state(true), State::denied());
    EXPECT_EQ(w.queryCount(), 2);
}

TEST(AutomationPermission, DeniedIsKeptForThirtySeconds) {
    World w;
    w.answer(AppleEvents::kDenied);
    EXPECT_EQ(w.unprompted(), State::denied());
    w.answer(AppleEvents::kGranted);
    // The two steps pin the limit: at 29 s the denial still holds, at exactly 30 s it has expired.
    w.env.clock().advance(29);
    EXPECT_EQ(w.unprompted(), State::denied());
    EXPECT_EQ(w.queryCount(), 1);
    w.env.clock().advance(1);
    EXPECT_EQ(w.unprompted(), State::granted());
    EXPECT_EQ(w.queryCount(), 2);
}

TEST(AutomationPermission, UndecidedAndOtherAnswersAreAskedAgainEachTime) {
    World w;
    // Here kNotRunning is the query's own answer while Music is still listed as running, so a
    // query does go out, unlike for a target that is not listed.
    for (const qint32 status : {AppleEvents::kConsentRequired, AppleEvents::kNotRunning, -1712}) {
        w.answer(status);
        const qsizetype before = w.queryCount();
        w.unprompted();
        w.unprompted();
        EXPECT_EQ(w.queryCount(), before + 2);
    }
}

TEST(AutomationPermission, AStalledCheckMeetsItsDeadlineAndItsLateAnswerIsDropped) {
    World w;
    w.answer(AppleEvents::kDenied);
    EXPECT_EQ(w.unprompted(), State::denied());
    // Makes the denial old enough that the next unprompted call has to ask again.
    w.env.clock().advance(30);

    // Returns 3 s after its 2 s deadline.
    w.answer(AppleEvents::kGranted, 5);
    // The clock stands at 30 s. The call gives up at 32 s, the query itself returns at 35 s, and
    // the 5 s quiet period, counted from the time-out, ends at 37 s.
    const double start = w.now();
    EXPECT_EQ(w.unprompted(), State::denied());  // the cached state, whatever its age
    EXPECT_DOUBLE_EQ(w.now() - start, 2.0);
    EXPECT_EQ(w.timeOuts(), QStringList{timeOutLine(5)});

    w.env.clock().advance(3);                    // the stuck check returns "granted" now
    EXPECT_EQ(w.unprompted(), State::denied());  // still quiet, and the late answer reached nothing
    EXPECT_EQ(w.queryCount(), 2);
    EXPECT_DOUBLE_EQ(w.now() - start, 5.0);  // answered at once

    w.env.clock().advance(2);  // the quiet period is over
    w.answer(AppleEvents::kGranted);
    EXPECT_EQ(w.unprompted(), State::granted());
    EXPECT_EQ(w.queryCount(), 3);
}

TEST(AutomationPermission, WithNothingCachedAStallGivesNotAsked) {
    World w;
    w.answer(AppleEvents::kGranted, 100);
    EXPECT_EQ(w.unprompted(), State::notAsked());
    // Now 5 s: the quiet period lasts until 7 s and the query until 100 s, so either one holds off
    // a second check.
    w.env.clock().advance(3);
    EXPECT_EQ(w.unprompted(), State::notAsked());
    EXPECT_EQ(w.queryCount(), 1);
}

TEST(AutomationPermission, AnyFinishedAnswerIsWhatAStallFallsBackTo) {
    World w;
    w.answer(-1712);
    EXPECT_EQ(w.unprompted(), State::other(-1712));
    w.answer(AppleEvents::kGranted, 10);
    // An answer of this kind does not spare the next call a query, yet it is remembered as the
    // state to report when that query stalls.
    EXPECT_EQ(w.unprompted(), State::other(-1712));
}

TEST(AutomationPermission, TheQuietPeriodGrowsWithStallsInARowAndResetsAfterAnAnswer) {
    World w;
    w.answer(AppleEvents::kGranted, 3);  // each check returns 1 s after its deadline
    QStringList expected;
    // The period doubles from 5 s, and 80 is cut to 60; the repeated 60s show that the limit
    // holds.
    for (const int backOff : {5, 10, 20, 40, 60, 60, 60}) {
        const qsizetype before = w.queryCount();
        EXPECT_EQ(w.unprompted(), State::notAsked());
        EXPECT_EQ(w.queryCount(), before + 1);
        expected << timeOutLine(backOff);
        EXPECT_EQ(w.timeOuts(), expected);

        // Inside the quiet period (and after the stuck check returned): no check, no wait.
        w.env.clock().advance(backOff - 0.5);
        const double asked = w.now();
        EXPECT_EQ(w.unprompted(), State::notAsked());
        EXPECT_EQ(w.queryCount(), before + 1);
        EXPECT_EQ(w.now(), asked);
        // Reaches the exact end of the period; the next round expects a new query at that moment.
        w.env.clock().advance(0.5);
    }

    // A query that finishes in time ends the row of stalls, so the next time-out starts from 5 s
    // again instead of 60.
    w.answer(AppleEvents::kConsentRequired);
    EXPECT_EQ(w.unprompted(), State::notAsked());
    w.answer(AppleEvents::kConsentRequired, 3);
    w.unprompted();
    expected << timeOutLine(5);
    EXPECT_EQ(w.timeOuts(), expected);
}

TEST(AutomationPermission, AStuckCheckHoldsOffUnpromptedChecksUntilItReturns) {
    World w;
    w.answer(AppleEvents::kGranted, 100);
    w.unprompted();
    w.env.clock().advance(10);  // the 5 s quiet period is long over
    const double asked = w.now();
    EXPECT_EQ(w.unprompted(), State::notAsked());
    EXPECT_EQ(w.now(), asked);
    EXPECT_EQ(w.queryCount(), 1);

    // The clock stood at 2 s after the time-out and at 12 s after the first step, so this reaches
    // exactly 100 s.
    w.env.clock().advance(88);  // the stuck check returns at 100 s
    w.answer(AppleEvents::kGranted);
    EXPECT_EQ(w.unprompted(), State::granted());
    // The second query shows that the grant is a new answer and not the late one of the stuck
    // check.
    EXPECT_EQ(w.queryCount(), 2);
}

TEST(AutomationPermission, AFinishedPromptedCheckDoesNotReleaseAStuckOne) {
    World w;
    w.answer(AppleEvents::kConsentRequired, 100);
    w.unprompted();  // stuck until 100 s

    w.answer(AppleEvents::kDenied);
    EXPECT_EQ(w.permission->state(true), State::denied());  // starts and finishes while the other is stuck
    EXPECT_EQ(w.queryCount(), 2);

    // The denial came at 2 s and the clock now shows 32 s, so its 30 s are over and just the first
    // query stands in the way.
    w.env.clock().advance(30);  // the denial is old enough to ask again, but the first check still runs
    EXPECT_EQ(w.unprompted(), State::denied());
    EXPECT_EQ(w.queryCount(), 2);

    w.env.clock().advance(68);
    EXPECT_EQ(w.unprompted(), State::denied());  // the stuck check returned at 100 s
    // A cached and a fresh denial look alike; the count is what tells that the system was asked
    // again.
    EXPECT_EQ(w.queryCount(), 3);
}

TEST(AutomationPermission, APromptedCallIgnoresTheQuietPeriodAndEndsIt) {
    World w;
    w.answer(AppleEvents::kConsentRequired, 3);
    w.unprompted();  // quiet until 7 s; the check returns at 3 s
    // At 4 s the stalled query has returned, which leaves the quiet period as the one thing the
    // prompted call has to ignore.
    w.env.clock().advance(2);

    w.answer(AppleEvents::kConsentRequired, 1);  // the user takes a second with the prompt
    const double asked = w.now();
    EXPECT_EQ(w.permission->state(true), State::notAsked());
    EXPECT_DOUBLE_EQ(w.now() - asked, 1.0);
    EXPECT_EQ(w.events().queries().last(), (SimAppleEvents::Query{kMusic, true}));

    // 5 s now, quiet no more: an unprompted call checks, and its stall counts as the first in a row.
    w.answer(AppleEvents::kConsentRequired, 3);
    w.unprompted();
    EXPECT_EQ(w.queryCount(), 3);
    // Had the prompted answer not ended the row, the second line would say 10 s.
    EXPECT_EQ(w.timeOuts(), QStringList({timeOutLine(5), timeOutLine(5)}));
}

TEST(AutomationPermission, APromptedCallWaitsUpToAMinute) {
    World w;
    w.answer(AppleEvents::kGranted, 59);
    EXPECT_EQ(w.permission->state(true), State::granted());
    EXPECT_DOUBLE_EQ(w.now(), 59.0);

    World stuck;
    // This query never returns, so the 60 s deadline has to end the wait.
    stuck.answer(AppleEvents::kGranted, std::numeric_limits<double>::infinity());
    EXPECT_EQ(stuck.permission->state(true), State::notAsked());
    EXPECT_DOUBLE_EQ(stuck.now(), 60.0);
    EXPECT_EQ(stuck.timeOuts(), QStringList{timeOutLine(5)});
}

TEST(AutomationPermission, AStuckCheckOutlivingItsPermissionIsHarmless) {
    World w;
    w.answer(AppleEvents::kGranted, 10);
    w.unprompted();
    // Drops the test's reference while the query, due at 10 s, is still out.
    w.permission.reset();
    w.env.clock().advance(20);  // the check returns with nobody left to tell
    EXPECT_EQ(w.queryCount(), 1);
}

TEST(AutomationPermission, ACheckStartedFromATimerTask) {
    World w;
    w.answer(AppleEvents::kGranted, 100);
    // Starts as a state the call should not give, so notAsked below also proves that the task ran.
    State seen = State::granted();
    w.env.clock().after(1, [&] { seen = w.unprompted(); });
    w.env.clock().advance(1.5);
    EXPECT_EQ(seen, State::notAsked());
    // The task starts at 1 s and waits 2 s inside the advance, so the clock passes the 1.5 s aimed
    // for and must not be set back.
    EXPECT_DOUBLE_EQ(w.now(), 3.0);
}
