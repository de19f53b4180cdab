#pragma once

#include "platform/machine/PowerAssertions.h"

#include <QJsonObject>
#include <QList>

class Caffeinate;
class IslandModel;
class MacBattery;
class PowerController;

// What a scenario's state line shows of the headphone and charging cards:
// "battery" and "wired" ({"name", "left", "right", "case"} or null),
// "showsBattery", "power" ({"charge", "isCharging", "isPlugged",
// "minutesLeft"} or null) and "lastPlugged" (null before a reading).
namespace BatteryStateLine {

void describe(const IslandModel& model, const PowerController* power, QJsonObject& line);
// "band": the band's battery label, {"symbol", "percent", "colour": "failure"
// or "text"}, or null when it shows none.
void describeBand(const IslandModel& model, const MacBattery& mac, QJsonObject& line);
// "keepAwake": {"isOn", "assertions": the type names of those `held`}.
void describeKeepAwake(const Caffeinate& caffeine, const QList<PowerAssertions::Kind>& held, QJsonObject& line);

}  // namespace BatteryStateLine
