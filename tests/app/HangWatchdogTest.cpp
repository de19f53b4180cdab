#include "app/HangWatchdog.h"
#include "app/MainLoopStamp.h"
#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "platform/Relauncher.h"
#include "platform/UserDefaults.h"
#include "platform/sim/SimRelauncher.h"
#include "platform/sim/session/SimScreenLock.h"
#include "support/TestHost.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <thread>

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

struct RecordingRelauncher : Relauncher {
    std::vector<double> requests;  // monotonic times of the requests
    std::function<double()> monotonic;
    bool relaunchAfterExit() override {
        requests.push_back(monotonic());
        return true;
    }
};

// Runs one watchdog's loop on the test thread in virtual time. The main
// thread is modelled by its loop's stamp: waiting for events, except while
// it is blocked, when it has been working since the block began. A ping is
// answered at once by a main thread able to turn, otherwise as soon as it
// is again; a main thread stopped in its wait gives no sign of life.
class Scene {
public:
    explicit Scene(TestHost& env) : m_env(env) {
        m_recorder->monotonic = [this] { return m_env.clock().monotonic(); };
    }

    // The main thread stops answering from `from` (virtual seconds) for `seconds`.
    void blockMain(double from, double seconds) {
        m_blockedFrom = from;
        m_blockedUntil = from + seconds;
    }
    // The main thread stops in its wait for events (it stays "waiting").
    void stopMain(double from, double seconds) {
        m_stoppedFrom = from;
        m_stoppedUntil = from + seconds;
    }
    // The whole process, this watchdog included, stands still from `from`
    // for `seconds`: the look due in that time comes when it ends.
    void freeze(double from, double seconds) {
        m_frozenFrom = from;
        m_frozenSeconds = seconds;
    }
    // Replaces the recording relauncher; before the first run.
    void useRelauncher(std::shared_ptr<Relauncher> relauncher) { m_relauncher = std::move(relauncher); }

    // Runs the loop for `seconds` more of virtual time, or until the process
    // exits. Later runs continue the same watchdog.
    void run(double seconds) {
        m_stopAt = m_env.clock().monotonic() + seconds;
        if (!m_watchdog) m_watchdog = std::make_unique<HangWatchdog>(environment());
        m_watchdog->run();
    }

    HangWatchdog::Environment environment() {
        HangWatchdog::Environment e;
        e.sleep = [this](double seconds) {
            const double now = m_env.clock().monotonic();
            if (now + seconds > m_stopAt + 1e-9) return false;
            double slept = seconds;
            if (m_frozenFrom >= now && m_frozenFrom <= now + seconds) slept += m_frozenSeconds;
            looks.push_back(now + slept);
            m_env.clock().advance(slept);
            return true;
        };
        SimClock& clock = m_env.clock();
        e.monotonic = [&clock] { return clock.monotonic(); };
        e.wallTime = [&clock] { return double(clock.now().toMSecsSinceEpoch()) / 1000.0; };
        e.mainBusySince = [this]() -> std::optional<double> {
            const double now = m_env.clock().monotonic();
            if (now >= m_blockedFrom && now < m_blockedUntil) return m_blockedFrom;
            return std::nullopt;
        };
        e.mainLastSeen = [this] { return lastSeen(m_env.clock().monotonic()); };
        e.pingMain = [this] { pings.push_back(m_env.clock().monotonic()); };
        SimScreenLock& lock = m_env.host().screenLock();
        e.isScreenLocked = [&lock] { return lock.isLocked(); };
        e.relauncher = m_relauncher.get();
        e.exit = [this](int status) { exits.push_back(status); };
        e.defaults = &m_env.defaults();
        e.onTick = onTick;
        return e;
    }

    double wallNow() const { return double(m_env.clock().now().toMSecsSinceEpoch()) / 1000.0; }
    // Virtual times at which a relaunch was asked for (recording relauncher).
    const std::vector<double>& relaunches() const { return m_recorder->requests; }
    std::vector<int> exits;
    std::vector<double> looks;     // virtual times of the looks
    std::vector<double> pings;     // virtual times of the pings
    std::function<bool()> onTick;  // before the first run

private:
    // When the main thread, unable to turn from `from` to `until`, answers
    // something asked of it at `t`.
    static double answerAt(double t, double from, double until) { return t >= from && t < until ? until : t; }

