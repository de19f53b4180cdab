#pragma once

#include "calendar/views/CalendarGridFrame.h"
#include "model/IslandContent.h"
#include "model/calendar/CalendarGridLayout.h"

#include <QDateTime>
#include <QPainter>
#include <QRectF>

#include <functional>

class CalendarControl;
class HitRegions;
class UserDefaults;

// The island's calendar tab: a top row with the scope picker ("Week",
// "Month", "Year"), the shown range's heading and two chevrons, over the
// week's seven columns, the month grid or the year's twelve months; a picked
// day's header and event list take the place of all of it. It keeps no state
// and no timer: each change of the model builds it again.
//
// Every click goes to the controller; without one (a preview, or the
// controller gone) every control does nothing. Regions: "calendar.scope.week",
// "calendar.scope.month", "calendar.scope.year", "calendar.step.back",
// "calendar.step.forward", "calendar.day.<yyyy-MM-dd>" (a week column or a
// month cell), "calendar.back", "calendar.dayStep.back",
// "calendar.dayStep.forward" and "calendar.month.<1-12>". Main thread only.
class CalendarGridView : public CalendarGridLayout {
public:
    // `clearSelection` closes the picked day (the back button); it is called
    // only when a controller is present.
    CalendarGridView(IslandContent::CalendarGrid content, CalendarControl* controller,
                     std::function<void()> clearSelection);

    // Lays the grid out in `slot`, whose width is the island's: today is
    // `now`'s day, times follow the user's clock choice in `defaults`.
    CalendarGridFrame layout(const QRectF& slot, const QDateTime& now, const UserDefaults& defaults) const;
    // Lays out and draws; records the regions when `hits` is given.
    void paint(QPainter& painter, const QRectF& slot, const QDateTime& now, const UserDefaults& defaults,
               HitRegions* hits) const;

    // The top row's heading for these days: "d MMM – d MMM" for a week,
    // "MMM yyyy" for a month, "yyyy" for a year; empty with no days.
    static QString heading(CalendarScope scope, const QList<AgendaDay>& days);
    // A day's event count: "1 event", "3 events", empty for none.
    static QString eventCount(qsizetype n);
    // An event's time in the day list: "all day", or start–end.
    static QString timeRange(const AgendaEvent& event, const UserDefaults& defaults);

    static constexpr double kInset = 18;
    static constexpr double kRowHeight = 17;
    static constexpr double kRowSpacing = 7;
    static constexpr double kMonthWidth = 250;

private:
    struct Builder;
    void topRow(Builder& b) const;
    void dayHeader(Builder& b, const AgendaDay& day) const;
    void dayList(Builder& b, const AgendaDay& day) const;
    void week(Builder& b) const;
    void monthGrid(Builder& b) const;
    void year(Builder& b) const;
    // Runs `call` with the controller, or does nothing without one.
    std::function<void()> send(std::function<void(CalendarControl&)> call) const;

    IslandContent::CalendarGrid m_content;
    CalendarControl* m_controller;
    std::function<void()> m_clearSelection;
};
