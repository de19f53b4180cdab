/*
 * Writes the level card and the clipboard history into a state line, setting its three keys on
 * each call, so an absent value shows as null or an empty list and not as a missing key.
 */
#include "widgets/WidgetStateLine.h"

#include "model/IslandModel.h"

#include <QJsonArray>

namespace WidgetStateLine {

namespace {

QString kindName(LevelHUD::Kind kind) {
    switch (kind) {
    case LevelHUD::Kind::volume: return QStringLiteral("volume");
    case LevelHUD::Kind::brightness: return QStringLiteral("brightness");
    case LevelHUD::Kind::music: return QStringLiteral("music");
    }
    // Reached only by a value outside the cases above, which gives an empty name.
    return {};
}

}  // namespace

void describe(const IslandModel& model, QJsonObject& line) {
    if (const auto& level = model.level()) {
        line["level"] = QJsonObject{{"kind", kindName(level->kind)},
                                    {"value", double(level->value)},
                                    {"isMuted", level->isMuted},
                                    {"app", level->app ? QJsonValue(*level->app) : QJsonValue::Null},
                                    {"symbol", level->symbol()}};
    } else {
        line["level"] = QJsonValue::Null;
    }
    QJsonArray clips;
    QJsonValue copied = QJsonValue::Null;
    for (qsizetype i = 0; i < model.clips().size(); ++i) {
        const ClipItem& item = model.clips()[i];
        clips.append(item.text);
        // Turns the copied clip's id into its row: the third clip gives 2. Null stays when no
        // listed clip has that id.
        if (model.copied() && *model.copied() == item.id) copied = int(i);
    }
    line["clips"] = clips;
    line["copied"] = copied;
}

}  // namespace WidgetStateLine
