/*
 * Runs the timer controller against a live model on a simulated clock, so minutes pass without
 * waiting. Starting a countdown writes it to the model; a tick each second notices the end, and
 * ringing then starts a repeating sound and a clean-up 20 s later. The tests move the clock to
 * just before and just after those moments and read the model, the played sounds, the log and the
 * number of scheduled tasks.
 */
#include "base/Formatters.h"
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "widgets/timer/TimerController.h"

#include <gtest/gtest.h>

namespace {

// A live model and its timer controller on the test host.
struct Stage {
    // The controller holds on to the model and the host's services, so it comes last and is
    // destroyed first.
    TestHost env;
    TestModel model{env};
    TimerController timers{model, {env.clock(), env.defaults(), env.host().sounds()}};

    // The model gets a pointer to this Stage's own controller, so a Stage must stay where it was
    // made.
    Stage() { model.setTimers(&timers); }

    // Grows over the whole test, so "no more sounds" is checked by comparing sizes.
    QStringList played() { return env.host().sounds().played(); }
    // Only for use while the model has a timer, as it reads through it without a check.
    QString label() { return model.timer()->label(env.clock().now()); }
};

}  // namespace

TEST(TimerController, ATimerRunsRingsAtTheFirstTickAfterItsEndAndClearsItself) {
    Stage s;
    // The baseline to return to: once the countdown is gone, a higher number would mean a task was
    // left running.
    const int idle = s.env.clock().scheduledCount();
    // Starts on another tab, so that the switch to the timer can be seen.
    s.model.setSection(IslandSection::files);
    const QDateTime started = s.env.clock().now();
    s.timers.start(5);

    ASSERT_TRUE(s.model.timer());
    // End, length in seconds, time left while paused, and whether it is an alarm.
    EXPECT_EQ(*s.model.timer(), (IslandTimer{started.addSecs(300), 300, std::nullopt, false}));
    EXPECT_EQ(s.model.section(), IslandSection::timer) << "the hovered island opens on the timer";
    EXPECT_FALSE(s.model.timerRang());
    EXPECT_EQ(s.env.logMessages().last(), "timer: started 5.0 min");

    s.env.clock().advance(1);
    EXPECT_EQ(s.label(), "4:59");
    // 299.5 s have passed, half a second short of the end.
    s.env.clock().advance(298.5);
    EXPECT_FALSE(s.model.timerRang());
    s.env.clock().advance(0.5);  // the tick at the end itself
    EXPECT_TRUE(s.model.timerRang());
    EXPECT_EQ(s.env.logMessages().last(), "timer: finished");
    EXPECT_EQ(s.played(), QStringList{"Glass"}) << "the sound plays at once";

    s.env.clock().advance(2);
    EXPECT_EQ(s.played(), (QStringList{"Glass", "Glass"})) << "and again every 2 s";
    // 19.9 s after the end: the ten sounds are those at 0, 2, 4 and so on up to 18 s.
    s.env.clock().advance(17.9);
    EXPECT_TRUE(s.model.timerRang());
    EXPECT_EQ(s.played().size(), 10) << "at once and at 2, 4, … 18 s";
    s.env.clock().advance(0.1);
    EXPECT_FALSE(s.model.timerRang()) << "cleared 20 s after ringing";
    EXPECT_FALSE(s.model.timer());
    const auto sounds = s.played().size();
    s.env.clock().advance(10);
    EXPECT_EQ(s.played().size(), sounds) << "the bell stopped with the clean-up";
    EXPECT_EQ(s.env.clock().scheduledCount(), idle) << "no task without a countdown";
    EXPECT_EQ(s.model.section(), IslandSection::timer);
}

TEST(TimerController, APausedCountdownStandsStillAndNeverRingsUntilResumed) {
    Stage s;
    s.timers.start(1);
    s.env.clock().advance(10.5);
    s.timers.togglePause();
    // 60 s less the 10.5 that have run. Pausing stores the time left, so the end can be worked out
    // anew on resuming, however long the pause.
    EXPECT_EQ(s.model.timer()->paused, 49.5);
    const QString label = s.label();
    s.env.clock().advance(600);
    EXPECT_EQ(s.label(), label);
    EXPECT_FALSE(s.model.timerRang());
    s.timers.togglePause();
    EXPECT_FALSE(s.model.timer()->paused);
    EXPECT_EQ(s.model.timer()->total, 60) << "the length never changes";
    EXPECT_EQ(s.model.timer()->ends, s.env.clock().now().addMSecs(49500));
    // Covers the 49.5 s left and the wait for the tick that notices the end.
    s.env.clock().advance(50);
    EXPECT_TRUE(s.model.timerRang());
}

