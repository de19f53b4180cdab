#include "island/IslandState.h"

#include "island/IslandModel.h"

#include <QJsonArray>

namespace IslandState {

QJsonObject describe(const IslandModel& model) {
    QJsonObject o;
    o["isLocked"] = model.isLocked();
    o["isHovered"] = model.isHovered();
    o["section"] = IslandSections::rawValue(model.section());
    o["phaseIdle"] = model.phase().isIdle();
    o["showsLyrics"] = model.showsLyrics();
    o["shelf"] = int(model.shelf().size());
    if (model.nowPlaying()) o["track"] = model.nowPlaying()->trackID;
    return o;
}

}  // namespace IslandState
