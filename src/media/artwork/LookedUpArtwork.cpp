/*
 * Wires an ArtworkLookup to the program's real services by giving it a set of callbacks, and
 * forwards the media controller's calls to it. The look-up decides what to ask and when; the
 * callbacks reach the model, the players, the image cache and the web. The wallpaper function is
 * used twice: by the look-up, and by show for a track that came with its cover.
 */
#include "media/artwork/LookedUpArtwork.h"

#include "base/ScanLog.h"
#include "media/BackgroundWeb.h"
#include "media/artwork/ArtworkImages.h"
#include "media/artwork/ArtworkSource.h"
#include "media/artwork/CoverDecoder.h"
#include "media/artwork/CoverPalette.h"
#include "media/sources/BrowserSource.h"
#include "media/sources/MusicSource.h"
#include "media/sources/SpotifySource.h"
#include "model/IslandModel.h"

LookedUpArtwork::LookedUpArtwork(const Services& s)
    : m_wallpaper(s.wallpaper),
      m_web(std::make_shared<BackgroundWeb>(s.clock, CoverDecoder::kMaxBytes, kDeadlineSeconds, ScanLog::write)) {
    // The source is handed *m_web, not a share in it, so the oEmbed callback below captures m_web
    // too: whoever still holds that callback keeps both alive.
    auto oEmbed = std::make_shared<ArtworkSource>(*m_web, s.endpoints);
    // The callbacks capture these plain pointers because `s` is only a parameter. They own
    // nothing, so the services must outlive each callback that uses them.
    IslandModel* model = &s.model;
    SpotifySource* spotify = &s.spotify;
    MusicSource* music = &s.music;
    BrowserSource* browsers = &s.browsers;
    ArtworkImages* images = &s.images;
    m_lookup = std::make_unique<ArtworkLookup>(ArtworkLookup::Services{
        .clock = s.clock,
        .shown = [model] { return model->nowPlaying(); },
        .publish = [model](const NowPlaying& track) { model->setNowPlaying(track); },
        .publishPalette = [model](const ArtworkPalette& palette) { model->setPalette(palette); },
        .isLocked = [model] { return model->isLocked(); },
        .askPlayer = [spotify, music, browsers](Player player, const QString& trackID) -> std::optional<QUrl> {
            switch (player) {
            case Player::spotify: return spotify->artworkURL(trackID);
            case Player::music: return music->artworkURL(trackID);
            case Player::browser: return browsers->artworkURL(trackID);
            }
            return std::nullopt;
        },
        .oEmbed = [web = m_web, oEmbed](const QString& trackID) { return oEmbed->url(trackID); },
        // The cover as the views have it: a held one is not downloaded again.
        .paletteOf =
            [images](const QUrl& url, std::function<void(std::optional<ArtworkPalette>)> done) {
                CoverPalette::extract(*images, url, std::move(done));
            },
        .applyWallpaper = m_wallpaper,
        .hasImage = [images](const QUrl& url) { return images->images().contains(url); },
        .loadImage = [images](const QUrl& url) { images->load(url); },
    });
}

std::optional<QUrl> LookedUpArtwork::known(const QString& trackID) const { return m_lookup->cache().url(trackID); }

void LookedUpArtwork::fetch(const QString& trackID, Player from) { m_lookup->fetchArtwork(trackID, from); }

void LookedUpArtwork::show(const NowPlaying& track, bool locked) {
    if (m_wallpaper) m_wallpaper(track, locked);
    // A track without a cover address still reaches the wallpaper, but has nothing to take a
    // palette from.
    if (track.artworkURL) m_lookup->loadPalette(*track.artworkURL, track.trackID);
}

void LookedUpArtwork::refetch(const NowPlaying& shown) { m_lookup->reloadImage(shown); }
