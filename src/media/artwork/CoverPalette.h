#pragma once

#include "model/media/ArtworkPalette.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <functional>
#include <optional>

class ArtworkImages;

// A cover's palette from its address or its bytes. Covers come from players
// and web pages, so they are treated as untrusted: a body over
// CoverDecoder::kMaxBytes is not read to the end, and decoding keeps Qt's
// image allocation limit.
namespace CoverPalette {

// The largest side of the thumbnail the palette is sampled from.
inline constexpr int kThumbnailSide = ArtworkPalette::kSampleSide;

// The palette of the cover at `url` (http, https or a local file), read
// through the program's one image cache: a cover it holds is not downloaded
// again, and one it fetches now is the views' cover too. `done` runs once,
// on the main thread in a later turn, with none for any failure: no answer,
// an answer other than a file or an HTTP 200, a body that is not an image, a
// cover without a saturated mid-bright pixel. Logs nothing itself (the
// cache logs its downloads). Main thread.
void extract(ArtworkImages& covers, const QUrl& url, std::function<void(std::optional<ArtworkPalette>)> done);
// The palette of a cover's bytes: a thumbnail of at most 32 pixels, turned
// upright by its orientation tag, sampled by ArtworkPalette::palette.
std::optional<ArtworkPalette> fromBytes(const QByteArray& bytes);
// The palette of such a thumbnail.
std::optional<ArtworkPalette> ofSample(const QImage& sample);

}  // namespace CoverPalette
