/*
 * Finds another process with the program's bundle identifier and passes start-up requests on to
 * it. Neither function ends this process; quitting is left to the caller.
 */
#include "app/SingleInstance.h"

#include "base/ScanLog.h"
#include "platform/Application.h"
#include "platform/UrlEvents.h"
#include "platform/workspace/RunningApplications.h"

#include <QCoreApplication>

namespace SingleInstance {

std::optional<qint64> otherCopy(RunningApplications& applications) {
    const qint64 own = QCoreApplication::applicationPid();
    const auto running = applications.processIdentifiers(Application::bundleIdentifier());
    for (const qint64 pid : running) {
        // The list can include this process, which must not count as another copy.
        if (pid == own) continue;
        ScanLog::write(
            QStringLiteral("launch: another Brimvale is already running (pid %1) — this one is quitting").arg(pid));
        return pid;
    }
    return std::nullopt;
}

void handOver(UrlEvents& events, const QStringList& requests) {
    if (requests.isEmpty()) return;
    // Every request that isn't the quit marker counts as a link. Two links and one quit give 3 - 1
    // = 2, and since 2 < 3 both success lines are logged; a lone quit gives 0 and logs only the
    // second.
    const qsizetype links = requests.size() - requests.count(QString::fromLatin1(UrlEvents::kQuitRequest));
    QString problem;
    if (!events.handOver(requests, &problem)) {
        ScanLog::write(QStringLiteral("launch: couldn't reach the running copy (%1) — what this one was started with "
                                      "is dropped")
                           .arg(problem));
        return;
    }
    if (links > 0) ScanLog::write(QStringLiteral("launch: handed %1 link(s) to the running copy").arg(links));
    if (links < requests.size()) ScanLog::write(QStringLiteral("launch: asked the running copy to quit"));
}

}  // namespace SingleInstance
