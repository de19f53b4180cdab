#include "calendar/CalendarScenarioEvents.h"

#include "calendar/CalendarSubsystem.h"
#include "model/calendar/CalendarDays.h"
#include "platform/scenario/CalendarScenario.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"

namespace CalendarScenarioEvents {

void bind(ScenarioPlayer& scenario, CalendarSubsystem& calendar, ScriptedHost& host) {
    // Unless the scenario keeps this desktop's calendars ("desktop": ["calendar"]), which have no script.
    if (auto* store = host.simulated<SimCalendarStore>())
        CalendarScenario::bind(scenario, *store, host.clock(), [] { return CalendarDays::zone(); });
    scenario.addStateSection([&calendar](QJsonObject& line) { calendar.describe(line); });
}

}  // namespace CalendarScenarioEvents
