#include "app/HangWatchdog.h"

#include "app/MainLoopStamp.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/ScreenLock.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/ProcessRelauncher.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

HangWatchdog::Environment HangWatchdog::programEnvironment(Clock& clock, ScreenLock& screenLock, UserDefaults& defaults,
                                                           std::shared_ptr<const MainLoopStamp> stamp) {
    HangWatchdog::Environment env;
    env.monotonic = [&clock] { return clock.monotonic(); };
    env.wallTime = [&clock] { return double(clock.now().toMSecsSinceEpoch()) / 1000.0; };
    env.mainBusySince = [stamp = std::move(stamp)] { return stamp->busySince(); };
    env.isScreenLocked = [&screenLock] { return screenLock.isLocked(); };
    env.relauncher = std::make_shared<ProcessRelauncher>();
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
    for (;;) {
        if (!sleepFor(kPingInterval)) return;
        {
            std::lock_guard lock(m_shared->lock);
            if (m_shared->stopping) return;
        }
        if (!check()) return;
    }
}

bool HangWatchdog::sleepFor(double seconds) {
    if (m_env.sleep) return m_env.sleep(seconds);
    std::unique_lock lock(m_shared->lock);
    return !m_shared->wake.wait_for(lock, std::chrono::duration<double>(seconds),
                                    [this] { return m_shared->stopping; });
}

bool HangWatchdog::check() {
    const double now = m_env.monotonic();
    const std::optional<double> busySince = m_env.mainBusySince();
    double firstLook = now;
    {
        std::lock_guard lock(m_shared->lock);
        if (!m_shared->firstLook) m_shared->firstLook = now;
        firstLook = *m_shared->firstLook;
    }
    // Waiting at its loop is answering. Work that began before the first
    // look (the launch itself) counts from that look, as a first ping would.
    const double silence = busySince ? now - std::max(*busySince, firstLook) : 0.0;
    if (!(silence > kSilenceLimit)) {
        if (m_env.onTick) m_env.onTick();
        return true;
    }
    if (m_env.isScreenLocked()) return true;

    // The stuck main thread may be the one holding the log (a slow disk):
    // the line is given up rather than the relaunch.
    ScanLog::writeWithin(QStringLiteral("watchdog: main thread silent for %1s while unlocked — relaunching")
                             .arg(qint64(std::floor(silence))),
                         std::chrono::milliseconds(500));
    return !relaunch();
}

bool HangWatchdog::relaunch() {
    const double stored = Settings::watchdogRelaunchedAt.read(*m_env.defaults, 0);
    const double now = m_env.wallTime();
    if (std::abs(now - stored) <= kRelaunchGuard) return false;

    Settings::watchdogRelaunchedAt.write(*m_env.defaults, now);
    m_env.relauncher->relaunchAfterExit();  // a failure still ends this process
    m_env.exit(1);
    return true;
}
