#pragma once

#include "island/IslandPanel.h"

class ActivePlayer;
class CardPainters;
class LockScreenSubsystem;
class PlayerModes;
class SimulatedHost;

// Island panels on the simulated desktop as the program makes them, and the
// lock screen's front door following the main one.
namespace TestPanels {

// What a panel drawing with `cards` follows: all from the simulated desktop.
IslandPanel::Services services(SimulatedHost& host, const CardPainters& cards);

// The door follows the main panel's window and placements as in the
// program, clicks on the lock screen reaching `player` and `modes`.
void followLock(IslandPanel& panel, LockScreenSubsystem& door, ActivePlayer& player, PlayerModes& modes);

}  // namespace TestPanels
