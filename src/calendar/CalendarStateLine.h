#pragma once

#include <QJsonObject>

class IslandModel;
class UserDefaults;

// The calendar's part of a scenario's state lines: "agenda" (id, title,
// start, allDay, join per event), "eventPopup", "joinedEvent", "imminent"
// (null when absent) and "calendar" {scope, days, first, last, selected}.
namespace CalendarStateLine {

void describe(const IslandModel& model, const UserDefaults& defaults, QJsonObject& line);

}  // namespace CalendarStateLine
