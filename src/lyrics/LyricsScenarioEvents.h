#pragma once

class LyricsSubsystem;
class ScenarioPlayer;
class ScriptedHost;

// The lyric renderers' scenario event (test equipment, not a feature):
//   "render" {"view": "lyrics" | "kinetic" | "constellation", "size": [w, h]
//            (default 430 × 110 for lyrics, 1512 × 982 for the others),
//            "frozenAt" (a lyric time; absent: the live lyric clock),
//            "palette": {"brightness" (0–1), "color" ("#RRGGBB")}, "leading",
//            "glow", "design" ("standard", "rounded", "serif", "mono"),
//            "span": [lower, upper] (default [0.5, 0.95]), "arrival" (seconds,
//            default 0.6)}
//            draws that view of the model's lyrics and track on a clear
//            background into <output>/<view>-<step>.png, steps counting every
//            render event from 0, whichever view it names
//            (ScenarioPlayer::addView). Without lyrics it draws nothing and
//            says so.
// A bad field is reported in one line naming the event and the field.
namespace LyricsScenarioEvents {

void bind(ScenarioPlayer& scenario, LyricsSubsystem& subsystem, ScriptedHost& host);

}  // namespace LyricsScenarioEvents
