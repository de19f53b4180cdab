#pragma once

#include <QJsonObject>
#include <QList>

#include "platform/Screens.h"

class UserDefaults;

// The lock screen's part of a scenario's state lines: "lockScreen"
// {"displays": [{"display", "glow": {"mode" ("off", "separate", "joined"),
// "centre" [x, y] (fractions of the screen), "sharedEdges" (of "top",
// "right", "bottom", "left")}}]}, one entry per screen of `screens`, with the
// settings as they are now.
namespace LockScreenStateLine {

void describe(const QList<ScreenInfo>& screens, const UserDefaults& defaults, QJsonObject& line);

}  // namespace LockScreenStateLine
