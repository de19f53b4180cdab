#pragma once

// What the island's calendar views may ask of the calendar. Choosing a day
// arrives with the grid's view; until then the link only tells the views
// that a calendar is followed.
class CalendarControl {
public:
    virtual ~CalendarControl() = default;
};
