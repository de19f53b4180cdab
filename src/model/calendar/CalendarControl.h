#pragma once

#include "model/calendar/CalendarScope.h"

#include <QDateTime>

// What the island's calendar views may ask of the calendar: the grid's
// navigation. Each call re-reads the grid's days into the model.
class CalendarControl {
public:
    virtual ~CalendarControl() = default;

    // Switches the grid to `scope`, back around today, with no day open.
    virtual void setScope(CalendarScope scope) = 0;
    // Opens `date`'s day in the grid (a day with no events when none is read).
    virtual void select(const QDateTime& date) = 0;
    // Shows the month of `date`.
    virtual void openMonth(const QDateTime& date) = 0;
    // Moves the grid by `n` weeks, months or years (by its scope); a date
    // that cannot be computed leaves it where it is.
    virtual void step(int n) = 0;
};
