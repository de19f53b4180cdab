#pragma once

class ScenarioPlayer;
class ScriptedHost;
class WidgetsSubsystem;

// The widgets' scenario events (test equipment, not a feature): the file
// shelf's (ShelfScenarioEvents), the power and sound devices'
// (PowerScenarioEvents), the notification database's (NotificationScenario),
// and
//   "timer" {"minutes"} starts a timer of that length, as a preset does;
//   "alarm" {"hour", "minute"} sets an alarm, as "Set" does.
// A bad or missing field is reported in one line naming the event and the
// field, and the event is skipped. State lines gain the widgets' part
// (WidgetsSubsystem::describe), "keepAwake" and "notifications".
namespace WidgetsScenarioEvents {

void bind(ScenarioPlayer& scenario, WidgetsSubsystem& widgets, ScriptedHost& host);

}  // namespace WidgetsScenarioEvents
