#pragma once

#include "media/artwork/ArtworkLookup.h"
#include "media/artwork/MediaArtwork.h"

#include <functional>
#include <memory>

class ArtworkImages;
class BackgroundWeb;
class BrowserSource;
class Clock;
class IslandModel;
class MusicSource;
class SpotifySource;
class WebEndpoints;

// The media controller's cover work done for real: covers asked of the
// players, then of Spotify's oEmbed service, kept by track, published into
// the shown record with their palette, and handed to the wallpaper.
class LookedUpArtwork final : public MediaArtwork {
public:
    // How long an oEmbed answer may take, whole.
    static constexpr double kDeadlineSeconds = 30;

    struct Services {
        Clock& clock;
        IslandModel& model;
        SpotifySource& spotify;
        MusicSource& music;
        BrowserSource& browsers;
        ArtworkImages& images;
        const WebEndpoints& endpoints;
        // Puts a track's cover on the wallpaper; empty: no wallpaper.
        std::function<void(const NowPlaying&, bool locked)> wallpaper;
    };

    explicit LookedUpArtwork(const Services& services);

    std::optional<QUrl> known(const QString& trackID) const override;
    void fetch(const QString& trackID, Player from) override;
    void show(const NowPlaying& track, bool locked) override;
    void refetch(const NowPlaying& shown) override;

    const ArtworkLookup& lookup() const { return *m_lookup; }

private:
    std::function<void(const NowPlaying&, bool)> m_wallpaper;
    // Shared with the look-ups in flight, which may finish after this object is gone.
    std::shared_ptr<BackgroundWeb> m_web;
    std::unique_ptr<ArtworkLookup> m_lookup;
};
