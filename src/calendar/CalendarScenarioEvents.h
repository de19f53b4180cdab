#pragma once

class CalendarSubsystem;
class ScenarioPlayer;
class ScriptedHost;

// The calendar's scenario events (test equipment, not a feature):
// "calendarAccess" and "calendarEvents" script the calendar store
// (platform/scenario/CalendarScenario.h), local times in the shown zone. State lines
// gain the calendar's part (CalendarSubsystem::describe).
namespace CalendarScenarioEvents {

void bind(ScenarioPlayer& scenario, CalendarSubsystem& calendar, ScriptedHost& host);

}  // namespace CalendarScenarioEvents
