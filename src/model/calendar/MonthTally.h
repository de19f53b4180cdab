#pragma once

// One month of the calendar's year view: how many events it holds and
// whether it is the present month.
struct MonthTally {
    int count = 0;
    bool isCurrent = false;

    bool operator==(const MonthTally&) const = default;
};