    // The main thread's last mark by `now`: the start, a block's beginning
    // and end, a stop's end, and the answers to the pings.
    double lastSeen(double now) const {
        double seen = 0;
        const auto mark = [&](double t) {
            if (t <= now) seen = std::max(seen, t);
        };
        mark(m_blockedFrom);
        mark(m_blockedUntil);
        mark(m_stoppedUntil);
        for (const double ping : pings)
            mark(answerAt(answerAt(ping, m_blockedFrom, m_blockedUntil), m_stoppedFrom, m_stoppedUntil));
        return seen;
    }

    TestHost& m_env;
    std::shared_ptr<RecordingRelauncher> m_recorder = std::make_shared<RecordingRelauncher>();
    std::shared_ptr<Relauncher> m_relauncher = m_recorder;
    std::unique_ptr<HangWatchdog> m_watchdog;
    double m_blockedFrom = kForever;
    double m_blockedUntil = kForever;
    double m_stoppedFrom = kForever;
    double m_stoppedUntil = kForever;
    double m_frozenFrom = kForever;
    double m_frozenSeconds = 0;
    double m_stopAt = 0;
};

QString silentLine(int seconds) {
    return QStringLiteral("watchdog: main thread silent for %1s while unlocked — relaunching").arg(seconds);
}

}  // namespace

TEST(HangWatchdog, AnsweringMainThreadOrShortBlockIsLeftAlone) {
    TestHost env;
    Scene scene(env);
    scene.blockMain(4.5, 5);
    scene.run(60);
    EXPECT_TRUE(env.logMessages().isEmpty());
    EXPECT_TRUE(scene.relaunches().empty());
    EXPECT_TRUE(scene.exits.empty());
    EXPECT_FALSE(env.defaults().contains(Settings::watchdogRelaunchedAt.text()));
}

TEST(HangWatchdog, TwelveSecondBlockWhileUnlockedRelaunchesOnceAndExits) {
    TestHost env;
    Scene scene(env);
    const double startWall = scene.wallNow();
    scene.blockMain(4.5, 12);
    scene.run(60);

    // Busy since 4.5: the look at 12 finds 7.5 s and waits for the moment
    // the silence passes 10 s.
    EXPECT_EQ(env.logMessages(), QStringList{silentLine(10)});
    ASSERT_EQ(scene.relaunches().size(), 1u);
    EXPECT_NEAR(scene.relaunches()[0], 14.6, 1e-9);
    EXPECT_EQ(scene.exits, std::vector<int>{1});
    EXPECT_NEAR(env.defaults().number(Settings::watchdogRelaunchedAt.text(), 0), startWall + 14.6, 1e-6);
}

