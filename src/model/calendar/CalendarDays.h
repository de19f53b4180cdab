#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

// Calendar-day arithmetic in the zone the program shows dates in (the user's
// zone unless a test or scenario fixes another), so that a day's bounds and
// the texts formatted for it agree. Getting the zone costs a look-up: take it
// once per operation and hand it to the rest.
namespace CalendarDays {

QTimeZone zone();

// The calendar day of `t` in `zone`.
QDate dayOf(const QDateTime& t, const QTimeZone& zone);
// The first moment of `t`'s day (midnight, or the first time that exists).
QDateTime startOfDay(const QDateTime& t, const QTimeZone& zone);
// Whole calendar days from `a`'s day to `b`'s day; none when either is invalid.
std::optional<qint64> daysBetween(const QDateTime& a, const QDateTime& b, const QTimeZone& zone);

}  // namespace CalendarDays
