#pragma once

#include <QJsonObject>

class IslandModel;

// What a scenario's state line shows of the level card and the clipboard
// history (test equipment): "level" (null, or {"kind", "value", "isMuted",
// "app", "symbol"}), "clips" (the texts, newest first) and "copied" (the
// index of the row copied back a moment ago, or null).
namespace WidgetStateLine {

void describe(const IslandModel& model, QJsonObject& line);

}  // namespace WidgetStateLine
