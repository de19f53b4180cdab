#include "app/ProgramHost.h"

#include "app/ScanLog.h"
#include "platform/QtNetworkPath.h"
#include "platform/RealClock.h"

#include <QDir>

namespace {
SimulatedHost::Options programOptions() {
    SimulatedHost::Options options;
    options.clock = std::make_unique<RealClock>();
    options.defaultsFile = ProgramHost::defaultsPath();
    options.report = [](const QString& text) { ScanLog::write(text); };
    return options;
}
}  // namespace

ProgramHost::ProgramHost() : SimulatedHost(programOptions()) {
    // This desktop can tell whether the network is reachable.
    m_networkPath = std::make_unique<QtNetworkPath>();
}

QString ProgramHost::defaultsPath() {
    return QDir::homePath() + "/Library/Preferences/com.halvane.app.json";
}
