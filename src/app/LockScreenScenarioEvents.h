#pragma once

#include <QJsonObject>

class IslandModel;
class LockScreenSubsystem;
class ScenarioPlayer;
class ScriptedHost;

// The lock screen's scenario equipment (test equipment, not a feature).
//   "render" {"view": "glow", "display" (a display number; absent or
//            unknown: the main screen), "size": [w, h] (default the screen's
//            size, at most 4096 × 4096), "frozenAt" (a frame time, seconds
//            since 1 January 2001; absent: now), "mode" ("off", "separate",
//            "joined"; absent: the setting), "palette": {"colors":
//            ["#RRGGBB", …]} (absent: the model's)}
//            draws that display's edge glow on a clear background into
//            <output>/glow-<step>.png, steps counting every render event
//            from 0 (the lyric views' too, which hand this one the views
//            they do not know).
// State lines gain the lock screen's part (LockScreenStateLine) and the
// backdrop's windows (LockScreenSubsystem::describe).
namespace LockScreenScenarioEvents {

void bind(ScenarioPlayer& scenario, const LockScreenSubsystem& lockScreen, ScriptedHost& host);
// One render event of a view the lyric renderers do not draw.
void render(ScenarioPlayer& scenario, ScriptedHost& host, const IslandModel& model, const QJsonObject& data, int step);

}  // namespace LockScreenScenarioEvents
