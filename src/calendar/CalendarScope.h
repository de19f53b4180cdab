#pragma once

#include <QString>

// The span the calendar grid shows.
enum class CalendarScope { week, month, year };

namespace CalendarScopes {

QString text(CalendarScope scope);
// The scope kept under "calendarScope": "month", "year", anything else is week.
CalendarScope current();
void setCurrent(CalendarScope scope);

}  // namespace CalendarScopes
