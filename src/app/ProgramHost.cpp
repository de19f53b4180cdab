#include "app/ProgramHost.h"

#include "app/ScanLog.h"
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

ProgramHost::ProgramHost() : SimulatedHost(programOptions()) {}

QString ProgramHost::defaultsPath() {
    return QDir::homePath() + "/Library/Preferences/com.halvane.app.json";
}
