#include "app/HangWatchdog.h"
#include "app/MainLoopStamp.h"
#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "platform/Relauncher.h"
#include "platform/UserDefaults.h"
#include "platform/sim/SimScreenLock.h"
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
// it is blocked, when it has been working since the block began.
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
            if (m_env.clock().monotonic() + seconds > m_stopAt + 1e-9) return false;
            m_env.clock().advance(seconds);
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
        SimScreenLock& lock = m_env.host().screenLock();
        e.isScreenLocked = [&lock] { return lock.isLocked(); };
        e.relauncher = m_relauncher;
        e.exit = [this](int status) { exits.push_back(status); };
        e.defaults = &m_env.defaults();
        e.onTick = onTick;
        return e;
    }

    double wallNow() const { return double(m_env.clock().now().toMSecsSinceEpoch()) / 1000.0; }
    // Virtual times at which a relaunch was asked for (recording relauncher).
    const std::vector<double>& relaunches() const { return m_recorder->requests; }
    std::vector<int> exits;
    std::function<void()> onTick;  // before the first run

private:
    TestHost& m_env;
    std::shared_ptr<RecordingRelauncher> m_recorder = std::make_shared<RecordingRelauncher>();
    std::shared_ptr<Relauncher> m_relauncher = m_recorder;
    std::unique_ptr<HangWatchdog> m_watchdog;
    double m_blockedFrom = kForever;
    double m_blockedUntil = kForever;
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

    // Busy since 4.5; the looks at 6 … 14 are within 10 s, the one at 16 is not.
    EXPECT_EQ(env.logMessages(), QStringList{silentLine(11)});
    ASSERT_EQ(scene.relaunches().size(), 1u);
    EXPECT_DOUBLE_EQ(scene.relaunches()[0], 16.0);
    EXPECT_EQ(scene.exits, std::vector<int>{1});
    EXPECT_DOUBLE_EQ(env.defaults().number(Settings::watchdogRelaunchedAt.text(), 0), startWall + 16);
}

TEST(HangWatchdog, BlockSoonAfterARelaunchOnlyLogs) {
    TestHost env;
    {
        Scene first(env);
        first.blockMain(4.5, 12);
        first.run(60);
        ASSERT_EQ(first.relaunches().size(), 1u);  // at 16 s
    }
    // The fresh copy (same settings) hangs from the start: its first check at
    // 18 s starts the silence, the checks from 30 s to 56 s exceed 10 s, all
    // within 120 s of the relaunch.
    Scene second(env);
    second.blockMain(0, kForever);
    second.run(40);

    QStringList expected{silentLine(11)};
    for (int silence = 12; silence <= 38; silence += 2) expected.append(silentLine(silence));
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

    // Unlocked while still silent (busy since 4.5 s): the next check reacts.
    env.host().screenLock().setLocked(false);
    scene.run(2);
    EXPECT_EQ(env.logMessages(), QStringList{silentLine(297)});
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

// While the stored relaunch time holds the guard, each check logs and nothing
// else happens; the first check past the guard relaunches. The main thread
// is busy from 4.5 s, so the first check past 10 s of silence is at 16 s.
TEST(HangWatchdog, RelaunchGuardFromStoredTime) {
    struct Case {
        const char* name;
        std::optional<double> storedOffset;  // seconds from the start's wall time
        double relaunchAt;                   // virtual seconds of the relaunch
    };
    const Case cases[] = {
        {"never relaunched", std::nullopt, 16},
        {"long ago", -3600, 16},
        {"just over two minutes before the first check", -105, 16},
        {"a minute ago", -60, 62},            // held until 120 s after the stored time
        {"a minute ahead", 60, 182},          // ahead of the clock: held until 120 s behind it
        {"two minutes ahead", 120, 242},      // the longest a time ahead can hold
        {"a year ahead", 365.0 * 86400, 16},  // farther ahead does not hold at all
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
        EXPECT_DOUBLE_EQ(scene.relaunches()[0], c.relaunchAt);
        EXPECT_EQ(scene.exits, std::vector<int>{1});
        EXPECT_DOUBLE_EQ(env.defaults().number(Settings::watchdogRelaunchedAt.text(), 0), startWall + c.relaunchAt);
        // One line per check from 16 s on, every 2 s, up to the relaunch.
        QStringList expected;
        for (double t = 16; t <= c.relaunchAt; t += 2) expected.append(silentLine(int(t) - 5));
        EXPECT_EQ(env.logMessages(), expected);
    }
}

TEST(HangWatchdog, WallClockJumpsNeitherMakeNorHideSilence) {
    TestHost env;
    SimClock& clock = env.clock();
    // The user sets the clock an hour ahead, then two hours back, each time
    // between an answer and the next check.
    clock.after(11, [&clock] { clock.setWallClock(clock.now().addSecs(3600)); });
    clock.after(31, [&clock] { clock.setWallClock(clock.now().addSecs(-7200)); });
    Scene scene(env);
    scene.blockMain(40.5, 12);  // busy from 40.5, caught at 52
    scene.run(60);
    EXPECT_EQ(env.logMessages(), QStringList{silentLine(11)});
    ASSERT_EQ(scene.relaunches().size(), 1u);
    EXPECT_DOUBLE_EQ(scene.relaunches()[0], 52.0);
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
    EXPECT_EQ(env.logMessages(), QStringList{silentLine(11)});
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
    HangWatchdog watchdog(
        HangWatchdog::programEnvironment(clock, env.host().screenLock(), env.host().defaults(), stamp));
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

// Each look that finds the main thread answering runs the upkeep, on the
// watchdog's thread; a silent main thread gets none.
TEST(HangWatchdog, EachAnsweringLookRunsTheUpkeep) {
    TestHost env;
    {
        Scene scene(env);
        int upkeep = 0;
        scene.onTick = [&] { ++upkeep; };
        scene.run(20);
        EXPECT_EQ(upkeep, 10) << "a look every 2 s, none of them waking the main thread";
    }
    Scene scene(env);
    std::vector<double> ticks;
    scene.onTick = [&] { ticks.push_back(env.clock().monotonic()); };
    const double start = env.clock().monotonic();
    scene.blockMain(start + 4.5, kForever);
    scene.run(60);
    ASSERT_EQ(ticks.size(), 7u) << "at 2, 4, then 6 … 14 while the block is within 10 s; none from 16 on";
    EXPECT_DOUBLE_EQ(ticks.back(), start + 14);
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
