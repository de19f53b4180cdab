#pragma once

#include "model/widgets/PowerReading.h"

#include <QList>
#include <QVariantMap>

#include <optional>

class PowerSources;

// Reads the Mac's internal battery from its power sources.
namespace PowerSource {

// The first source of type "InternalBattery", read with the target
// desktop's keys; none when there is no such source (a machine without a
// battery, or no power-source information). Wrong-typed values count as
// missing: current capacity 0, maximum 100, not charging, no time estimate.
std::optional<PowerReading> read(const QList<QVariantMap>& sources);
std::optional<PowerReading> read(const PowerSources& sources);

}  // namespace PowerSource
