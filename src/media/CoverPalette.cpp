#include "media/CoverPalette.h"

#include "media/BackgroundWeb.h"
#include "media/CoverDecoder.h"

namespace CoverPalette {

std::optional<ArtworkPalette> fromBytes(const QByteArray& bytes) {
    return ArtworkPalette::palette(CoverDecoder::decodeWithin(bytes, kThumbnailSide));
}

std::optional<ArtworkPalette> extract(BackgroundWeb& web, const QUrl& url) {
    // Only what a cover honestly is; Qt would also read its own resources.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"file")) return std::nullopt;
    const BackgroundWeb::Answer answer = web.get(url);
    if (!answer.reached || (answer.status != 0 && answer.status != 200)) return std::nullopt;
    return fromBytes(answer.body);
}

}  // namespace CoverPalette
