/*
 * Gets a palette either from bytes, decoded at thumbnail size, or from the sample the image cache
 * keeps after a load; both ways end in ofSample.
 */
#include "media/artwork/CoverPalette.h"

#include "media/artwork/ArtworkImages.h"
#include "media/artwork/CoverDecoder.h"

#include <QPointer>

namespace CoverPalette {

std::optional<ArtworkPalette> ofSample(const QImage& sample) { return ArtworkPalette::palette(sample); }

std::optional<ArtworkPalette> fromBytes(const QByteArray& bytes) {
    return ofSample(CoverDecoder::decodeWithin(bytes, kThumbnailSide));
}

void extract(ArtworkImages& covers, const QUrl& url, std::function<void(std::optional<ArtworkPalette>)> done) {
    // The load may end after the cache is gone; the pointer then reads null and `done` gets none.
    QPointer<ArtworkImages> held(&covers);
    covers.whenLoaded(url, [held, url, done = std::move(done)](bool stored) {
        // The cache keeps a sample only of a cover that came whole.
        const std::optional<QImage> sample = stored && held ? held->sample(url) : std::nullopt;
        done(sample ? ofSample(*sample) : std::nullopt);
    });
}

}  // namespace CoverPalette
