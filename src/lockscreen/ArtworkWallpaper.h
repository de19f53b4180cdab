#pragma once

#include "media/NowPlaying.h"

// The cover as the desktop picture of every screen, and the return of the
// user's own pictures.
namespace ArtworkWallpaper {

// Whether music was playing when the Mac locked; the island panel sets it at
// the lock.
bool musicOnLock();
void setMusicOnLock(bool playing);

// The setting "artworkWallpaper" (on when missing): whether the cover
// becomes the wallpaper.
bool isEnabled();

// Shows the track's cover as every screen's desktop picture when the feature
// is on and either the Mac is `locked` with music playing at the lock, or
// the cover is kept on the desktop. Main thread; never fails to the caller.
void apply(const NowPlaying& track, bool locked);

// Puts the user's own desktop pictures back when the program changed them.
void restore();

}  // namespace ArtworkWallpaper
