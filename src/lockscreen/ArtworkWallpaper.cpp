#include "lockscreen/ArtworkWallpaper.h"

#include "face/Unlocker.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"

namespace ArtworkWallpaper {

namespace {
const QString kEnabled = QStringLiteral("artworkWallpaper");
const QString kOnDesktop = QStringLiteral("artworkWallpaperDesktop");

// Main thread only, like every caller.
bool g_musicOnLock = false;
std::optional<QString> g_lastShown;

UserDefaults& defaults() { return Host::current().defaults(); }
}  // namespace

// Nothing sets a cover as the desktop picture yet (that comes with the lock
// screen and wallpaper work), so there is never a picture to put back.
void restore() {}

bool isEnabled() { return defaults().boolean(kEnabled, true); }

void setEnabled(bool on) {
    if (on == isEnabled()) return;
    // Recording the user's picture comes with the desktop-picture work.
    if (!on) restore();
    defaults().set(kEnabled, on);
    g_lastShown.reset();
}

bool onDesktop() { return defaults().boolean(kOnDesktop, false); }

void setOnDesktop(bool on) {
    if (on == onDesktop()) return;
    defaults().set(kOnDesktop, on);
    g_lastShown.reset();
    if (!on && !(Host::isInstalled() && Unlocker::isScreenLocked(Host::current().screenLock()))) restore();
}

bool musicOnLock() { return g_musicOnLock; }

void setMusicOnLock(bool playing) { g_musicOnLock = playing; }

// Composing the cover for each screen comes with the desktop-picture work;
// until then only the choice of what would be shown is made.
void apply(const NowPlaying& track, bool locked) {
    if (!isEnabled()) return;
    if (!((locked && g_musicOnLock) || onDesktop())) return;
    g_lastShown = track.trackID;
}

std::optional<QString> lastShown() { return g_lastShown; }

}  // namespace ArtworkWallpaper
