/*
 * Keeps the calendar scope in the settings and turns a scope and an instant into the span of days
 * to show, with bounds at starts of days in the shown zone.
 */
#include "calendar/CalendarScopes.h"

#include "base/SettingsKeys.h"
#include "model/calendar/CalendarDays.h"
#include "platform/UserDefaults.h"

namespace CalendarScopes {

CalendarScope stored(const UserDefaults& defaults) {
    return Settings::calendarScope.choice(defaults, CalendarScope::week);
}

void store(UserDefaults& defaults, CalendarScope scope) { Settings::calendarScope.writeChoice(defaults, scope); }

DateSpan range(CalendarScope scope, const QDateTime& date) {
    const QTimeZone zone = CalendarDays::zone();
    const QDate day = CalendarDays::dayOf(date, zone);
    const QDateTime d0 = day.isValid() ? day.startOfDay(zone) : QDateTime();
    QDate first;
    QDate next;
    // For 14 May 2025 the week runs from 14 to 21 May, the month from 1 May to 1 June and the year
    // from 1 January 2025 to 1 January 2026.
    switch (scope) {
    case CalendarScope::week:
        first = day;
        next = day.addDays(7);
        break;
    case CalendarScope::month:
        first = QDate(day.year(), day.month(), 1);
        next = first.addMonths(1);
        break;
    case CalendarScope::year:
        first = QDate(day.year(), 1, 1);
        next = first.addYears(1);
        break;
    }
    DateSpan span;
    span.start = first.isValid() ? first.startOfDay(zone) : QDateTime();
    // With an invalid `day`, d0 is invalid as well, and so are both ends.
    if (!span.start.isValid()) span.start = d0;
    span.end = next.isValid() ? next.startOfDay(zone) : QDateTime();
    if (!span.end.isValid()) span.end = span.start;
    return span;
}

}  // namespace CalendarScopes
