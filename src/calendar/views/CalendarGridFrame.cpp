/*
 * Looks up a laid-out frame's texts and regions by linear search, returning pointers into its own
 * lists that hold only while those lists stay unchanged.
 */
#include "calendar/views/CalendarGridFrame.h"

const CalendarGridFrame::Text* CalendarGridFrame::text(const QString& full) const {
    for (const auto& t : texts)
        if (t.full == full) return &t;
    return nullptr;
}

const CalendarGridFrame::Region* CalendarGridFrame::region(const QString& name) const {
    for (const auto& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}
