#pragma once

#include <QJsonObject>

class IslandModel;
class PowerController;

// What a scenario's state line shows of the headphone and charging cards:
// "battery" and "wired" ({"name", "left", "right", "case"} or null),
// "showsBattery", "power" ({"charge", "isCharging", "isPlugged",
// "minutesLeft"} or null) and "lastPlugged" (null before a reading).
namespace BatteryStateLine {

void describe(const IslandModel& model, const PowerController* power, QJsonObject& line);

}  // namespace BatteryStateLine
