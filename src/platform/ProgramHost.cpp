/*
 * Builds the program's host on top of the simulated one. The base class is constructed first, with
 * the clock, settings file and reporter chosen by programOptions(); the constructor body then
 * installs the program's own form of individual services. The mode and one environment variable
 * decide about some of them, and a service that is skipped stays as the base class left it.
 * Settings, secrets, lock files and the socket are all placed under the user's home folder.
 */
#include "platform/ProgramHost.h"

#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/QtNetworkPath.h"
#include "platform/RealClock.h"
#include "platform/Keychain.h"
#include "platform/LocalDirectory.h"
#include "platform/LockFileRunningApplications.h"
#include "platform/StatusBar.h"
#include "platform/SystemLog.h"
#include "platform/UrlEvents.h"
#include "platform/SimWindowSpaces.h"
#include "platform/CanberraSounds.h"
#include "platform/DesktopWorkspace.h"
#include "platform/UnavailablePlayerScripting.h"

#include <QDir>

namespace {
SimulatedHost::Options programOptions(const ProgramHost::Reporter& report, const ProgramHost::Mode& mode) {
    SimulatedHost::Options options;
    if (mode.virtualClock)
        options.clock = std::make_unique<SimClock>(QDateTime::currentDateTime());
    else
        options.clock = std::make_unique<RealClock>();
    options.defaultsFile = ProgramHost::defaultsPath();
    options.report = report;
    return options;
}
}  // namespace

ProgramHost::ProgramHost(Reporter report) : ProgramHost(std::move(report), Mode{}) {}

// programOptions() copies the reporter into the options, so it is still usable for the services
// created in the body.
ProgramHost::ProgramHost(Reporter report, Mode mode) : SimulatedHost(programOptions(report, mode)) {
    const QString bundle = Application::bundleIdentifier();
    m_application = std::make_unique<Application>();
    m_runningApplications = std::make_unique<LockFileRunningApplications>(runtimeFolder(), bundle, report);
    // The socket sits in the same folder as the lock files and is named after the bundle
    // identifier too.
    m_urlEvents = std::make_unique<LocalSocketUrlEvents>(runtimeFolder() + "/" + bundle + ".sock", report);
    // This desktop can tell whether the network is reachable; a scenario sets it instead.
    if (!mode.simulatedNetwork) m_networkPath = std::make_unique<QtNetworkPath>();
    m_alerts = std::make_unique<DialogAlerts>();
    m_statusBar = std::make_unique<TrayStatusBar>();
    m_keychain = std::make_unique<FileKeychain>(keychainFolder(), report);
    m_localDirectory = std::make_unique<LocalDirectory>();
    m_systemLog = std::make_unique<SystemLog>();
    // This desktop's window server has no spaces above the lock screen.
    auto spaces = std::make_unique<SimWindowSpaces>();
    // Availability is set while the local pointer still owns the object; after the move below it
    // is null.
    spaces->setAvailable(false);
    m_windowSpaces = std::move(spaces);
    if (!mode.simulatedPlayers) m_playerScripting = std::make_unique<UnavailablePlayerScripting>();
    // A recorded run keeps the simulated workspace and sounds: it never opens
    // a browser or sounds, and its state lines show what was asked for.
    if (!qEnvironmentVariableIsSet("BRIMVALE_OUT")) {
        // Reached only when the variable is absent: one set to an empty value still counts as set.
        m_workspace = std::make_unique<DesktopWorkspace>(report);
        m_sounds = std::make_unique<CanberraSounds>(report);
    }
}

// The file name is fixed here and does not follow Application::bundleIdentifier().
QString ProgramHost::defaultsPath() { return QDir::homePath() + "/Library/Preferences/com.halvane.app.json"; }

QString ProgramHost::keychainFolder() { return QDir::homePath() + "/Library/Keychains/Brimvale"; }

QString ProgramHost::runtimeFolder() { return QDir::homePath() + "/Library/Application Support/Brimvale"; }
