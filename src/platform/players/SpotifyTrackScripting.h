#pragma once

#include <QString>

#include <optional>

// Spotify's current track as its scripting dictionary describes it. Every
// read sends an Apple event and blocks, so never call one on the main thread.
// A member the track does not answer (not in the dictionary, no track, a
// refused Apple event) gives none.
class SpotifyTrackScripting {
public:
    virtual ~SpotifyTrackScripting() = default;

    virtual std::optional<QString> id() = 0;  // the track URI, "spotify:track:…"
    virtual std::optional<QString> name() = 0;
    virtual std::optional<QString> artist() = 0;
    virtual std::optional<QString> album() = 0;
    virtual std::optional<qint64> duration() = 0;  // milliseconds
    virtual std::optional<QString> artworkUrl() = 0;
};
