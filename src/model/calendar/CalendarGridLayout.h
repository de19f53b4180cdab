#pragma once

#include "model/calendar/AgendaEvent.h"
#include "model/calendar/MonthTally.h"

#include <QDateTime>
#include <QList>

#include <array>
#include <optional>

// The layout rules that the calendar grid and the island's sizing share, so
// that the island is exactly as tall as the grid it holds. Main thread only
// (titles are measured with the fonts).
class CalendarGridLayout {
public:
    using MonthRow = QList<std::optional<AgendaDay>>;  // always seven cells

    // The width of one week column on an island of that width.
    static double columnWidth(double islandWidth);

    // Rows (1 to 4) one event takes in a week column of that width, its
    // start-time row included; `among` is the number of events on its day.
    static int lines(const AgendaEvent& event, int among, double columnWidth);

    // The height of the week grid for these days on an island of that width:
    // 73 for a sparse week, more when the busiest day's first three events
    // need more lines.
    static double weekHeight(const QList<AgendaDay>& days, double islandWidth);

    // The month's days in rows of seven, weeks starting on Sunday, blank cells
    // before the first day and after the last. No days, no rows.
    static QList<MonthRow> weeks(const QList<AgendaDay>& days);

    // The year view's twelve months, January first: the events of the days
    // that fall in each, and the month of `now` marked, whatever year the
    // days belong to. A day whose month is not 1 to 12 (an invalid date)
    // counts nowhere.
    static std::array<MonthTally, 12> byMonth(const QList<AgendaDay>& days, const QDateTime& now);
};
