/*
 * Turns what a view recorded while drawing into JSON and saves it beside the view's picture.
 * describe gathers the texts through describeTexts and adds the hit regions; write then stores the
 * finished record, so the two steps share no state.
 */
#include "model/SnapshotFiles.h"

#include "base/ScanLog.h"
#include "ui/HitRegions.h"
#include "ui/text/DrawnTexts.h"

#include <QFile>
#include <QJsonDocument>

#include <cmath>

namespace SnapshotFiles {

namespace {

QJsonArray array(const QRectF& rect) {
    // Hundredths of a point: exact enough to compare, free of float noise.
    const auto round = [](double v) { return std::round(v * 100) / 100; };
    // 12.3456 is recorded as 12.35.
    return {round(rect.x()), round(rect.y()), round(rect.width()), round(rect.height())};
}

}  // namespace

QJsonObject describe(quint32 display, int step, const DrawnTexts& texts, const HitRegions& hits) {
    const QJsonArray drawn = describeTexts(texts);
    QJsonArray regions;
    for (const auto& region : hits.regions())
        regions.append(QJsonObject{{"name", region.name}, {"rect", array(region.rect)}, {"tooltip", region.tooltip}});
    // QJsonValue has no constructor for unsigned integers; qint64 holds every quint32 value.
    return {{"display", qint64(display)}, {"step", step}, {"texts", drawn}, {"hits", regions}};
}

QJsonArray describeTexts(const DrawnTexts& texts) {
    QJsonArray drawn;
    for (const auto& text : texts.texts()) {
        // Sizes keep two decimals and opacity three, so an opacity of 0.33333 is recorded as
        // 0.333.
        QJsonObject o{{"text", text.text},
                      {"rect", array(text.rect)},
                      {"pointSize", std::round(text.points * 100) / 100},
                      {"weight", text.weight},
                      {"opacity", std::round(text.opacity * 1000) / 1000}};
        // The key's presence alone tells a check that the drawn text differs from the full one.
        if (text.full != text.text) o["full"] = text.full;
        drawn.append(o);
    }
    return drawn;
}

void write(const QString& base, const QImage& image, const QJsonObject& record) {
    // A failed picture doesn't stop the record below from being attempted.
    if (!image.save(base + ".png", "PNG")) ScanLog::write("scenario: couldn't write " + base + ".png");
    QFile file(base + ".json");
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(record).toJson()) < 0)
        ScanLog::write("scenario: couldn't write " + base + ".json");
}

}  // namespace SnapshotFiles
