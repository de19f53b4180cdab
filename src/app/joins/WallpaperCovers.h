#pragma once

#include "lockscreen/wallpaper/WallpaperPicture.h"

class ArtworkImages;

// Joins the lock screen and media playback, which may not include each
// other: the wallpaper fetches its covers through its own interface.
//
// The wallpaper's covers come from the program's one image cache, the one
// every cover view reads: a cover it holds is not downloaded again, and one
// the wallpaper asks for first is the views' cover too. Its downloads keep
// the media's rules (http, https or a file of this user's, never a FIFO or a
// device, at most 16 MiB, a deadline, each redirect held to the endpoint
// rule).
namespace WallpaperCovers {

// A fetch that answers, on the main thread, with the cache's cover once it
// is stored (as a 200 answer), or unreached when the cover did not come
// whole (a file, or an HTTP 200 that is an image).
WallpaperPicture::Fetch fetch(ArtworkImages& covers);

}  // namespace WallpaperCovers
