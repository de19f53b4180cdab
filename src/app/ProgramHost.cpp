/*
 * Sets up the simulated host with a real clock and a settings file, then gives it the lock file
 * and socket that copies of the program share.
 */
#include "app/ProgramHost.h"

#include "app/ScanLog.h"
#include "platform/Application.h"
#include "platform/RealClock.h"
#include "platform/RunningApplications.h"
#include "platform/UrlEvents.h"
#include "platform/WindowSpaces.h"

#include <QDir>

namespace {
void report(const QString& text) { ScanLog::write(text); }

SimulatedHost::Options programOptions() {
    SimulatedHost::Options options;
    options.clock = std::make_unique<RealClock>();
    options.defaultsFile = ProgramHost::defaultsPath();
    options.report = report;
    return options;
}
}  // namespace

// The base is built first, so m_windowSpaces must exist by the time the body calls it.
ProgramHost::ProgramHost() : SimulatedHost(programOptions()) {
    // The identifier goes into both services below, so copies with the same one meet at the same
    // socket path.
    const QString bundle = Application::bundleIdentifier();
    m_runningApplications = std::make_unique<LockFileRunningApplications>(runtimeFolder(), bundle, report);
    m_urlEvents = std::make_unique<LocalSocketUrlEvents>(runtimeFolder() + "/" + bundle + ".sock", report);
    // This desktop's window server has no spaces above the lock screen.
    m_windowSpaces->setAvailable(false);
}

QString ProgramHost::defaultsPath() {
    return QDir::homePath() + "/Library/Preferences/com.halvane.app.json";
}

QString ProgramHost::runtimeFolder() { return QDir::homePath() + "/Library/Application Support/Brimvale"; }
