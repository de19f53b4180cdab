#pragma once

#include "calendar/DateSpan.h"
#include "model/calendar/CalendarScope.h"

#include <QDateTime>
#include <QString>

class UserDefaults;

namespace CalendarScopes {

// The scope kept in the settings: "month", "year", anything else is week.
CalendarScope stored(const UserDefaults& defaults);
void store(UserDefaults& defaults, CalendarScope scope);

// The days the scope shows around `date`, in the user's calendar days: the
// week from `date`'s own day (not the start of its calendar week) for seven
// days, its whole month, or its whole year. A start that cannot be built is
// `date`'s day; an end that cannot be, the start (an empty span).
DateSpan range(CalendarScope scope, const QDateTime& date);

}  // namespace CalendarScopes
