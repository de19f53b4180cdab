#include "lockscreen/ArtworkWallpaper.h"

#include "platform/Host.h"
#include "platform/UserDefaults.h"

#include <atomic>

namespace ArtworkWallpaper {

namespace {
std::atomic<bool> g_musicOnLock{false};
}

bool musicOnLock() { return g_musicOnLock.load(); }

void setMusicOnLock(bool playing) { g_musicOnLock.store(playing); }

bool isEnabled() { return Host::current().defaults().boolean(QStringLiteral("artworkWallpaper"), true); }

// Composing the cover into desktop pictures comes with the lock screen and
// wallpaper work; until then no picture is changed.
void apply(const NowPlaying&, bool) {}

// Nothing sets a cover as the desktop picture yet (that comes with the lock
// screen and wallpaper work), so there is never a picture to put back.
void restore() {}

}  // namespace ArtworkWallpaper
