#pragma once

#include <QString>
#include <optional>

#include "model/NowPlaying.h"

class ScreenLock;
class UserDefaults;

// The cover as the desktop picture of every screen, and the return of the
// user's own pictures. The application makes one and hands it to whoever
// follows the lock and the settings. Main thread only, like every caller, so
// it keeps its state without a lock.
class ArtworkWallpaper {
public:
    ArtworkWallpaper(UserDefaults& defaults, const ScreenLock& lock);
    ArtworkWallpaper(const ArtworkWallpaper&) = delete;
    ArtworkWallpaper& operator=(const ArtworkWallpaper&) = delete;

    // Puts the user's own desktop pictures back when the program changed them.
    void restore();

    // The setting "artworkWallpaper" (true when missing): whether the cover
    // becomes the wallpaper. Setting a new value first records the user's
    // picture (on) or puts the user's pictures back (off), then stores it and
    // forgets the last track shown; setting the current value does nothing.
    bool isEnabled() const;
    void setEnabled(bool on);

    // The setting "artworkWallpaperDesktop" (false when missing): keep the cover
    // as the desktop picture while unlocked. Setting a new value stores it and
    // forgets the last track shown; turning it off while unlocked also puts the
    // user's pictures back.
    bool onDesktop() const;
    void setOnDesktop(bool on);

    // Whether music was playing when the Mac locked (set by whoever follows the lock).
    bool musicOnLock() const { return m_musicOnLock; }
    void setMusicOnLock(bool playing) { m_musicOnLock = playing; }

    // Sets the track's cover as every screen's desktop picture, when the feature
    // is on and either the Mac is locked with music playing at the lock, or the
    // cover stays on the desktop; otherwise changes nothing.
    void apply(const NowPlaying& track, bool locked);

    // The track whose cover was shown last, if any.
    const std::optional<QString>& lastShown() const { return m_lastShown; }

private:
    UserDefaults& m_defaults;
    const ScreenLock& m_lock;
    bool m_musicOnLock = false;
    std::optional<QString> m_lastShown;
};