// Stopped anywhere is silent: in its wait for events (a thread stopped by a
// debugger), the main thread takes no ping; with the whole process (SIGSTOP,
// a debugger), the look due meanwhile comes late by as much.
TEST(HangWatchdog, AMainThreadStoppedInItsWaitOrWithTheProcessIsSilent) {
    struct Case {
        const char* name;
        double stopFor;    // in its wait, from 5 s
        double freezeFor;  // the whole process, from 20 s
        std::optional<int> silence;
        double relaunchAt;
    };
    const Case cases[] = {
        // Quiet since the first look at 2: pinged at 12, no answer by 22.1.
        {"stopped in its wait", kForever, 0, 10, 22.1},
        {"stopped in its wait for 8 s", 8, 0, std::nullopt, 0},
        // The look due at 22.1 comes at 37.6.
        {"frozen for 15.5 s", 0, 15.5, 15, 37.6},
        {"frozen for 5 s", 0, 5, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost env;
        Scene scene(env);
        if (c.stopFor > 0) scene.stopMain(5, c.stopFor);
        if (c.freezeFor > 0) scene.freeze(20, c.freezeFor);
        scene.run(60);
        if (!c.silence) {
            EXPECT_TRUE(env.logMessages().isEmpty()) << env.logMessages().join("\n").toStdString();
            EXPECT_TRUE(scene.exits.empty());
            continue;
        }
        EXPECT_EQ(env.logMessages(), QStringList{silentLine(*c.silence)});
        ASSERT_EQ(scene.relaunches().size(), 1u);
        EXPECT_NEAR(scene.relaunches()[0], c.relaunchAt, 1e-9);
        EXPECT_EQ(scene.exits, std::vector<int>{1});
    }
}

TEST(HangWatchdog, BlockSoonAfterARelaunchOnlyLogs) {
    TestHost env;
    {
        Scene first(env);
        first.blockMain(4.5, 12);
        first.run(60);
        ASSERT_EQ(first.relaunches().size(), 1u);  // at 14.6 s
    }
    // The fresh copy (same settings) hangs from the start: its first look
    // at 16.6 s starts the silence, the looks from 26.7 s to 52.7 s exceed
    // 10 s, all within 120 s of the relaunch.
    Scene second(env);
    second.blockMain(0, kForever);
    second.run(40);

    QStringList expected{silentLine(10)};
    for (int silence = 10; silence <= 36; silence += 2) expected.append(silentLine(silence));
    EXPECT_EQ(env.logMessages(), expected);
    EXPECT_TRUE(second.relaunches().empty());
    EXPECT_TRUE(second.exits.empty());
}

TEST(HangWatchdog, LockedScreenSuppressesEverything) {
    TestHost env;
    env.host().screenLock().setLocked(true);
    Scene scene(env);
    scene.blockMain(4.5, kForever);
    scene.run(300);
    EXPECT_TRUE(env.logMessages().isEmpty());
    EXPECT_TRUE(scene.relaunches().empty());
    EXPECT_TRUE(scene.exits.empty());

    // Unlocked while still silent (busy since 4.5 s): the next look, within
    // 2 s, reacts.
    env.host().screenLock().setLocked(false);
    scene.run(2);
    EXPECT_EQ(env.logMessages(), QStringList{silentLine(296)});
    EXPECT_EQ(scene.exits, std::vector<int>{1});
}

TEST(HangWatchdog, UnreadableLockStateCountsAsUnlocked) {
    TestHost env;
    env.host().screenLock().setLocked(true);
    env.host().screenLock().setAvailable(false);
    Scene scene(env);
    scene.blockMain(4.5, kForever);
    scene.run(60);
    EXPECT_EQ(scene.relaunches().size(), 1u);
    EXPECT_EQ(scene.exits, std::vector<int>{1});
}

// While the stored relaunch time holds the guard, each look (every 2 s
// while silent) logs and nothing else happens; the first look past the
// guard relaunches. The main thread is busy from 4.5 s, so the first look
// past 10 s of silence is at 14.6 s.
TEST(HangWatchdog, RelaunchGuardFromStoredTime) {
    struct Case {
        const char* name;
        std::optional<double> storedOffset;  // seconds from the start's wall time
        double relaunchAt;                   // virtual seconds of the relaunch
    };
    const Case cases[] = {
        {"never relaunched", std::nullopt, 14.6},
        {"long ago", -3600, 14.6},
        {"just over two minutes before the first silent look", -106, 14.6},
        {"a minute ago", -60, 60.6},            // held until 120 s after the stored time
        {"a minute ahead", 60, 180.6},          // ahead of the clock: held until 120 s behind it
        {"two minutes ahead", 120, 240.6},      // the longest a time ahead can hold
        {"a year ahead", 365.0 * 86400, 14.6},  // farther ahead does not hold at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost env;
        Scene scene(env);
        if (c.storedOffset)
            env.defaults().set(Settings::watchdogRelaunchedAt.text(), scene.wallNow() + *c.storedOffset);
        const double startWall = scene.wallNow();
        scene.blockMain(4.5, kForever);
        scene.run(400);

        ASSERT_EQ(scene.relaunches().size(), 1u);
        EXPECT_NEAR(scene.relaunches()[0], c.relaunchAt, 1e-9);
        EXPECT_EQ(scene.exits, std::vector<int>{1});
        EXPECT_NEAR(env.defaults().number(Settings::watchdogRelaunchedAt.text(), 0), startWall + c.relaunchAt, 1e-6);
        // One line per look from 14.6 s on, every 2 s, up to the relaunch.
        QStringList expected;
        for (double t = 14.6; t <= c.relaunchAt + 1e-6; t += 2) expected.append(silentLine(int(std::floor(t - 4.5))));
        EXPECT_EQ(env.logMessages(), expected);
    }
}

TEST(HangWatchdog, WallClockJumpsNeitherMakeNorHideSilence) {
    TestHost env;
    SimClock& clock = env.clock();
    // The user sets the clock an hour ahead, then two hours back, each time
    // between two looks.
    clock.after(11, [&clock] { clock.setWallClock(clock.now().addSecs(3600)); });
    clock.after(31, [&clock] { clock.setWallClock(clock.now().addSecs(-7200)); });
    Scene scene(env);
    scene.blockMain(40.5, 12);  // busy from 40.5, caught at 50.6
    scene.run(60);
    EXPECT_EQ(env.logMessages(), QStringList{silentLine(10)});
    ASSERT_EQ(scene.relaunches().size(), 1u);
    EXPECT_NEAR(scene.relaunches()[0], 50.6, 1e-9);
}

TEST(HangWatchdog, RelaunchFailureStillExits) {
    struct FailingRelauncher : Relauncher {
        int calls = 0;
        bool relaunchAfterExit() override {
            ++calls;
            return false;
        }
    };
    TestHost env;
    Scene scene(env);
    auto failing = std::make_shared<FailingRelauncher>();
    scene.useRelauncher(failing);
    scene.blockMain(4.5, kForever);
    scene.run(60);
    EXPECT_EQ(failing->calls, 1);
    EXPECT_EQ(scene.exits, std::vector<int>{1});
    EXPECT_EQ(env.logMessages(), QStringList{silentLine(10)});
}

TEST(HangWatchdog, RunsOnItsOwnNamedThreadUntilStopped) {
    TestHost env;
    Scene scene(env);
    HangWatchdog::Environment e = scene.environment();
    QString threadName;
    bool onMainThread = true;
    e.sleep = [&](double) {
        threadName = QThread::currentThread()->objectName();
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return false;
    };
    HangWatchdog watchdog(std::move(e));
    watchdog.start();
    EXPECT_TRUE(watchdog.isRunning());
    watchdog.stop();
    EXPECT_FALSE(watchdog.isRunning());
    EXPECT_EQ(threadName, "halvane.watchdog");
    EXPECT_FALSE(onMainThread);
}

TEST(HangWatchdog, StopCutsTheRealSleepShort) {
    TestHost env;
    // The program's own environment, on the test host.
    SimClock& clock = env.clock();
    auto stamp = std::make_shared<MainLoopStamp>([&clock] { return clock.monotonic(); });
    SimRelauncher relauncher;
    HangWatchdog watchdog(
        HangWatchdog::programEnvironment(clock, env.host().screenLock(), env.host().defaults(), relauncher, stamp));
    watchdog.start();
    watchdog.stop();  // would otherwise wait out the first 2 s
    EXPECT_FALSE(watchdog.isRunning());
    EXPECT_TRUE(env.logMessages().isEmpty());
    EXPECT_FALSE(env.defaults().contains(Settings::watchdogRelaunchedAt.text()));
}

// The stuck main thread may hold the log (a write stuck on a slow disk): the
// watchdog gives its line up rather than wait on it, and still relaunches.
TEST(HangWatchdog, AHeldLogDoesNotStopTheRelaunch) {
    TestHost env;
    Scene scene(env);
    scene.blockMain(1, kForever);
    {
        auto stuck = ScanLog::hold();
        std::thread watchdog([&] { scene.run(30); });
        watchdog.join();
    }
    EXPECT_EQ(scene.relaunches().size(), 1u);
    EXPECT_EQ(scene.exits, std::vector<int>{1});
    EXPECT_TRUE(env.logMessages().isEmpty()) << "the line was given up";
}

// An idle main thread costs the watchdog a look every 10 s and itself a
// ping as often; each answering look runs the upkeep, on the watchdog's
// thread, and an upkeep with work pending keeps the looks at 2 s. A silent
// main thread gets no upkeep.
TEST(HangWatchdog, IdleLooksAreRareAndTheUpkeepSetsTheirPace) {
    TestHost env;
    {
        Scene scene(env);
        int upkeep = 0;
        scene.onTick = [&] {
            ++upkeep;
            return false;
        };
        scene.run(60);
        const std::vector<double> expected{2, 12, 22.1, 32.2, 42.3, 52.4};
        ASSERT_EQ(scene.looks.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(scene.looks[i], expected[i], 1e-9) << i;
        ASSERT_EQ(scene.pings.size(), expected.size() - 1) << "one ping after each look but the first";
        for (std::size_t i = 1; i < expected.size(); ++i) EXPECT_NEAR(scene.pings[i - 1], expected[i], 1e-9) << i;
        EXPECT_EQ(upkeep, 6);
    }
    Scene scene(env);
    std::vector<double> ticks;
    scene.onTick = [&] {
        ticks.push_back(env.clock().monotonic());
        return true;  // a URL connection open, a player running
    };
    const double start = env.clock().monotonic();
    scene.blockMain(start + 4.5, kForever);
    scene.run(60);
    ASSERT_EQ(ticks.size(), 7u) << "at 2, 4, then 6 … 14 while the block is within 10 s; none from 14.6 on";
    EXPECT_NEAR(ticks.back(), start + 14, 1e-9);
    EXPECT_EQ(scene.exits, std::vector<int>{1});
}

// The stamp the watchdog reads, kept by the main thread's real event loop.
TEST(MainLoopStamp, WaitingIsAnsweringAndAHandlerCountsFromItsWake) {
    TestHost env;
    double now = 100;
    MainLoopStamp stamp([&now] { return now; });
    EXPECT_EQ(stamp.busySince(), std::optional(100.0)) << "made while the thread works";

    std::optional<double> atWait = 1.0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &stamp,
                     [&] { atWait = stamp.busySince(); });
    QEventLoop loop;
    std::optional<double> inHandler;
    std::optional<double> afterEvents;
    double wokeInHandler = 0;
    // A real timer, so the loop waits for it first.
    QTimer::singleShot(1, &stamp, [&] {
        inHandler = stamp.busySince();
        wokeInHandler = stamp.lastWoke();
        // A handler that goes on (here: delivers more events, as a stuck one
        // may) stays counted from its wake.
        now = 130;
        QObject target;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&target, &event);
        afterEvents = stamp.busySince();
        loop.quit();
    });
    now = 110;
    loop.exec();
    EXPECT_EQ(atWait, std::nullopt) << "waiting at the loop reads as answering";
    EXPECT_EQ(inHandler, std::optional(110.0));
    EXPECT_DOUBLE_EQ(wokeInHandler, 110.0);
    EXPECT_EQ(afterEvents, std::optional(110.0));
}

// A ping reaches a waiting main thread as an event of its loop, and its turn
// is the sign of life the watchdog reads.
TEST(MainLoopStamp, APingTakenByTheLoopIsSeen) {
    TestHost env;
    double now = 100;
    MainLoopStamp stamp([&now] { return now; });
    stamp.waiting();
    now = 115;
    EXPECT_DOUBLE_EQ(stamp.lastSeen(), 100) << "waiting since 100";
    stamp.ping();
    QCoreApplication::sendPostedEvents(&stamp);
    EXPECT_DOUBLE_EQ(stamp.lastSeen(), 115);
    EXPECT_EQ(stamp.busySince(), std::optional(115.0)) << "turning for the ping";
}