TEST(TimerController, PausingAfterTheEndBeforeTheTickHoldsItAtZeroUntilResumed) {
    Stage s;
    s.timers.start(0.01);  // 0.6 s: ends before the first tick
    s.env.clock().advance(0.8);
    s.timers.togglePause();
    // The end passed 0.2 s ago, yet the time left is held at 0, not -0.2. A stored 0 still means
    // paused; a running countdown has no value here at all.
    EXPECT_EQ(s.model.timer()->paused, 0);
    s.env.clock().advance(30);
    EXPECT_FALSE(s.model.timerRang());
    s.timers.togglePause();
    // The end is noticed by a tick, not by resuming itself, hence the extra second.
    s.env.clock().advance(1);
    EXPECT_TRUE(s.model.timerRang()) << "rings within a second of resuming";
}

TEST(TimerController, CancelStopsEveryTaskAndTheCountdown) {
    Stage s;
    const int idle = s.env.clock().scheduledCount();
    s.timers.start(0.05);
    s.env.clock().advance(3);
    ASSERT_TRUE(s.model.timerRang());
    // Makes sure the bell is live first, so that finding it cancelled below is the work of cancel.
    ASSERT_FALSE(s.timers.bellTask().isCancelled());
    s.timers.cancel();
    EXPECT_FALSE(s.model.timer());
    EXPECT_FALSE(s.model.timerRang());
    EXPECT_TRUE(s.timers.tickTask().isCancelled());
    EXPECT_TRUE(s.timers.bellTask().isCancelled());
    EXPECT_TRUE(s.timers.clearTask().isCancelled());
    EXPECT_EQ(s.env.clock().scheduledCount(), idle);
    const auto sounds = s.played().size();
    // Long enough for both the next bells and the 20 s clean-up, had either survived.
    s.env.clock().advance(30);
    EXPECT_EQ(s.played().size(), sounds);
    s.timers.togglePause();  // nothing to pause: nothing happens
    s.timers.cancel();
    EXPECT_FALSE(s.model.timer());
}

TEST(TimerController, ANewTimerWhileRingingStopsTheSoundAndOpensTheTimerTab) {
    Stage s;
    s.timers.start(0.05);
    s.env.clock().advance(3);
    ASSERT_TRUE(s.model.timerRang());
    s.model.setSection(IslandSection::files);
    s.timers.start(10);
    EXPECT_FALSE(s.model.timerRang());
    EXPECT_EQ(s.model.section(), IslandSection::timer);
    const auto sounds = s.played().size();
    // Past the old clean-up, due 20 s after the first ring, but far from the new timer's end at 10
    // minutes.
    s.env.clock().advance(25);
    EXPECT_EQ(s.played().size(), sounds) << "no bell";
    EXPECT_TRUE(s.model.timer()) << "the old clean-up does not clear the new countdown";
}

// The setting affects only the sound: in every case the timer rings in the model and is cleared on
// time.
TEST(TimerController, TheSoundSettingDecidesWhatRingsAndOnlyListedNamesPlay) {
    const struct {
        const char* what;
        std::optional<QString> sound;
        bool repeats;
        QStringList played;
    } cases[] = {
        {"missing: Glass", std::nullopt, true, {"Glass", "Glass", "Glass"}},
        {"once when repeats is off", QString("Ping"), false, {"Ping"}},
        {"the empty name is silence", QString(""), true, {}},
        {"a name not offered never plays", QString("../../../etc/passwd"), true, {}},
        {"nor does an unknown one", QString("Trumpet"), true, {}},
    };
    for (const auto& c : cases) {
        Stage s;
        // No value leaves the setting unwritten, which tests the default.
        if (c.sound) Settings::timerSound.write(s.env.defaults(), *c.sound);
        Settings::timerRepeats.write(s.env.defaults(), c.repeats);
        s.timers.start(0.05);
        // 0.05 min is 3 s. The further 4.5 s take in the sounds at 0, 2 and 4 s after the end,
        // three when repeating.
        s.env.clock().advance(3 + 4.5);
        EXPECT_TRUE(s.model.timerRang()) << c.what;
        EXPECT_EQ(s.played(), c.played) << c.what;
        // Now 24.5 s after the end, past the clean-up at 20.
        s.env.clock().advance(20);
        EXPECT_FALSE(s.model.timer()) << c.what << ": cleared all the same";
    }
}

// Shortest means the fewest digits that still read back as the same number, with ".0" added to
// whole minutes: 5 gives "5.0", while a third needs sixteen digits.
TEST(TimerController, MinutesAreLoggedInTheShortestFormWithAPoint) {
    const struct {
        double minutes;
        const char* text;
    } cases[] = {{5, "5.0"}, {1.5, "1.5"}, {0.05, "0.05"}, {120, "120.0"}, {1.0 / 3, "0.3333333333333333"}};
    for (const auto& c : cases) EXPECT_EQ(TimerController::minutesText(c.minutes), c.text) << c.minutes;
}

