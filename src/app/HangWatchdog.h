#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Clock;
class MainLoopStamp;
class QThread;
class Relauncher;
class ScreenLock;
class UserDefaults;

// Restarts the program when its main thread stops answering while the user is
// at an unlocked screen. A thread of its own ("halvane.watchdog") looks every
// 2 s at how long the main thread has been working without coming back to its
// event loop (a stamp the loop keeps, so an idle main thread is not woken to
// answer); when that is more than 10 s it logs the silence, starts a fresh
// copy of the program and exits with status 1. Relaunches are at most one per
// 120 s, across launches ("watchdogRelaunchedAt").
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
        // None while the main thread waits for events at its loop; otherwise
        // the monotonic seconds since which it has been working without
        // coming back to it. Read on the watchdog thread.
        std::function<std::optional<double>()> mainBusySince;
        // Whether the login session's screen is locked; read on the watchdog thread.
        std::function<bool()> isScreenLocked;
        std::shared_ptr<Relauncher> relauncher;
        // Ends the process with `status`. The program's never returns; when it
        // does (tests), the loop ends.
        std::function<void(int status)> exit;
        UserDefaults* defaults = nullptr;
        // Runs on the watchdog thread after each look that found the main
        // thread answering: small upkeep that needs doing now and then, which
        // decides for itself whether it needs the main thread. May be empty.
        std::function<void()> onTick;
    };

    // What watching this program takes: its clock, settings and lock state,
    // the main thread's loop, relaunching this executable. The services must
    // outlive the watchdog; the stamp is kept by the environment.
    static Environment programEnvironment(Clock& clock, ScreenLock& screenLock, UserDefaults& defaults,
                                          std::shared_ptr<const MainLoopStamp> stamp);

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

    // The thread's loop on the calling thread: sleep, look, react;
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
        std::optional<double> firstLook;  // monotonic seconds; silence is counted from here at most
        bool stopping = false;
        std::condition_variable wake;
    };

    bool sleepFor(double seconds);
    // One look and measurement; false when the process was told to exit.
    bool check();
    // The relaunch with its guard; true when the process was told to exit.
    bool relaunch();

    Environment m_env;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::unique_ptr<QThread> m_thread;
};
