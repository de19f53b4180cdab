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

// Switches the island on `screen` on or off: the names of the chosen screens,
// with this screen's name added or taken out, are stored under
// "islandScreens". Storing nothing when that leaves no name, so the last
// display can't be switched off.
void set(const ScreenInfo& screen, bool on);

}  // namespace IslandScreens
