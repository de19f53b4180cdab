#pragma once

#include <QJsonObject>

#include <functional>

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
//            background into <output>/<view>-<step>.png, steps counting the
//            render events from 0. Without lyrics it draws nothing and says so.
// A bad field is reported in one line naming the event and the field.
namespace LyricsScenarioEvents {

// Draws a view these events do not know, {"view": …}, as render step
// `step`; reports the view as bad when it knows it neither.
using OtherViews = std::function<void(const QJsonObject& data, int step)>;

// `others` (may be empty) gets the render events of other views.
void bind(ScenarioPlayer& scenario, LyricsSubsystem& subsystem, ScriptedHost& host, OtherViews others = {});

}  // namespace LyricsScenarioEvents
