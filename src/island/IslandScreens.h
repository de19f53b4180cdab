#pragma once

#include <QList>

#include "platform/screens/Screens.h"

class UserDefaults;

// The displays that carry an island, from the user's choice in the settings.
namespace IslandScreens {

// Those of `screens` (in the system's order) whose name is chosen in
// "islandScreens" (or every screen while that is absent and
// "islandOnEveryScreen" is on). When none is, the first screen alone; with
// no screens, none.
QList<ScreenInfo> chosen(const QList<ScreenInfo>& screens, const UserDefaults& defaults);

// Adds `screen`'s name to the chosen ones of `screens` (on) or takes it away
// (off) and stores the names under "islandScreens"; stores nothing when no
// name would be left, so the last display keeps its island.
void set(const ScreenInfo& screen, bool on, const QList<ScreenInfo>& screens, UserDefaults& defaults);

}  // namespace IslandScreens
