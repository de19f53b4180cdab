/*
 * Checks how a scope and a moment become a span of days. The span starts at a midnight in Berlin
 * and ends at the midnight after its last day, so the end is the start of the next period and not
 * part of the span. Weeks run seven days from the given day, whereas months and years snap back to
 * their first day.
 */
#include "calendar/CalendarScopes.h"
#include "support/FixedLocale.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin"));
}

class CalendarScopeTest : public FixedLocaleTest {};

}  // namespace

// Each case picks a border where counting can slip. A week from 27 February 2028 passes the 29th
// and so ends on 5 March; December and the year must carry into the next year.
TEST_F(CalendarScopeTest, RangeCoversTheScopesDays) {
    const struct {
        const char* what;
        CalendarScope scope;
        QDateTime from;
        QDateTime start, end;
    } cases[] = {
        {"a week starts on the day itself", CalendarScope::week, berlin(2026, 3, 4, 15, 30), berlin(2026, 3, 4),
         berlin(2026, 3, 11)},
        {"a week over a leap day", CalendarScope::week, berlin(2028, 2, 27, 8), berlin(2028, 2, 27),
         berlin(2028, 3, 5)},
        {"a week over the year's end", CalendarScope::week, berlin(2026, 12, 29), berlin(2026, 12, 29),
         berlin(2027, 1, 5)},
        {"a month from its last day", CalendarScope::month, berlin(2026, 1, 31, 23, 59), berlin(2026, 1, 1),
         berlin(2026, 2, 1)},
        {"February of a leap year", CalendarScope::month, berlin(2028, 2, 29, 12), berlin(2028, 2, 1),
         berlin(2028, 3, 1)},
        {"February of another year", CalendarScope::month, berlin(2026, 2, 14), berlin(2026, 2, 1), berlin(2026, 3, 1)},
        {"December", CalendarScope::month, berlin(2026, 12, 31, 22), berlin(2026, 12, 1), berlin(2027, 1, 1)},
        {"a year", CalendarScope::year, berlin(2028, 7, 9), berlin(2028, 1, 1), berlin(2029, 1, 1)},
    };
    for (const auto& c : cases) {
        const DateSpan span = CalendarScopes::range(c.scope, c.from);
        EXPECT_EQ(span.start, c.start) << c.what;
        EXPECT_EQ(span.end, c.end) << c.what;
    }
    const DateSpan leapYear = CalendarScopes::range(CalendarScope::year, berlin(2028, 5, 1));
    // Dates are subtracted here, not hours, so the clock changes within the year don't affect the
    // count.
    EXPECT_EQ(leapYear.start.date().daysTo(leapYear.end.date()), 366);
}

TEST_F(CalendarScopeTest, RangeFollowsTheShownZonesDays) {
    // 23:30 UTC on 31 January is already February in Berlin.
    const QDateTime lateUtc(QDate(2026, 1, 31), QTime(23, 30), QTimeZone::utc());
    // The moment is 00:30 on 1 February in Berlin. Taking the month before converting the zone
    // would give 1 January.
    EXPECT_EQ(CalendarScopes::range(CalendarScope::month, lateUtc).start, berlin(2026, 2, 1));
}

// Only the equality counts, not which value both ends hold: a loop from start to end then finds no
// day.
TEST_F(CalendarScopeTest, AnInvalidDateGivesAnEmptySpan) {
    const DateSpan span = CalendarScopes::range(CalendarScope::month, QDateTime());
    EXPECT_EQ(span.start, span.end);
}
