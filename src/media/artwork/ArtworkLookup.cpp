/*
 * Finds a track's cover address in a background task and carries the result through the main
 * thread. fetchArtwork() asks the sources and hands the answer to storeArtwork(), which on a miss
 * may schedule another fetchArtwork() and on a hit caches and publishes the address, then calls
 * loadPalette(), whose callback applies the wallpaper. Callbacks that come back later hold a
 * QPointer and do nothing once the object is gone.
 */
#include "media/artwork/ArtworkLookup.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "platform/Clock.h"

#include <QPointer>

#include <cmath>

ArtworkLookup::ArtworkLookup(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

bool ArtworkLookup::isShown(const QString& trackID) const {
    const auto shown = m_services.shown();
    return shown && sameText(shown->trackID, trackID);
}

void ArtworkLookup::fetchArtwork(const QString& trackID, Player player) {
    if (m_fetching.contains(trackID)) return;
    m_fetching.insert(trackID);
    QPointer<ArtworkLookup> self(this);
    Clock* clock = &m_services.clock;
    // The two blocking functions and the clock pointer are captured separately, so the task never
    // reads m_services, which may be destroyed while it runs; self is tested only back on the main
    // thread.
    clock->inBackground([self, clock, trackID, player, askPlayer = m_services.askPlayer, oEmbed = m_services.oEmbed] {
        std::optional<QUrl> url = askPlayer ? askPlayer(player, trackID) : std::nullopt;
        if (!url && player == Player::spotify && oEmbed) url = oEmbed(trackID);
        clock->onMain([self, url, trackID] {
            if (self) self->storeArtwork(url, trackID);
        });
    });
}

void ArtworkLookup::storeArtwork(const std::optional<QUrl>& url, const QString& trackID) {
    // Cleared before anything else, since fetchArtwork() ignores a track still in this set and a
    // retry would be dropped.
    m_fetching.remove(trackID);
    if (!url) {
        // With n = 0 the wait is 2 s, with n = 3 it is 8 s, and n = 4 schedules nothing; a cover
        // found later does not reset the count.
        const int n = m_retries.value(trackID, 0);
        const auto shown = m_services.shown();
        if (n < kMaxRetries && shown && sameText(shown->trackID, trackID)) {
            m_retries.insert(trackID, n + 1);
            QPointer<ArtworkLookup> self(this);
            // 2, 4, 6 and 8 s on the monotonic clock: a changed wall clock
            // neither hurries nor holds them.
            m_services.clock.after(2.0 * n + 2, [self, trackID, player = shown->player] {
                if (self && self->isShown(trackID) && !self->m_cache.url(trackID)) self->fetchArtwork(trackID, player);
            });
        }
        // Only the last missed track is remembered: repeated misses of one track log once, but
        // misses of A, B, A log three times.
        if (m_loggedProblem != trackID) {
            m_loggedProblem = trackID;
            ScanLog::write(QStringLiteral("media: no artwork URL for ") + LogText::oneLine(trackID));
        }
        return;
    }

    m_loggedProblem.reset();
    // Cached even if the track is no longer shown; only publishing depends on that.
    m_cache.store(*url, trackID);
    if (auto shown = m_services.shown(); shown && sameText(shown->trackID, trackID)) {
        shown->artworkURL = *url;
        m_services.publish(*shown);
    }
    QPointer<ArtworkLookup> self(this);
    // Runs without a palette too, so a failed palette still lets the wallpaper be applied.
    loadPalette(*url, trackID, [self, trackID] {
        if (!self) return;
        const auto shown = self->m_services.shown();
        if (!shown || !sameText(shown->trackID, trackID) || !self->m_services.applyWallpaper) return;
        self->m_services.applyWallpaper(*shown, self->m_services.isLocked && self->m_services.isLocked());
    });
}

void ArtworkLookup::loadPalette(const QUrl& url, const QString& trackID, std::function<void()> then) {
    QPointer<ArtworkLookup> self(this);
    const auto answered = [self, trackID, then = std::move(then)](const std::optional<ArtworkPalette>& palette) {
        if (!self) return;
        self->publishPalette(palette, trackID);
        if (then) then();
    };
    if (!m_services.paletteOf) {
        m_services.clock.onMain([answered] { answered(std::nullopt); });
        return;
    }
    m_services.paletteOf(url, answered);
}

void ArtworkLookup::publishPalette(const std::optional<ArtworkPalette>& palette, const QString& trackID) {
    // A palette that arrives after the track changed belongs to no one.
    if (!palette || !isShown(trackID)) return;
    m_services.publishPalette(*palette);
    // The hue is a fraction of a turn: 0.75 gives 270°, and the ink opposite it is 450 wrapped to
    // 90°.
    const double hue = palette->dominantHue * 360;
    ScanLog::write(QString::asprintf("palette: cover hue %.0f°, %s (brightness %.2f) — ink at %.0f°", hue,
                                     palette->averageBrightness < 0.5 ? "dark" : "light", palette->averageBrightness,
                                     std::fmod(hue + 180, 360.0)));
    ScanLog::write(QStringLiteral("palette: backdrop blobs ") + palette->hexes().join(QLatin1Char(' ')));
}

void ArtworkLookup::reloadImage(const NowPlaying& shown) {
    if (!shown.artworkURL || !m_services.hasImage || m_services.hasImage(*shown.artworkURL)) return;
    QPointer<ArtworkLookup> self(this);
    m_services.clock.onMain([self, url = *shown.artworkURL] {
        if (self && self->m_services.loadImage) self->m_services.loadImage(url);
    });
}
