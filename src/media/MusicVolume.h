#pragma once

#include "platform/ScrollEvent.h"

class IslandModel;

// Scrolling over the island while it shows the playing track changes the
// player's volume: whole steps, one request to the player at a time, what
// arrives meanwhile added up, the new level shown as a card for 1.3 s.
// Main thread.
namespace MusicVolume {

void scrolled(const ScrollEvent& event, IslandModel& model);

// The whole volume steps one event is worth (positive raises the volume,
// whatever the natural-scrolling setting).
int steps(const ScrollEvent& event);

}  // namespace MusicVolume
