/*
 * Keeps the chosen calendar scope in the user defaults under one setting, with week as the
 * fallback.
 */
#include "calendar/CalendarScope.h"

#include "base/SettingsKeys.h"
#include "platform/UserDefaults.h"

namespace CalendarScopes {

CalendarScope stored(const UserDefaults& defaults) {
    return Settings::calendarScope.choice(defaults, CalendarScope::week);
}

void store(UserDefaults& defaults, CalendarScope scope) { Settings::calendarScope.writeChoice(defaults, scope); }

}  // namespace CalendarScopes
