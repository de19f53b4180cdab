#pragma once

#include "platform/Screens.h"

#include <QList>

// The displays that carry an island, from the user's choice in the settings.
namespace IslandScreens {

// The current screens, in the system's order, whose name is chosen in
// "islandScreens" (or every screen while that is absent and
// "islandOnEveryScreen" is on). When none is, the first screen alone; with
// no screens, none.
QList<ScreenInfo> chosen();

}  // namespace IslandScreens
