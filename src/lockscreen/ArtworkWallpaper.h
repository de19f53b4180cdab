#pragma once

#include "model/NowPlaying.h"

#include <QString>

#include <optional>

// The cover as the desktop picture of every screen, and the return of the
// user's own pictures.
namespace ArtworkWallpaper {

// Puts the user's own desktop pictures back when the program changed them.
void restore();

// The setting "artworkWallpaper" (true when missing): whether the cover
// becomes the wallpaper. Setting a new value first records the user's
// picture (on) or puts the user's pictures back (off), then stores it and
// forgets the last track shown; setting the current value does nothing.
bool isEnabled();
void setEnabled(bool on);

// The setting "artworkWallpaperDesktop" (false when missing): keep the cover
// as the desktop picture while unlocked. Setting a new value stores it and
// forgets the last track shown; turning it off while unlocked also puts the
// user's pictures back.
bool onDesktop();
void setOnDesktop(bool on);

// Whether music was playing when the Mac locked (set by the island panel).
bool musicOnLock();
void setMusicOnLock(bool playing);

// Sets the track's cover as every screen's desktop picture, when the feature
// is on and either the Mac is locked with music playing at the lock, or the
// cover stays on the desktop; otherwise changes nothing. Main thread.
void apply(const NowPlaying& track, bool locked);

// The track whose cover was shown last, if any.
std::optional<QString> lastShown();

}  // namespace ArtworkWallpaper