// The hour and minute are local to the zone, the instants in UTC. Berlin is two hours ahead in
// June, so 06:00 UTC is 08:00 there and an alarm for 9:15 ends at 07:15 UTC. In the spring night,
// 22:00 to 7:00 reads as nine hours but lasts eight. In the autumn one 2:30 comes twice, at 00:30
// and 01:30 UTC: the first counts, and from 00:45 UTC the second is passed over for the next
// day's.
TEST(TimerController, AnAlarmRingsAtTheNextSuchClockTime) {
    const struct {
        const char* what;
        const char* zone;
        QDateTime now;  // UTC
        int hour, minute;
        QDateTime ends;  // UTC
    } cases[] = {
        {"later today", "Europe/Berlin", QDateTime(QDate(2026, 6, 1), QTime(6, 0), QTimeZone::utc()), 9, 15,
         QDateTime(QDate(2026, 6, 1), QTime(7, 15), QTimeZone::utc())},
        {"the current minute is tomorrow, even at second 0", "UTC",
         QDateTime(QDate(2026, 6, 1), QTime(7, 0), QTimeZone::utc()), 7, 0,
         QDateTime(QDate(2026, 6, 2), QTime(7, 0), QTimeZone::utc())},
        {"the next minute from hh:mm:30", "UTC", QDateTime(QDate(2026, 6, 1), QTime(7, 0, 30), QTimeZone::utc()), 7, 1,
         QDateTime(QDate(2026, 6, 1), QTime(7, 1), QTimeZone::utc())},
        {"midnight across the day", "America/New_York",
         QDateTime(QDate(2026, 6, 2), QTime(3, 59, 30), QTimeZone::utc()), 0, 0,
         QDateTime(QDate(2026, 6, 2), QTime(4, 0), QTimeZone::utc())},
        {"across the spring night the real length counts", "Europe/Berlin",
         QDateTime(QDate(2026, 3, 28), QTime(21, 0), QTimeZone::utc()), 7, 0,
         QDateTime(QDate(2026, 3, 29), QTime(5, 0), QTimeZone::utc())},
        {"a skipped time gives the instant the clock jumps to", "Europe/Berlin",
         QDateTime(QDate(2026, 3, 28), QTime(21, 0), QTimeZone::utc()), 2, 30,
         QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc())},
        {"a repeated time counts at its first occurrence", "Europe/Berlin",
         QDateTime(QDate(2026, 10, 24), QTime(20, 0), QTimeZone::utc()), 2, 30,
         QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc())},
        {"between the two readings, the next day's", "Europe/Berlin",
         QDateTime(QDate(2026, 10, 25), QTime(0, 45), QTimeZone::utc()), 2, 30,
         QDateTime(QDate(2026, 10, 26), QTime(1, 30), QTimeZone::utc())},
        {"across the autumn night", "America/New_York", QDateTime(QDate(2026, 11, 1), QTime(2, 0), QTimeZone::utc()), 7,
         0, QDateTime(QDate(2026, 11, 1), QTime(12, 0), QTimeZone::utc())},
    };
    for (const auto& c : cases) {
        Stage s;
        // Both the zone and the wall clock have to be set before the alarm, which works out its
        // end from them. The zone is set by a static call, not on the Stage, so each case names
        // its own.
        Formatters::setTimeZone(c.zone);
        s.env.clock().setWallClock(c.now);
        s.timers.alarm(c.hour, c.minute);
        ASSERT_TRUE(s.model.timer()) << c.what;
        EXPECT_EQ(s.model.timer()->ends.toUTC(), c.ends) << c.what;
        // The length is real elapsed time, not the difference on the clock face: the spring case
        // gives 28800 s.
        EXPECT_EQ(s.model.timer()->total, c.now.secsTo(c.ends)) << c.what;
        EXPECT_TRUE(s.model.timer()->isAlarm) << c.what;
        EXPECT_EQ(s.env.logMessages().last(), "timer: alarm set") << c.what;
        EXPECT_EQ(s.model.section(), IslandSection::timer) << c.what;
    }
}

TEST(TimerController, AnAlarmWithNoInstantRingsInAMinute) {
    Stage s;
    const QDateTime now = s.env.clock().now();
    // No day has an hour 30, so there is no instant to find and the alarm falls back to 60 s from
    // now.
    s.timers.alarm(30, 0);
    EXPECT_EQ(s.model.timer()->ends, now.addSecs(60));
    EXPECT_EQ(s.model.timer()->total, 60);
    // Lands on the end exactly, where the tick already counts it as over.
    s.env.clock().advance(60);
    EXPECT_TRUE(s.model.timerRang());
}
