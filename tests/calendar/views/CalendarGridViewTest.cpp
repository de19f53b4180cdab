/*
 * Checks the arithmetic behind the calendar grid without painting: column width, lines per title,
 * week height, the split of days into weeks and the tally by month. The first three build on each
 * other, as the width of a column decides how many lines a title needs and the busiest day's lines
 * decide the height. Text widths come from a FixedTextMeasurer, which is passed to no call and
 * takes effect while it exists, so it has to be created before anything is measured.
 */
#include "base/Formatters.h"
#include "calendar/views/CalendarGridView.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestHost.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// At an island width of 200 a week column is 10 points wide (its lower bound),
// so a title measured 40 points needs ceil(40 × 1.2 / 10) = 5 lines and one
// measured 5 points needs one.
constexpr double kNarrowIsland = 200;

// The title doubles as the id, so events with equal titles in one day also share their id.
AgendaEvent event(const QString& title, bool allDay = false) {
    AgendaEvent e;
    e.id = title;
    e.title = title;
    e.isAllDay = allDay;
    return e;
}

AgendaDay day(QDate date, QList<AgendaEvent> events = {}) { return AgendaDay{QDateTime(date, QTime(0, 0)), events}; }

// Builds the complete month, one empty day for each date from the 1st.
QList<AgendaDay> month(int year, int monthNumber) {
    QList<AgendaDay> days;
    const QDate first(year, monthNumber, 1);
    for (int i = 0; i < first.daysInMonth(); ++i) days.append(day(first.addDays(i)));
    return days;
}

}  // namespace

TEST(CalendarGridView, ColumnWidthHasALowerBound) {
    // (200 - 72) / 7 - 10 would be about 8.3, so the bound of 10 applies; at 620 the same formula
    // gives about 68.29.
    EXPECT_DOUBLE_EQ(CalendarGridView::columnWidth(200), 10);
    EXPECT_DOUBLE_EQ(CalendarGridView::columnWidth(620), (620.0 - 72) / 7 - 10);
}

// The expected heights fit 47 + 13 × rows with at least 2 rows: 2 rows give 73, 4 give 99 and 7
// give 138. A timed event takes its title lines and one more for the time, an all-day event only
// its title lines. The title limit falls from 3 lines to 2 and 1 as a day holds one, two or three
// events. With five events, three are shown and one row stands for the rest.
TEST(CalendarGridView, WeekHeightGrowsWithTheBusiestDay) {
    TestHost env;
    FixedTextMeasurer fonts;
    fonts.setWidth("long", 40);  // 5 lines wanted
    // 12 × 1.2 / 10 is 1.44, rounded up to 2.
    fonts.setWidth("wide", 12);  // 2 lines wanted
    fonts.setWidth("short", 5);  // 1 line
    const QDate monday(2026, 3, 2);
    const struct {
        const char* what;
        QList<AgendaDay> days;
        double expected;
    } cases[] = {
        {"no days", {}, 73},
        {"a week of empty days", {day(monday), day(monday.addDays(1)), day(monday.addDays(2))}, 73},
        {"one short timed event (2 rows)", {day(monday, {event("short")})}, 73},
        {"one short all-day event (1 row)", {day(monday, {event("short", true)})}, 73},
        {"one timed event wanting 5 lines: 3 + 1", {day(monday, {event("long")})}, 99},
        {"one all-day event wanting 5 lines: 3", {day(monday, {event("long", true)})}, 86},
        {"one timed event wanting 2 lines: 2 + 1", {day(monday, {event("wide")})}, 86},
        {"two long timed events: 2 + 1 each", {day(monday, {event("long"), event("long")})}, 125},
        {"three long timed events: 1 + 1 each", {day(monday, {event("long"), event("long"), event("long")})}, 125},
        {"five short timed events: 3 × 2 + 1",
         {day(monday, {event("short"), event("short"), event("short"), event("short"), event("short")})},
         138},
        {"the busiest day counts",
         {day(monday, {event("short")}), day(monday.addDays(1), {event("long")}), day(monday.addDays(2))},
         99},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CalendarGridView::weekHeight(c.days, kNarrowIsland), c.expected) << c.what;
}

