#pragma once

#include "lockscreen/LockScreenController.h"

class ActivePlayer;
class PlayerModes;

// What a click on the lock screen does to the player: play or pause, skip,
// and the favourite. Media playback and the lock screen are siblings that
// know nothing of each other; the island, above both, joins them for the
// program and its tests.
namespace LockScreenPlayer {

// The player and its modes must outlive the result.
LockScreenController::Player of(ActivePlayer& player, PlayerModes& modes);

}  // namespace LockScreenPlayer
