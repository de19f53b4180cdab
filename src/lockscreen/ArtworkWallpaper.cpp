#include "lockscreen/ArtworkWallpaper.h"

namespace ArtworkWallpaper {

// Nothing sets a cover as the desktop picture yet (that comes with the lock
// screen and wallpaper work), so there is never a picture to put back.
void restore() {}

}  // namespace ArtworkWallpaper
