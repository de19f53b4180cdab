#pragma once

#include "platform/players/MusicArtworkScripting.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Music's current track as its scripting dictionary describes it. Every
// member sends an Apple event and blocks, so never call one on the main
// thread. A read the track does not answer (not in the dictionary, no
// track, a refused Apple event) gives none; a setter says whether it was
// answered.
class MusicTrackScripting {
public:
    virtual ~MusicTrackScripting() = default;

    virtual std::optional<QString> name() = 0;
    virtual std::optional<QString> artist() = 0;
    virtual std::optional<QString> album() = 0;
    virtual std::optional<double> duration() = 0;  // seconds
    // The track's artworks in Music's order (possibly none at all).
    virtual std::optional<std::vector<std::unique_ptr<MusicArtworkScripting>>> artworks() = 0;
    virtual std::optional<bool> favorited() = 0;
    virtual bool setFavorited(bool favorited) = 0;
};
