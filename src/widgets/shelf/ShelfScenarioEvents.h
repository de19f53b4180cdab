#pragma once

class WidgetsSubsystem;
class ScenarioPlayer;
class ScriptedHost;

// The scenario events of the file shelf (test equipment, not a feature):
//   "drag"       a left-button drag in another application;
//   "release"    the left button released in another application;
//   "dragEnter"  {"files": [paths beside the scenario], "urls": [links], "text"}
//                a drag carrying those enters the drop window;
//   "dragMove"   the same drag moves over it; "dragExit" it leaves;
//   "drop"       {"files", "urls", "text"} it is dropped there (without
//                fields: what the last dragEnter carried). A "dragMove" or
//                "drop" with no "dragEnter" before it (none yet, or the
//                last one already left or dropped) is reported and skipped.
// A bad field is reported in one line naming the event and the field.
// State lines gain "isDropping", "dropWindow" ({"frame": [x, y, w, h] with y
// up, "armed"}, or null without one) and "shelfFiles" (names, newest first).
namespace ShelfScenarioEvents {

void bind(ScenarioPlayer& scenario, WidgetsSubsystem& widgets, ScriptedHost& host);

}  // namespace ShelfScenarioEvents
