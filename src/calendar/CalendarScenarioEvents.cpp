#include "calendar/CalendarScenarioEvents.h"

#include "calendar/CalendarSubsystem.h"
#include "model/CalendarDays.h"
#include "platform/CalendarScenario.h"
#include "platform/ScenarioPlayer.h"
#include "platform/SimulatedHost.h"

namespace CalendarScenarioEvents {

void bind(ScenarioPlayer& scenario, CalendarSubsystem& calendar, SimulatedHost& host) {
    CalendarScenario::bind(scenario, host.calendarStore(), host.clock(), [] { return CalendarDays::zone(); });
    scenario.addStateSection([&calendar](QJsonObject& line) { calendar.describe(line); });
}

}  // namespace CalendarScenarioEvents
