#pragma once

#include <QJsonObject>
#include <QList>

#include "platform/screens/Screens.h"

class IslandModel;

// The model's state as the scenario harness records it in a state line.
namespace IslandState {

// The model's fields, the tabs offered and, under "islands", one entry per
// screen of `screens`: its display, whether it counts as hovered, the content shown there,
// its layout key and its size [width, height].
QJsonObject describe(const IslandModel& model, const QList<ScreenInfo>& screens);

}  // namespace IslandState
