#pragma once

#include <QJsonObject>

class IslandModel;

// The model's state as the scenario harness records it in a state line.
namespace IslandState {

QJsonObject describe(const IslandModel& model);

}  // namespace IslandState
