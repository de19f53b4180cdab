#pragma once

#include "model/media/NowPlaying.h"
#include "model/media/Player.h"

#include <QString>
#include <QUrl>

#include <optional>

// The cover work the media controller starts at its points: the covers
// already found, a look-up for a track without one, the wallpaper and palette
// for a track with one, and reloading a cover when the network returns. This
// base does none of it (nothing found, nothing started); the cover look-up
// fills it in. Main thread only; nothing here fails to the caller.
class MediaArtwork {
public:
    virtual ~MediaArtwork() = default;

    // The cover address already found for a track; none when none is known.
    virtual std::optional<QUrl> known(const QString& trackID) const {
        (void)trackID;
        return std::nullopt;
    }
    // Starts looking up the cover of a track that has none (one look-up per
    // track at a time).
    virtual void fetch(const QString& trackID, Player from) { (void)trackID, (void)from; }
    // A new track that came with its cover: the wallpaper, then the palette.
    virtual void show(const NowPlaying& track, bool locked) { (void)track, (void)locked; }
    // The network came back: load the shown track's cover again if it was lost.
    virtual void refetch(const NowPlaying& shown) { (void)shown; }
};
