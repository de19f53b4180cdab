#pragma once

#include "model/widgets/BatteryReading.h"

#include <QByteArray>
#include <QJsonValue>

#include <optional>

// Reads headphone levels from the system profiler's Bluetooth report (JSON).
namespace BluetoothBattery {

// One level of the report as a percentage: a text such as "95 %" or "+80%"
// (percent signs and spaces trimmed from both ends, then a whole number with
// an optional sign), or a JSON number (its fraction dropped). Anything else,
// and a number that is not finite or lies outside the int range, gives none.
std::optional<int> percent(const QJsonValue& value);

// The first connected device of the first Bluetooth controller that reports
// a level; none when the report is not the expected JSON or no device does.
std::optional<BatteryReading> parse(const QByteArray& report);

}  // namespace BluetoothBattery
