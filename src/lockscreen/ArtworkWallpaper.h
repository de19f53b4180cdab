#pragma once

// The cover as the desktop picture of every screen, and the return of the
// user's own pictures.
namespace ArtworkWallpaper {

// Puts the user's own desktop pictures back when the program changed them.
void restore();

}  // namespace ArtworkWallpaper
