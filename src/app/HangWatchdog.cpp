#include "app/HangWatchdog.h"

#include "app/MainLoopStamp.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/Relauncher.h"
#include "platform/UserDefaults.h"
#include "platform/session/ScreenLock.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

HangWatchdog::Environment HangWatchdog::programEnvironment(Clock& clock, ScreenLock& screenLock, UserDefaults& defaults,
                                                           Relauncher& relauncher,
                                                           std::shared_ptr<MainLoopStamp> stamp) {
    HangWatchdog::Environment env;
    env.monotonic = [&clock] { return clock.monotonic(); };
    env.wallTime = [&clock] { return double(clock.now().toMSecsSinceEpoch()) / 1000.0; };
    env.mainBusySince = [stamp] { return stamp->busySince(); };
    env.mainLastSeen = [stamp] { return stamp->lastSeen(); };
    env.pingMain = [stamp] { stamp->ping(); };
    env.isScreenLocked = [&screenLock] { return screenLock.isLocked(); };
    env.relauncher = &relauncher;
    // At once and without running destructors: the main thread is stuck,
    // possibly inside the very objects a normal exit would tear down. The log
    // and the settings are already on disk.
    env.exit = [](int status) { std::_Exit(status); };
    env.defaults = &defaults;
    return env;
}

HangWatchdog::HangWatchdog(Environment environment) : m_env(std::move(environment)) {}

HangWatchdog::~HangWatchdog() { stop(); }

void HangWatchdog::start() {
    if (m_thread) return;
    {
        std::lock_guard lock(m_shared->lock);
        m_shared->stopping = false;
    }
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("halvane.watchdog"));
    m_thread->start(QThread::LowPriority);
}

void HangWatchdog::stop() {
    if (!m_thread) return;
    {
        std::lock_guard lock(m_shared->lock);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_all();
    m_thread->wait();
    m_thread.reset();
}

void HangWatchdog::run() {
    double wait = kLookInterval;
    std::optional<double> due;  // the first look has no time it was due at
    for (;;) {
        if (!sleepFor(wait)) return;
        {
            std::lock_guard lock(m_shared->lock);
            if (m_shared->stopping) return;
        }
        due = look(due);
        if (!due) return;
        wait = std::max(0.0, *due - m_env.monotonic());
    }
}

bool HangWatchdog::sleepFor(double seconds) {
    if (m_env.sleep) return m_env.sleep(seconds);
    std::unique_lock lock(m_shared->lock);
    return !m_shared->wake.wait_for(lock, std::chrono::duration<double>(seconds),
                                    [this] { return m_shared->stopping; });
}

std::optional<double> HangWatchdog::look(std::optional<double> due) {
    const double now = m_env.monotonic();
    if (!m_firstLook) m_firstLook = now;
    // Work that began before the first look (the launch itself) counts from
    // that look, as a first ping would.
    const double seen = std::max(m_env.mainLastSeen ? m_env.mainLastSeen() : now, *m_firstLook);
    const std::optional<double> busySince = m_env.mainBusySince();
    if (m_ping && seen >= *m_ping) m_ping.reset();  // answered

    // The last moment the main thread was answering: as it began the work it
    // has not come back from; as the ping it has not taken was sent; and
    // otherwise, waiting at its loop, now, unless this look comes late: then
    // the whole process stood still, the main thread with it, since the look
    // was due (a debugger's stop, SIGSTOP).
    double answering = 0;
    if (busySince)
        answering = std::max(*busySince, *m_firstLook);
    else if (m_ping)
        answering = *m_ping;
    else
        answering = std::max(seen, std::min(now, due.value_or(now)));
    const double silence = now - answering;

    if (silence > kSilenceLimit) {
        if (!m_env.isScreenLocked()) {
            // The stuck main thread may be the one holding the log (a slow
            // disk): the line is given up rather than the relaunch.
            ScanLog::writeWithin(QStringLiteral("watchdog: main thread silent for %1s while unlocked — relaunching")
                                     .arg(qint64(std::floor(silence))),
                                 std::chrono::milliseconds(500));
            if (relaunch()) return std::nullopt;
        }
        return now + kLookInterval;
    }

    const bool upkeepSoon = m_env.onTick && m_env.onTick();
    if (!busySince && !m_ping && now - seen >= kQuietLimit) {
        m_ping = now;
        if (m_env.pingMain) m_env.pingMain();
    }
    // Nothing can pass the limit before these moments: the next look waits
    // for them.
    double next = 0;
    if (busySince)
        next = answering + kSilenceLimit + kLookMargin;
    else if (m_ping)
        next = *m_ping + kSilenceLimit + kLookMargin;
    else
        next = seen + kQuietLimit;
    if (upkeepSoon) next = std::min(next, now + kLookInterval);
    return next;
}

bool HangWatchdog::relaunch() {
    const double stored = Settings::watchdogRelaunchedAt.read(*m_env.defaults, 0);
    const double now = m_env.wallTime();
    if (std::abs(now - stored) <= kRelaunchGuard) return false;

    Settings::watchdogRelaunchedAt.write(*m_env.defaults, now);
    if (m_env.relauncher) m_env.relauncher->relaunchAfterExit();  // a failure still ends this process
    m_env.exit(1);
    return true;
}
