#pragma once

#include "model/CalendarScope.h"

#include <QString>

class UserDefaults;

namespace CalendarScopes {

// The scope kept in the settings: "month", "year", anything else is week.
CalendarScope stored(const UserDefaults& defaults);
void store(UserDefaults& defaults, CalendarScope scope);

}  // namespace CalendarScopes
