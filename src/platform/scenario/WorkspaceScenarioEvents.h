#pragma once

class ScenarioPlayer;
class ScriptedHost;

// The scenario events of the desktop's pictures (test equipment, not a
// feature). A bad or missing field is reported in one line naming the event
// and the field, and the event is skipped:
//   "desktopPicture" {"display": n, "path": "…"} puts the picture file at
//              `path` (read against the scenario's folder when relative) on
//              display n, as the user would, not as a set of the program's.
//   "wallpaperStore" {"pictures": {"n": "…"}, "refuse": bool, "idleTime": s}
//              each field optional: the desktop writes its own store of
//              pictures (paths as above), the store refuses to be replaced
//              (as on a full disk) or takes it again, and the screen saver's
//              delay in whole seconds (null: not set).
namespace WorkspaceScenarioEvents {

void bind(ScenarioPlayer& scenario, ScriptedHost& host);

}  // namespace WorkspaceScenarioEvents
