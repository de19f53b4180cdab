#include "lockscreen/ArtworkWallpaper.h"

#include "base/SettingsKeys.h"
#include "platform/ScreenLock.h"

ArtworkWallpaper::ArtworkWallpaper(UserDefaults& defaults, const ScreenLock& lock)
    : m_defaults(defaults), m_lock(lock) {}

// Nothing sets a cover as the desktop picture yet (that comes with the lock
// screen and wallpaper work), so there is never a picture to put back.
void ArtworkWallpaper::restore() {}

bool ArtworkWallpaper::isEnabled() const { return Settings::artworkWallpaper.read(m_defaults, true); }

void ArtworkWallpaper::setEnabled(bool on) {
    if (on == isEnabled()) return;
    // Recording the user's picture comes with the desktop-picture work.
    if (!on) restore();
    Settings::artworkWallpaper.write(m_defaults, on);
    m_lastShown.reset();
}

bool ArtworkWallpaper::onDesktop() const { return Settings::artworkWallpaperDesktop.read(m_defaults, false); }

void ArtworkWallpaper::setOnDesktop(bool on) {
    if (on == onDesktop()) return;
    Settings::artworkWallpaperDesktop.write(m_defaults, on);
    m_lastShown.reset();
    if (!on && !m_lock.isLocked()) restore();
}

// Composing the cover for each screen comes with the desktop-picture work;
// until then only the choice of what would be shown is made.
void ArtworkWallpaper::apply(const NowPlaying& track, bool locked) {
    if (!isEnabled()) return;
    if (!((locked && m_musicOnLock) || onDesktop())) return;
    m_lastShown = track.trackID;
}
