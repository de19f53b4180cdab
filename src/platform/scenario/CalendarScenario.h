#pragma once

#include <QTimeZone>

#include <functional>

class Clock;
class ScenarioPlayer;
class SimCalendarStore;

// The scenario events that script the simulated calendar store (test
// equipment, not a feature). A bad or missing field is reported in one line
// naming the event and the field, and the event is skipped with the store
// left as it was:
//   "calendarAccess" {"status" (notDetermined, restricted, denied, fullAccess,
//       writeOnly), "answer" ("grant", "deny" or "error"), "error" (the failed
//       request's description)} sets the status and how the next access
//       requests are answered;
//   "calendarEvents" {"events": [{"id", "title", "calendar", "start"/"end"
//       (ISO date-times, local ones in `zone`) or "startIn"/"endIn" (seconds
//       from this event's moment), "allDay", "day" (all-day events: 0 today,
//       1 tomorrow, …), "color" ("#rrggbb"), "url", "location", "notes"}]}
//       replaces the store's events and posts the change. A timed event
//       without an end lasts an hour; an all-day event lasts its day.
// State lines gain "calendarStore" {"status", "events", "accessRequests",
// "refreshes"}.
namespace CalendarScenario {

void bind(ScenarioPlayer& scenario, SimCalendarStore& store, const Clock& clock, std::function<QTimeZone()> zone);

}  // namespace CalendarScenario
