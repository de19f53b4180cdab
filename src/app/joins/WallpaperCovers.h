#pragma once

#include "lockscreen/WallpaperPicture.h"

class Clock;

// Joins the lock screen and media playback, which may not include each
// other: the wallpaper fetches its covers through its own interface.
//
// The wallpaper's covers come down the media's download path: http, https
// or a file of this user's (never a FIFO or device), at most 16 MiB, failing
// after 60 s without a byte or 60 s in all, each redirect held to the
// endpoint rule.
namespace WallpaperCovers {

// A fetch that runs each download in a background task of `clock` and
// answers from it; an address of another kind answers at once, unreached.
WallpaperPicture::Fetch fetch(Clock& clock);

}  // namespace WallpaperCovers
