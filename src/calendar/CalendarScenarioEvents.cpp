#include "calendar/CalendarScenarioEvents.h"

#include "calendar/CalendarSubsystem.h"
#include "model/CalendarDays.h"
#include "platform/scenario/CalendarScenario.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"

namespace CalendarScenarioEvents {

void bind(ScenarioPlayer& scenario, CalendarSubsystem& calendar, ScriptedHost& host) {
    CalendarScenario::bind(scenario, host.calendarStore(), host.clock(), [] { return CalendarDays::zone(); });
    scenario.addStateSection([&calendar](QJsonObject& line) { calendar.describe(line); });
}

}  // namespace CalendarScenarioEvents
