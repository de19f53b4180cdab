#pragma once

#include "media/PlayerModes.h"
#include "media/sources/AutomationPermission.h"
#include "model/media/NowPlaying.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class Clock;
class PlayerScripting;
class SpotifyApplicationScripting;

// Reads and drives Spotify through its scripting interface: a fresh snapshot
// of the playing track, the current track's cover address, shuffle and
// repeat, and seeking. Track changes themselves arrive as Spotify's
// notification, not here. Every operation blocks on Spotify, so call them off
// the main thread; none ever launches Spotify. A member Spotify does not
// answer counts as absent (none, empty text, 0 or false); nothing throws.
// One instance for the life of the process (its permission is shared by
// every caller); it keeps no other state, so any thread may use it.
class SpotifySource {
public:
    static constexpr const char* kBundleID = "com.spotify.client";

    // `permission` is what its Automation permission asks; it must outlive this.
    SpotifySource(PlayerScripting& scripting, Clock& clock, const AutomationPermission::Services& permission);

    // The Automation permission for Spotify, shared by every caller.
    AutomationPermission& automation() const { return *m_automation; }
    // Spotify's scripting object while it runs; none otherwise. For the media
    // code's transport and modes.
    std::unique_ptr<SpotifyApplicationScripting> app() const;

    // The playing track; none when Spotify does not run or has no track with
    // an identifier. Asks no permission (callers ask automation() first). A
    // position that takes over 0.4 s to come is logged, and the track is
    // anchored half-way through that wait.
    std::optional<NowPlaying> snapshot() const;
    // The cover address of the track with `trackID`, only while it is the
    // current track and the permission is granted (asked without a prompt);
    // none otherwise or when the address does not parse.
    std::optional<QUrl> artworkURL(const QString& trackID) const;
    // Shuffle and repeat (never repeat-one, never a favourite: those come
    // from the web API); none without a granted permission or Spotify.
    std::optional<PlayerModes::Modes> modes() const;
    // Moves the playback position (0 for anything not above 0) and logs it.
    // Asks no permission.
    void seek(double seconds) const;

private:
    PlayerScripting& m_scripting;
    Clock& m_clock;
    std::shared_ptr<AutomationPermission> m_automation;
};
