#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Clock;
class QThread;
class Relauncher;
class ScreenLock;
class UserDefaults;

// Restarts the program when its main thread stops answering while the user is
// at an unlocked screen. A thread of its own ("halvane.watchdog") pings the
// main thread every 2 s; when no ping has been answered for more than 10 s it
// logs the silence, starts a fresh copy of the program and exits with status
// 1. Relaunches are at most one per 120 s, across launches ("watchdogRelaunchedAt").
//
// Everything the loop touches comes from an Environment, so a test can run
// the loop on its own thread in virtual time and decide when the main thread
// answers.
class HangWatchdog {
public:
    struct Environment {
        // Blocks the watchdog thread for `seconds`; false ends the loop. When
        // empty, a real sleep that stop() cuts short.
        std::function<bool(double seconds)> sleep;
        // Seconds on a clock that never jumps; silence is measured on it, so
        // changing the wall clock or sleeping the machine is not silence.
        std::function<double()> monotonic;
        // Wall-clock seconds since 1970; the relaunch time outlives the process.
        std::function<double()> wallTime;
        // Queues a block on the main thread; called on the watchdog thread.
        std::function<void(std::function<void()>)> postToMain;
        // Whether the login session's screen is locked; read on the watchdog thread.
        std::function<bool()> isScreenLocked;
        std::shared_ptr<Relauncher> relauncher;
        // Ends the process with `status`. The program's never returns; when it
        // does (tests), the loop ends.
        std::function<void(int status)> exit;
        UserDefaults* defaults = nullptr;
        // Runs on the main thread with each answered ping: small upkeep that
        // needs doing now and then (renewing the running-copy lock). May be empty.
        std::function<void()> onAnswer;
    };

    // What watching this program takes: its clock, settings and lock state,
    // relaunching this executable. The services must outlive the watchdog.
    static Environment programEnvironment(Clock& clock, ScreenLock& screenLock, UserDefaults& defaults);

    explicit HangWatchdog(Environment environment);
    ~HangWatchdog();  // stops the thread
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

    // Starts the watchdog thread and returns at once. A second call while it
    // runs does nothing.
    void start();
    // Ends the thread and waits for it (at most one pass of the loop).
    void stop();
    bool isRunning() const { return m_thread != nullptr; }

    // The thread's loop on the calling thread: sleep, ping, measure, react;
    // until the sleep says stop, stop() is called, or the process exits.
    void run();

    static constexpr double kPingInterval = 2.0;
    static constexpr double kSilenceLimit = 10.0;
    // Relaunches are at least this far apart. A stored time that lies ahead
    // of the clock holds only while within this distance too, so it delays a
    // relaunch by at most twice this, never forever.
    static constexpr double kRelaunchGuard = 120.0;

private:
    struct Shared {
        std::mutex lock;
        std::optional<double> lastAnswer;  // monotonic seconds; made on first use
        bool stopping = false;
        std::condition_variable wake;
    };

    bool sleepFor(double seconds);
    // One ping and measurement; false when the process was told to exit.
    bool check();
    // The relaunch with its guard; true when the process was told to exit.
    bool relaunch();
    double lastAnswer(double now);

    Environment m_env;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::unique_ptr<QThread> m_thread;
};
