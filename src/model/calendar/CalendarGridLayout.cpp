/*
 * Works out the calendar grid's measures and arrangement from the days it is given. For the week,
 * weekHeight takes a column's width, has lines count each event's rows and sizes the grid by its
 * busiest day; weeks and byMonth arrange days for the longer spans.
 */
#include "model/calendar/CalendarGridLayout.h"

#include "model/calendar/CalendarDays.h"
#include "ui/text/TextMeasurer.h"

#include <algorithm>
#include <cmath>

// An island 422 wide gives 350 / 7 - 10 = 40; the floor of 10 keeps narrow islands from giving
// zero or negative columns.
double CalendarGridLayout::columnWidth(double islandWidth) { return std::max(10.0, (islandWidth - 36 - 36) / 7 - 10); }

int CalendarGridLayout::lines(const AgendaEvent& event, int among, double columnWidth) {
    const double measured = TextMeasurer::current().width(event.title, TextMeasurer::systemFont(9));
    // The title's width is raised by a fifth before dividing: 100 points in a column of 40 gives
    // 120 / 40 = 3 lines.
    const double raw = std::ceil(measured * 1.2 / std::max(1.0, columnWidth));
    int titleLines = 1;
    if (raw > 1) {
        // The more events share the day, the fewer lines a long title may take: up to three alone,
        // two for a pair, otherwise one.
        if (among <= 1)
            titleLines = int(std::min(raw, 3.0));
        else if (among == 2)
            titleLines = 2;
        else
            titleLines = 1;
    }
    return titleLines + (event.isAllDay ? 0 : 1);
}

double CalendarGridLayout::weekHeight(const QList<AgendaDay>& days, double islandWidth) {
    const double column = columnWidth(islandWidth);
    int busiest = 0;
    for (const auto& day : days) {
        const int n = int(day.events.size());
        int rows = 0;
        // Passes the day's full count, not the three shown, so titles on a crowded day stay at one
        // line.
        for (int i = 0; i < std::min(n, 3); ++i) rows += lines(day.events[i], n, column);
        if (n > 3) rows += 1;  // the row that counts the further events
        busiest = std::max(busiest, std::max(rows, 1));
    }
    if (busiest < 3) return 73;
    // Three rows give 39 + 47 = 86.
    return 13.0 * busiest + 41 + 6;
}

QList<CalendarGridLayout::MonthRow> CalendarGridLayout::weeks(const QList<AgendaDay>& days) {
    if (days.isEmpty()) return {};
    QList<std::optional<AgendaDay>> cells;
    // dayOfWeek() counts Monday as 1 and Sunday as 7; the grid's weeks start on Sunday.
    const int blanks = days.first().date.date().dayOfWeek() % 7;
    // A month starting on a Wednesday gets 3 blanks; one starting on a Sunday gets none, as 7 % 7
    // is 0.
    for (int i = 0; i < blanks; ++i) cells.append(std::nullopt);
    for (const auto& day : days) cells.append(day);
    while (cells.size() % 7 != 0) cells.append(std::nullopt);
    QList<MonthRow> rows;
    for (qsizetype i = 0; i < cells.size(); i += 7) rows.append(cells.mid(i, 7));
    return rows;
}

std::array<MonthTally, 12> CalendarGridLayout::byMonth(const QList<AgendaDay>& days, const QDateTime& now) {
    const QTimeZone zone = CalendarDays::zone();
    std::array<MonthTally, 12> tallies{};
    for (const auto& day : days) {
        const int month = CalendarDays::dayOf(day.date, zone).month();
        // An invalid date has month 0, which would index before the array.
        if (month >= 1 && month <= 12) tallies[size_t(month - 1)].count += int(day.events.size());
    }
    const int current = CalendarDays::dayOf(now, zone).month();
    if (current >= 1 && current <= 12) tallies[size_t(current - 1)].isCurrent = true;
    return tallies;
}
