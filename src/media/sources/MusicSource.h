#pragma once

#include "media/PlayerModes.h"
#include "media/sources/AutomationPermission.h"
#include "model/media/NowPlaying.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class Clock;
class MusicApplicationScripting;
class MusicArtworkScripting;
class PlayerScripting;

// Reads and drives Apple's Music through its scripting interface: a fresh
// snapshot of the playing track, the current track's cover written to a cache
// file (Music hands covers out as bytes, never as addresses), shuffle, repeat
// and favourite, setting repeat, and seeking. Every operation blocks on Music,
// so call them off the main thread; none ever launches Music. A member Music
// does not answer counts as absent (none, empty text, 0 or false); nothing
// throws. One instance for the life of the process (its permission is shared
// by every caller); any thread may use it.
class MusicSource {
public:
    static constexpr const char* kBundleID = "com.apple.Music";

    // Covers go to <cachesFolder>/Brimvale/MusicArtwork (an empty folder name:
    // the user has none, and no cover is cached). `permission` is what its
    // Automation permission asks; it must outlive this.
    MusicSource(PlayerScripting& scripting, Clock& clock, const AutomationPermission::Services& permission,
                QString cachesFolder = defaultCachesFolder());

    // ~/Library/Caches.
    static QString defaultCachesFolder();
    // The cache file's name for a track: each code point kept when it is a
    // letter, mark or number of any script, else "-"; up to 80 characters
    // (grapheme clusters) kept as they are, while a longer name keeps its
    // first 67, then "-" and the first 12 hexadecimal digits of the SHA-256
    // of the whole identifier, so that long names differing late stay apart;
    // then ".img".
    static QString artworkFileName(const QString& trackID);

    // The Automation permission for Music, shared by every caller.
    AutomationPermission& automation() const { return *m_automation; }
    // Music's scripting object while it runs; none otherwise. For the media
    // code's transport and modes.
    std::unique_ptr<MusicApplicationScripting> app() const;

    // The playing track; none when Music does not run or its track has no
    // name. Asks no permission (callers ask automation() first). A position
    // that takes over 0.4 s to come is logged, and the track is anchored
    // half-way through that wait.
    std::optional<NowPlaying> snapshot() const;
    // The current track's first cover, written to its cache file (replacing
    // the old one whole, so a reader never sees half a file): the file's URL.
    // None without a granted permission (asked without a prompt), when
    // `trackID` is not the current track, without a cover or bytes for it,
    // or when the file cannot be written (logged).
    std::optional<QUrl> artworkURL(const QString& trackID) const;
    // Shuffle, repeat (one included) and the current track's favourite; none
    // without a granted permission or Music.
    std::optional<PlayerModes::Modes> modes() const;
    // Sets Music's repeat; asks no permission.
    void setRepeat(PlayerModes::RepeatMode mode) const;
    // Moves the playback position (0 for anything not above 0) and logs it.
    // Asks no permission.
    void seek(double seconds) const;

private:
    // The image bytes of one artwork: its raw data, else its data, fetched
    // when a reference and taken from a descriptor or an image (as PNG).
    std::optional<QByteArray> bytes(MusicArtworkScripting& artwork) const;

    PlayerScripting& m_scripting;
    Clock& m_clock;
    std::shared_ptr<AutomationPermission> m_automation;
    QString m_cachesFolder;
};
