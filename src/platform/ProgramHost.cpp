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

#include <QDir>

namespace {
SimulatedHost::Options programOptions(const ProgramHost::Reporter& report) {
    SimulatedHost::Options options;
    options.clock = std::make_unique<RealClock>();
    options.defaultsFile = ProgramHost::defaultsPath();
    options.report = report;
    return options;
}
}  // namespace

ProgramHost::ProgramHost(Reporter report) : SimulatedHost(programOptions(report)) {
    const QString bundle = Application::bundleIdentifier();
    m_application = std::make_unique<Application>();
    m_runningApplications = std::make_unique<LockFileRunningApplications>(runtimeFolder(), bundle, report);
    m_urlEvents = std::make_unique<LocalSocketUrlEvents>(runtimeFolder() + "/" + bundle + ".sock", report);
    // This desktop can tell whether the network is reachable.
    m_networkPath = std::make_unique<QtNetworkPath>();
    m_alerts = std::make_unique<DialogAlerts>();
    m_statusBar = std::make_unique<TrayStatusBar>();
    m_keychain = std::make_unique<FileKeychain>(keychainFolder(), report);
    m_localDirectory = std::make_unique<LocalDirectory>();
    m_systemLog = std::make_unique<SystemLog>();
    // This desktop's window server has no spaces above the lock screen.
    auto spaces = std::make_unique<SimWindowSpaces>();
    spaces->setAvailable(false);
    m_windowSpaces = std::move(spaces);
}

QString ProgramHost::defaultsPath() { return QDir::homePath() + "/Library/Preferences/com.halvane.app.json"; }

QString ProgramHost::keychainFolder() { return QDir::homePath() + "/Library/Keychains/Brimvale"; }

QString ProgramHost::runtimeFolder() { return QDir::homePath() + "/Library/Application Support/Brimvale"; }
