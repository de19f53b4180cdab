#include "calendar/CalendarScope.h"

#include "base/SettingsKeys.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"

namespace CalendarScopes {

QString text(CalendarScope scope) { return enumText(scope); }

CalendarScope stored(const UserDefaults& defaults) {
    return Settings::calendarScope.choice(defaults, CalendarScope::week);
}

CalendarScope current() { return stored(Host::current().defaults()); }

void setCurrent(CalendarScope scope) { Settings::calendarScope.writeChoice(Host::current().defaults(), scope); }

}  // namespace CalendarScopes
