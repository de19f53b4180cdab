#pragma once

#include <QString>

#include "model/media/Player.h"

class BrowserSource;
class RunningApplications;

namespace Players {

// "Spotify", "Music", or for the browser the name of the browser that
// commands go to ("Chrome" when none runs).
QString name(Player player, const BrowserSource& browsers);
// Whether the player runs (for the browser: any known browser). Only asks;
// never launches anything.
bool isRunning(Player player, RunningApplications& running, const BrowserSource& browsers);

}  // namespace Players
