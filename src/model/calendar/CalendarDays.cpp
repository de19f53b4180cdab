/*
 * Reduces moments to dates in a given zone, with dayOf as the shared step, so an invalid time
 * passes through as an invalid date.
 */
#include "model/calendar/CalendarDays.h"

#include "base/Formatters.h"

namespace CalendarDays {

QTimeZone zone() {
    const QTimeZone chosen(Formatters::timeZoneID().toUtf8());
    // An identifier Qt doesn't know falls back to the system's zone.
    return chosen.isValid() ? chosen : QTimeZone::systemTimeZone();
}

QDate dayOf(const QDateTime& t, const QTimeZone& zone) { return t.isValid() ? t.toTimeZone(zone).date() : QDate(); }

QDateTime startOfDay(const QDateTime& t, const QTimeZone& zone) {
    const QDate day = dayOf(t, zone);
    return day.isValid() ? day.startOfDay(zone) : QDateTime();
}

std::optional<qint64> daysBetween(const QDateTime& a, const QDateTime& b, const QTimeZone& zone) {
    const QDate from = dayOf(a, zone);
    const QDate to = dayOf(b, zone);
    if (!from.isValid() || !to.isValid()) return std::nullopt;
    // 23:00 to 01:00 the next day counts as 1; the result is negative when `b` falls on an earlier
    // day.
    return from.daysTo(to);
}

}  // namespace CalendarDays
