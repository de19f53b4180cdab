#pragma once

#include <QJsonObject>
#include <QList>

#include "platform/screens/Screens.h"

class MusicBeat;
class UserDefaults;

// The lock screen's part of a scenario's state lines: "lockScreen"
// {"displays": [{"display", "glow": {"mode" ("off", "separate", "joined"),
// "centre" [x, y] (fractions of the screen), "sharedEdges" (of "top",
// "right", "bottom", "left")}}]}, one entry per screen of `screens`, with the
// settings as they are now.
namespace LockScreenStateLine {

void describe(const QList<ScreenInfo>& screens, const UserDefaults& defaults, QJsonObject& line);
// The beat's part of it: "lockScreen" {"beat": {"running" (the tap
// listens), "level" (a frame's at `t`, seconds since 2001, while the track
// is `playing` or not)}}.
void describeBeat(const MusicBeat& beat, double t, bool playing, QJsonObject& line);

}  // namespace LockScreenStateLine
