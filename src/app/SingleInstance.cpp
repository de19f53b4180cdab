#include "app/SingleInstance.h"

#include "base/ScanLog.h"
#include "platform/Application.h"
#include "platform/RunningApplications.h"

#include <QCoreApplication>

namespace SingleInstance {

std::optional<qint64> otherCopy(RunningApplications& applications) {
    const qint64 own = QCoreApplication::applicationPid();
    const auto running = applications.processIdentifiers(Application::bundleIdentifier());
    for (const qint64 pid : running) {
        if (pid == own) continue;
        ScanLog::write(
            QStringLiteral("launch: another Brimvale is already running (pid %1) — this one is quitting").arg(pid));
        return pid;
    }
    return std::nullopt;
}

}  // namespace SingleInstance
