#pragma once

#include "platform/Clock.h"
#include "platform/stores/CalendarStore.h"

#include <QString>

#include <functional>
#include <memory>

// What the calendar module offers the program: this desktop's calendars
// (Evolution Data Server, through libecal), behind the platform's own
// interface, so the program links none of libecal's ~35 libraries. The store
// it makes is freed by its own virtual destructor, inside the module. The
// module hands out one such table through its one entry,
// kCalendarStackEntry, and is never closed once opened.
class CalendarStack {
public:
    using Reporter = std::function<void(const QString&)>;

    // The desktop's calendars, not yet reading: nothing is asked of the bus
    // before start().
    virtual std::unique_ptr<CalendarStore> makeStore(Clock& clock, Reporter report) = 0;
    // Starts `store`, made by makeStore: its own thread connects to the
    // session bus's source registry. Once Qt's application object exists.
    virtual void start(CalendarStore& store) = 0;

protected:
    ~CalendarStack() = default;
};

// The module's one exported function, returning its table (never null).
inline constexpr const char* kCalendarStackEntry = "brimvale_calendar_stack";
inline constexpr const char* kCalendarStackName = "brimvale_calendarstack";
