#include "settings/preview/LockStyleThumbScenarioEvents.h"

#include "base/ScanLog.h"
#include "lockscreen/LockScreenStyle.h"
#include "model/IslandModel.h"
#include "model/SnapshotFiles.h"
#include "model/media/CoverFlip.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "settings/SettingsSubsystem.h"
#include "settings/preview/LockStyleThumb.h"
#include "ui/FrameTime.h"
#include "ui/text/DrawnTexts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>

#include <cmath>

namespace LockStyleThumbScenarioEvents {

namespace {

constexpr auto kThumbEvent = "render";

}  // namespace

void render(ScenarioPlayer& scenario, ScriptedHost& host, const SettingsSubsystem& settings,
            const std::function<void(const QUrl&)>& awaitCover, const QJsonObject& data, int step) {
    const IslandModel& model = settings.reads().model;
    LockScreenStyle style = LockScreenStyles::current(host.defaults());
    if (data.contains("style")) {
        const auto chosen = enumValue<LockScreenStyle>(data["style"].toString());
        if (!data["style"].isString() || !chosen) return scenario.badField(kThumbEvent, "style", "a lock-screen style");
        style = *chosen;
    }
    LockScreenFont font = LockScreenFonts::current(host.defaults());
    if (data.contains("font")) {
        const auto chosen = enumValue<LockScreenFont>(data["font"].toString());
        if (!data["font"].isString() || !chosen)
            return scenario.badField(kThumbEvent, "font", "\"standard\", \"rounded\", \"serif\" or \"mono\"");
        font = *chosen;
    }
    const double width = data["width"].toDouble(data.contains("width") ? -1 : 190);
    if (!(width >= 16 && width <= 1024)) return scenario.badField(kThumbEvent, "width", "a width from 16 to 1024");
    if (data.contains("still") && !data["still"].isBool())
        return scenario.badField(kThumbEvent, "still", "true or false");
    const bool still = data["still"].toBool();

    // A change of its own that never runs: the picture shows the cover at rest.
    CoverFlip flip(host.clock(), host.defaults());
    LockStyleThumb thumb(settings.reads().covers);
    const std::optional<QUrl> cover = model.nowPlaying() ? model.nowPlaying()->artworkURL : std::nullopt;
    if (cover && awaitCover) awaitCover(*cover);
    QImage image(int(std::ceil(width)), int(std::ceil(0.625 * width)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    DrawnTexts texts;
    {
        const DrawnTexts::Recording recording(texts, &image);
        QPainter painter(&image);
        thumb.paint(painter, width, style, font, cover, flip, still, FrameTime::now(host.clock()));
    }

    const QString dir = scenario.outputDir();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    const QString base = QStringLiteral("%1/lockStyle-%2").arg(dir).arg(step);
    if (!image.save(base + ".png", "PNG")) ScanLog::write("scenario: couldn't write " + base + ".png");
    const QJsonObject record{{"step", step},           {"style", enumText(style)},
                             {"font", enumText(font)}, {"width", width},
                             {"still", still},         {"texts", SnapshotFiles::describeTexts(texts)}};
    QFile file(base + ".json");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(record).toJson()) < 0)
        ScanLog::write("scenario: couldn't write " + base + ".json");
}

}  // namespace LockStyleThumbScenarioEvents
