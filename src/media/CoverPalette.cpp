/*
 * Chains the download of a cover, its decoding to a thumbnail and the colour sampling into one
 * blocking call.
 */
#include "media/CoverPalette.h"

#include "media/BackgroundWeb.h"
#include "media/CoverDecoder.h"

namespace CoverPalette {

std::optional<ArtworkPalette> fromBytes(const QByteArray& bytes) {
    return ArtworkPalette::palette(CoverDecoder::decodeWithin(bytes, kThumbnailSide));
}

std::optional<ArtworkPalette> extract(BackgroundWeb& web, const QUrl& url) {
    if (!CoverDecoder::isFetchable(url)) return std::nullopt;
    const BackgroundWeb::Answer answer = web.get(url);
    // Status 0 passes because a local file's answer carries no HTTP status.
    if (!answer.reached || (answer.status != 0 && answer.status != 200)) return std::nullopt;
    return fromBytes(answer.body);
}

}  // namespace CoverPalette