// The result includes the time row of a timed event: 2 title lines and 1 give 3 on the wide
// island, the cap of 3 and 1 give 4 on the narrow one. The all-day event has no time row and stays
// at 3.
TEST(CalendarGridView, LinesMeasureTheTitleInTheNinePointFont) {
    TestHost env;
    FixedTextMeasurer fonts;
    fonts.setWidth("title", 100);
    // A wide island: 100 × 1.2 / 68.29 needs 2 lines; a narrow one would need 12, capped at 3.
    EXPECT_EQ(CalendarGridView::lines(event("title"), 1, CalendarGridView::columnWidth(620)), 3);
    EXPECT_EQ(CalendarGridView::lines(event("title"), 1, CalendarGridView::columnWidth(kNarrowIsland)), 4);
    EXPECT_EQ(CalendarGridView::lines(event("title", true), 0, 0.5), 3) << "a column under 1 point counts as 1";
    // last() needs a list that is not empty, so the test stops here if nothing was measured.
    ASSERT_FALSE(fonts.calls().isEmpty());
    EXPECT_EQ(fonts.calls().last().pointSize, 9);
    EXPECT_EQ(fonts.calls().last().weight, int(QFont::Normal));
}

// Blanks pad the first and last row to seven cells. August 2026 has 6 blanks before its 31 days,
// which makes 37, and 5 more fill the sixth row to 42.
TEST(CalendarGridView, WeeksStartOnSundayInRowsOfSeven) {
    TestHost env;
    const struct {
        const char* what;
        QList<AgendaDay> days;
        int rows;
        int leadingBlanks;
        int trailingBlanks;
    } cases[] = {
        {"no days", {}, 0, 0, 0},
        {"February 2026 starts on a Sunday: 4 full rows", month(2026, 2), 4, 0, 0},
        {"March 2026 starts on a Sunday", month(2026, 3), 5, 0, 4},
        {"August 2026 starts on a Saturday", month(2026, 8), 6, 6, 5},
        {"September 2026 starts on a Tuesday", month(2026, 9), 5, 2, 3},
    };
    for (const auto& c : cases) {
        const auto rows = CalendarGridView::weeks(c.days);
        ASSERT_EQ(rows.size(), c.rows) << c.what;
        // Without rows there are no cells, and the counting loops below would read outside the
        // list.
        if (rows.isEmpty()) continue;
        QList<std::optional<AgendaDay>> cells;
        for (const auto& row : rows) {
            EXPECT_EQ(row.size(), 7) << c.what;
            cells += row;
        }
        // Both counts stop at the first filled cell from their end, so they rely on at least one
        // day being present.
        int leading = 0;
        while (!cells[leading]) ++leading;
        int trailing = 0;
        while (!cells[cells.size() - 1 - trailing]) ++trailing;
        EXPECT_EQ(leading, c.leadingBlanks) << c.what;
        EXPECT_EQ(trailing, c.trailingBlanks) << c.what;
        // Dropping the blanks must give back the input, which catches a lost, doubled or misplaced
        // day.
        QList<AgendaDay> inOrder;
        for (const auto& cell : cells)
            if (cell) inOrder.append(*cell);
        EXPECT_EQ(inOrder, c.days) << c.what << ": every day once, in order";
    }
}

TEST(CalendarGridView, ByMonthTalliesTheYearAndMarksTodaysMonth) {
    TestHost env;
    // Uses the same zone as the days built below. Midnight of 1 January in Berlin is still 31
    // December, 23:00, in UTC, so a different zone could move a day into another month.
    Formatters::setTimeZone("Europe/Berlin");
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime march2026(QDate(2026, 3, 2), QTime(10, 0), berlin);
    auto at = [&berlin](QDate date, int events) {
        QList<AgendaEvent> list;
        for (int i = 0; i < events; ++i) list.append(event(QString::number(i)));
        return AgendaDay{date.startOfDay(berlin), list};
    };

    const auto none = CalendarGridView::byMonth({}, march2026);
    // Months are indexed from 0, so 2 is March.
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(none[i].count, 0);
        EXPECT_EQ(none[i].isCurrent, i == 2) << "today's month is marked with no days at all";
    }

    // January adds up over its days, 2 + 1 = 3. February has a day but no events and stays at 0.
    const auto year =
        CalendarGridView::byMonth({at(QDate(2026, 1, 1), 2), at(QDate(2026, 1, 31), 1), at(QDate(2026, 2, 28), 0),
                                   at(QDate(2026, 12, 31), 4), AgendaDay{QDateTime(), {event("lost")}}},
                                  march2026);
    EXPECT_EQ(year[0], (MonthTally{3, false}));
    EXPECT_EQ(year[1], (MonthTally{0, false}));
    EXPECT_EQ(year[2], (MonthTally{0, true}));
    EXPECT_EQ(year[11], (MonthTally{4, false})) << "a day that is no date counts nowhere";

    // Only the month number is compared with today's, so March 2031 is marked as current in March
    // 2026.
    const auto otherYear = CalendarGridView::byMonth({at(QDate(2031, 3, 5), 1)}, march2026);
    EXPECT_EQ(otherYear[2], (MonthTally{1, true})) << "the year of the days is not consulted";
}
