#include "platform/scenario/WorkspaceScenarioEvents.h"

#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/sim/SimWorkspace.h"

#include <QDir>
#include <QJsonObject>

#include <cmath>

namespace WorkspaceScenarioEvents {

namespace {

constexpr auto kEvent = "desktopPicture";
// Display numbers are 32-bit; a path longer than this is a mistake in the script.
constexpr double kMaxDisplay = 4294967295.0;
constexpr qsizetype kMaxPath = 4096;

void desktopPicture(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    const double display = data["display"].toDouble(-1);
    if (!data["display"].isDouble() || !(display >= 0 && display <= kMaxDisplay) || display != std::floor(display))
        return scenario.badField(kEvent, "display", "a display number");
    const QString path = data["path"].toString();
    if (!data["path"].isString() || path.isEmpty() || path.size() > kMaxPath)
        return scenario.badField(kEvent, "path", "a picture file's path");
    auto* workspace = host.simulated<SimWorkspace>();
    if (!workspace)
        return scenario.report(
            QStringLiteral("scenario: \"desktopPicture\" — this run uses the desktop's own pictures; skipped"));
    const QString full = QDir::isAbsolutePath(path) ? path : QDir(scenario.baseDir()).absoluteFilePath(path);
    workspace->setDesktopPicture(quint32(display), QDir::cleanPath(full));
}

}  // namespace

void bind(ScenarioPlayer& scenario, ScriptedHost& host) {
    scenario.on(kEvent, [&scenario, &host](const QJsonObject& data) { desktopPicture(scenario, host, data); });
}

}  // namespace WorkspaceScenarioEvents
