#pragma once

class ScenarioPlayer;
class ScriptedHost;

// The scenario event of the desktop's pictures (test equipment, not a
// feature). A bad or missing field is reported in one line naming the event
// and the field, and the event is skipped:
//   "desktopPicture" {"display": n, "path": "…"} puts the picture file at
//              `path` (read against the scenario's folder when relative) on
//              display n, as the user would, not as a set of the program's.
namespace WorkspaceScenarioEvents {

void bind(ScenarioPlayer& scenario, ScriptedHost& host);

}  // namespace WorkspaceScenarioEvents
