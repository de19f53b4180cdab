#include "settings/preview/PreviewScenarioEvents.h"

#include "base/ScanLog.h"
#include "media/MediaSubsystem.h"
#include "model/SnapshotFiles.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "settings/SettingsSubsystem.h"
#include "settings/preview/PreviewDirector.h"
#include "settings/preview/PreviewStage.h"
#include "ui/FrameTime.h"
#include "ui/text/DrawnTexts.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cmath>

namespace PreviewScenarioEvents {

namespace {

constexpr auto kPreviewEvent = "render";
// A step is drawn as it stands just before the next tick, its spring settled.
constexpr double kPlayedOut = 1.5;

}  // namespace

void render(ScenarioPlayer& scenario, ScriptedHost& host, const SettingsSubsystem& settings,
            const std::function<void(const QUrl&)>& awaitCover, const QJsonObject& data, int step) {
    const SettingsSubsystem::Reads& reads = settings.reads();
    const auto scene = enumValue<PreviewScene>(data["scene"].toString());
    if (!data["scene"].isString() || !scene)
        return scenario.badField(kPreviewEvent, "scene",
                                 "\"general\", \"faceID\", \"music\", \"lockScreen\", \"calendar\" or \"widgets\"");
    const PreviewDirector::Services services{host.clock(), host.defaults(), host.accessibility(), reads.media.covers(),
                                             PreviewDirector::cacheFolder()};
    PreviewDirector director(*scene, services);
    const double wanted = data.contains("step") ? data["step"].toDouble(-1) : 0;
    if (!(wanted >= 0 && wanted < director.stepCount() && wanted == std::floor(wanted)))
        return scenario.badField(kPreviewEvent, "step",
                                 QStringLiteral("a whole number from 0 to %1").arg(director.stepCount() - 1));
    for (int i = 0; i < int(wanted); ++i) director.advance();

    PreviewStage stage(director, reads.cards, host.defaults(), host.clock(), reads.covers);
    // A loop's sample cover is a file of its own: read before the stage is
    // drawn, so the picture does not hang on how fast the reading thread ran.
    if (director.cover() && awaitCover) awaitCover(*director.cover());
    DrawnTexts texts;
    const QImage image = stage.picture(PreviewStage::kIdealWidth, FrameTime::now(host.clock()) + kPlayedOut, &texts);

    const QString dir = scenario.outputDir();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    const QString base = QStringLiteral("%1/preview-%2").arg(dir).arg(step);
    if (!image.save(base + ".png", "PNG")) ScanLog::write("scenario: couldn't write " + base + ".png");
    const QJsonObject record{
        {"scene", data["scene"]}, {"step", int(wanted)}, {"texts", SnapshotFiles::describeTexts(texts)}};
    QFile file(base + ".json");
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(record).toJson()) < 0)
        ScanLog::write("scenario: couldn't write " + base + ".json");
}

}  // namespace PreviewScenarioEvents
