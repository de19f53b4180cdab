#pragma once

#include "lockscreen/LockScreenController.h"

class ActivePlayer;
class PlayerModes;

// Joins the lock screen and media playback, which may not include each
// other: the lock screen's clicks reach a player through its own interface.
//
// What a click on the lock screen does to the player: play or pause, skip,
// and the favourite.
namespace LockScreenPlayer {

// The player and its modes must outlive the result.
LockScreenController::Player of(ActivePlayer& player, PlayerModes& modes);

}  // namespace LockScreenPlayer
