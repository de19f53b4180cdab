/*
 * Builds one JSON object from the model and the screens it is given, changing neither. Flags,
 * section and track are taken straight from the model, while each island's content and size are
 * worked out per screen, by the same content rule the panels use. The number of tabs is counted
 * once from the model's sections and goes into every island's size.
 */
#include "island/IslandState.h"

#include "model/IslandModel.h"
#include "model/NotchGeometry.h"

#include <QJsonArray>

namespace IslandState {

namespace {

// Every screen is described as if it carried an island, chosen or not; it
// counts as hovered when the pointer is over the island on that display.
QJsonArray islands(const IslandModel& model, const QList<ScreenInfo>& screens, int tabs) {
    QJsonArray list;
    for (const auto& screen : screens) {
        const bool hovered = model.isHoveredOn(screen.displayID);
        const IslandContent content = model.content(hovered);
        // The content's own size: unlike the panel's island frame, it is not raised to the notch's
        // width or a least height.
        const QSizeF size = content.size(NotchGeometry::of(screen), tabs);
        QJsonObject island;
        // As qint64, an ID above 2147483647 stays positive.
        island["display"] = qint64(screen.displayID);
        island["hovered"] = hovered;
        island["content"] = content.name();
        island["layoutKey"] = content.layoutKey();
        island["size"] = QJsonArray{size.width(), size.height()};
        list.append(island);
    }
    return list;
}

QJsonValue palette(const IslandModel& model) {
    const auto& palette = model.palette();
    if (!palette) return QJsonValue::Null;
    return QJsonObject{{"hexes", QJsonArray::fromStringList(palette->hexes())},
                       {"averageBrightness", palette->averageBrightness},
                       {"dominantHue", palette->dominantHue},
                       {"contrast", ArtworkPalette::hex(palette->contrast)}};
}

}  // namespace

QJsonObject describe(const IslandModel& model, const QList<ScreenInfo>& screens) {
    QJsonObject o;
    o["isLocked"] = model.isLocked();
    o["isHovered"] = model.isHovered();
    o["section"] = IslandSections::rawValue(model.section());
    o["phaseIdle"] = model.phase().isIdle();
    o["showsLyrics"] = model.showsLyrics();
    o["shelf"] = int(model.shelf().size());
    // Without a track the key is left out; a missing palette is written as null instead.
    if (model.nowPlaying()) o["track"] = model.nowPlaying()->trackID;
    o["palette"] = palette(model);
    const auto sections = model.sections();
    QJsonArray tabs;
    for (const auto section : sections) tabs.append(IslandSections::rawValue(section));
    o["sections"] = tabs;
    o["islands"] = islands(model, screens, int(sections.size()));
    return o;
}

}  // namespace IslandState
