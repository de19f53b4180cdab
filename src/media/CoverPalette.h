#pragma once

#include "model/ArtworkPalette.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

class BackgroundWeb;

// A cover's palette from its address or its bytes. Covers come from players
// and web pages, so they are treated as untrusted: a body over
// CoverDecoder::kMaxBytes is not read to the end, and decoding keeps Qt's
// image allocation limit.
namespace CoverPalette {

// The largest side of the thumbnail the palette is sampled from.
inline constexpr int kThumbnailSide = ArtworkPalette::kSampleSide;

// Downloads the cover (http, https or a local file; blocks, so call it from a
// background task) and samples it. None for any failure: no answer, an HTTP
// status other than 200, a body that is not an image, a cover without a
// saturated mid-bright pixel. Never logs.
std::optional<ArtworkPalette> extract(BackgroundWeb& web, const QUrl& url);
// The palette of a cover's bytes: a thumbnail of at most 32 pixels, turned
// upright by its orientation tag, sampled by ArtworkPalette::palette.
std::optional<ArtworkPalette> fromBytes(const QByteArray& bytes);

}  // namespace CoverPalette
