#pragma once

#include <functional>

class LockScreenSubsystem;
class QUrl;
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
//            from 0, whichever view it names (ScenarioPlayer::addView).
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
//   "render" {"view": "scene", "style" (a lock-screen style; one that is
//            not a scene paints synthwave; absent: the setting), "size":
//            [w, h] (default the main screen's, at most 4096 × 4096),
//            "centre": [x, y] and "side" (the cover's; default where the
//            backdrop puts it), "playing" (absent: the model's track),
//            "frozenAt" (absent: a live frame now, with the beat's level),
//            "palette" (as for the glow)}
//            paints that scene into <output>/scene-<step>.png and writes
//            <output>/scene-<step>.json: {"t" (the scene time), "L" (the
//            level), "points", "rings", "dots" (what the builder made)}.
//   "render" {"view": "lava", "playing", "blur", "frozenAt" (a date),
//            "palette", "size"} and {"view": "warp", "span", "design",
//            "frozenAt" (a lyric time), "palette", "size"}: the lava and warp
//            lock-screen styles at the main screen's size, the warp with the
//            model's lyrics and track, into <output>/<view>-<step>.png.
// State lines gain the lock screen's part (LockScreenStateLine), with the
// beat's at the line's moment for the model's track, and the backdrop's
// windows (LockScreenSubsystem::describe). While the backdrop shows, each
// snapshot also draws each of its windows to backdrop-<display>-<step>.png
// and .json (SnapshotFiles; the hit regions "star", "previous", "play",
// "next", "cover").
namespace LockScreenScenarioEvents {

// Reads a scenario's cover file into the cache the lock screen's cover view
// draws from, before a picture that shows it is drawn.
using AwaitCover = std::function<void(const QUrl& url)>;

// The views are drawn from the door's model, beat and cover view.
void bind(ScenarioPlayer& scenario, const LockScreenSubsystem& lockScreen, ScriptedHost& host, AwaitCover awaitCover);

}  // namespace LockScreenScenarioEvents
