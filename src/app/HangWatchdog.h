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
// at an unlocked screen. A thread of its own ("halvane.watchdog") measures
// how long the main thread has given no sign of life; when that is more than
// 10 s it logs the silence, starts a fresh copy of the program and exits with
// status 1. Relaunches are at most one per 120 s, across launches
// ("watchdogRelaunchedAt").
//
// A main thread stopped anywhere is silent: stuck in a handler (it has been
// working since it last came back to its loop), stopped in its wait for
// events (it does not take a ping), or frozen with the whole process (the
// watchdog's own look comes late by as much). Looks are cheap and rare, as
// each wake-up of a large process is dear: the thread sleeps until the
// moment a silence could first pass the limit, and the main thread is asked
// for a sign of life (pinged) only once it has given none for 10 s, so an
// idle program wakes each about once every 10 s.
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
        // Monotonic seconds of the main thread's last sign of life: when it
        // last went to wait, woke, or took an event after a wait.
        std::function<double()> mainLastSeen;
        // Asks the main thread for a sign of life (a ping it answers by
        // turning once); called on the watchdog thread. May be empty.
        std::function<void()> pingMain;
        // Whether the login session's screen is locked; read on the watchdog thread.
        std::function<bool()> isScreenLocked;
        Relauncher* relauncher = nullptr;
        // Ends the process with `status`. The program's never returns; when it
        // does (tests, a recorded run), the loop ends.
        std::function<void(int status)> exit;
        UserDefaults* defaults = nullptr;
        // Runs on the watchdog thread after each look that found the main
        // thread answering: small upkeep that needs doing now and then, which
        // decides for itself whether it needs the main thread. True asks for
        // the next look within kLookInterval (the upkeep has work pending).
        // May be empty.
        std::function<bool()> onTick;
    };

    // What watching this program takes: its clock, settings and lock state,
    // the main thread's loop, relaunching this executable, ending this
    // process at once. The services must outlive the watchdog; the stamp is
    // kept by the environment.
    static Environment programEnvironment(Clock& clock, ScreenLock& screenLock, UserDefaults& defaults,
                                          Relauncher& relauncher, std::shared_ptr<MainLoopStamp> stamp);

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

    // The first look comes this long after the start; while the main thread
    // is silent, or the upkeep asks, looks keep this pace.
    static constexpr double kLookInterval = 2.0;
    static constexpr double kSilenceLimit = 10.0;
    // A main thread that gave no sign of life for this long is pinged.
    static constexpr double kQuietLimit = 10.0;
    // How far past the moment a silence would reach the limit its look
    // comes, so that a silence found there is over the limit.
    static constexpr double kLookMargin = 0.1;
    // Relaunches are at least this far apart. A stored time that lies ahead
    // of the clock holds only while within this distance too, so it delays a
    // relaunch by at most twice this, never forever.
    static constexpr double kRelaunchGuard = 120.0;

private:
    struct Shared {
        std::mutex lock;
        bool stopping = false;
        std::condition_variable wake;
    };

    bool sleepFor(double seconds);
    // The look due at `due` (none for the first): measures the silence and
    // reacts. The monotonic moment of the next look; none when the process
    // was told to exit.
    std::optional<double> look(std::optional<double> due);
    // The relaunch with its guard; true when the process was told to exit.
    bool relaunch();

    Environment m_env;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::unique_ptr<QThread> m_thread;
    // The watchdog thread's own: silence is counted from the first look at
    // most (the launch's work before it is not silence), and a ping waits
    // for its answer from the moment it was sent.
    std::optional<double> m_firstLook;
    std::optional<double> m_ping;
};
