#pragma once

#include <QByteArray>
#include <QImage>
#include <QUrl>

// Turns a downloaded cover's bytes into an image ready to draw. Pure and
// thread-safe: the cache runs it on a background thread.
namespace CoverDecoder {

// Bodies larger than this are not taken for covers (nor read to the end).
inline constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
// The longest side a decoded cover keeps, in pixels: the largest cover drawn
// (the lock screen's, on a high-density display) needs about this much, and
// it bounds what 40 cached covers can cost (at most 4 MiB each, 160 MiB in all).
inline constexpr int kMaxSide = 1024;

// Any format Qt reads, turned upright by its orientation tag and shrunk to
// at most `maxSide` on its longest side. A null image when the bytes are not
// an image, are over kMaxBytes, or would need more memory than Qt's image
// allocation limit allows.
QImage decodeWithin(const QByteArray& bytes, int maxSide);
// decodeWithin(bytes, kMaxSide): a cover to draw.
QImage decode(const QByteArray& bytes);

// Whether a cover can honestly have this address: http, https or a file.
// Qt would also read its own resources and inline data, which no player
// hands out.
bool isFetchable(const QUrl& url);

}  // namespace CoverDecoder
