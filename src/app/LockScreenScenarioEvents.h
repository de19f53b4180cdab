#pragma once

#include <QJsonObject>

class IslandModel;
class LockScreenArtwork;
class MusicBeat;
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
//   "render" {"view": "vinyl" | "visualizer", "size": [w, h] (default
//            1512 × 982), "side" (the cover's side; default 0.42 × h),
//            "frozenAt" (the frame time; absent: now, with the live beat;
//            given: the made-up beat of a still frame), "playing" (absent:
//            the model's track's; for the record, its track paused or
//            resumed at that time), "count" (the ring's bars, 0 to 1024;
//            default 64), "palette" (as for the glow; the ring is in its
//            first colour, else the accent)}
//            draws the vinyl record with the model's track and cover, or the
//            visualizer ring, centred on a clear background, into
//            <output>/<view>-<step>.png.
// State lines gain the lock screen's part (LockScreenStateLine).
namespace LockScreenScenarioEvents {

void bind(ScenarioPlayer& scenario, ScriptedHost& host);
// One render event of a view the lyric renderers do not draw.
// The covers come from `artwork`, the live beat from `beat`.
void render(ScenarioPlayer& scenario, ScriptedHost& host, const IslandModel& model, const QJsonObject& data, int step,
            LockScreenArtwork& artwork, const MusicBeat& beat);

}  // namespace LockScreenScenarioEvents
