#pragma once

#include "media/artwork/ArtworkCache.h"
#include "model/media/ArtworkPalette.h"
#include "model/media/NowPlaying.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Clock;

// The media controller's cover work for the shown track: finds the cover's
// address (the player first, then Spotify's oEmbed service for Spotify
// tracks), retries a few times while the track stays shown, keeps the
// addresses found, publishes the address into the shown record, then the
// cover's palette, then hands the track to the wallpaper; and, when the
// network comes back, reloads a cover image the cache lost.
//
// Its state lives on the main thread; look-ups run in background tasks, the
// palette comes from the cover's image, and every step re-reads the shown
// record before it writes, so a late answer never lands on another track. The controller owns
// it and forwards to it.
class ArtworkLookup : public QObject {
    Q_OBJECT
public:
    // What it takes from its owner. The blocking functions run in background
    // tasks, possibly after this object is gone: they must stay valid for the
    // program's life (the program's sources do).
    struct Services {
        Clock& clock;  // background tasks, main-thread hops and the retry waits
        // The record the island shows now, if any.
        std::function<std::optional<NowPlaying>()> shown;
        // Replaces the shown record.
        std::function<void(const NowPlaying&)> publish;
        std::function<void(const ArtworkPalette&)> publishPalette;
        std::function<bool()> isLocked;
        // Blocking: the player's own answer for a track's cover, none when it has none.
        std::function<std::optional<QUrl>(Player, const QString& trackID)> askPlayer;
        // Blocking: Spotify's oEmbed answer, none for any failure.
        std::function<std::optional<QUrl>(const QString& trackID)> oEmbed;
        // A cover's palette, none for any failure: asked on the main thread,
        // answered there once, later (the cover is read through the image
        // cache, so a cover it holds is not downloaded again).
        std::function<void(const QUrl&, std::function<void(std::optional<ArtworkPalette>)>)> paletteOf;
        std::function<void(const NowPlaying&, bool locked)> applyWallpaper;
        // Whether the cover image cache holds the image, and loading one into it.
        std::function<bool(const QUrl&)> hasImage;
        std::function<void(const QUrl&)> loadImage;
    };

    // At most this many delayed look-ups per track for the life of the process.
    static constexpr int kMaxRetries = 4;

    explicit ArtworkLookup(Services services, QObject* parent = nullptr);

    // Starts a look-up for the track unless one for it is running. Main thread.
    void fetchArtwork(const QString& trackID, Player player);
    // Takes the cover's palette and publishes it if the track is still
    // shown; `then` runs on the main thread afterwards either way.
    void loadPalette(const QUrl& url, const QString& trackID, std::function<void()> then = {});
    // The network came back: the shown track's cover image is loaded again
    // when the image cache lost it. No look-up starts here: the track's own
    // look-up and its retries cover a missing address. Main thread.
    void reloadImage(const NowPlaying& shown);

    const ArtworkCache& cache() const { return m_cache; }
    const QSet<QString>& fetching() const { return m_fetching; }
    // Delayed look-ups scheduled so far, per track.
    const QHash<QString, int>& retries() const { return m_retries; }

private:
    void storeArtwork(const std::optional<QUrl>& url, const QString& trackID);
    void publishPalette(const std::optional<ArtworkPalette>& palette, const QString& trackID);
    bool isShown(const QString& trackID) const;

    Services m_services;
    ArtworkCache m_cache;
    QSet<QString> m_fetching;
    QHash<QString, int> m_retries;
    // The track whose missing cover was logged last; cleared by any cover found.
    std::optional<QString> m_loggedProblem;
};
