#pragma once

#include "model/CalendarScope.h"

#include <QString>

class UserDefaults;

namespace CalendarScopes {

QString text(CalendarScope scope);
// The scope kept under "calendarScope": "month", "year", anything else is week.
CalendarScope current();
CalendarScope stored(const UserDefaults& defaults);
void setCurrent(CalendarScope scope);

}  // namespace CalendarScopes
