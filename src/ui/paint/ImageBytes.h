#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Turns a picture's bytes, as a download or a file brings them, into an
// image. Pure and thread-safe: callers run it on background threads.
namespace ImageBytes {

// Any format Qt reads, turned upright by its orientation tag and shrunk to
// at most `maxSide` on its longest side. A null image when the bytes are not
// an image, are over `maxBytes`, or would need more memory than Qt's image
// allocation limit allows.
QImage decode(const QByteArray& bytes, int maxSide, qint64 maxBytes);

// The picture as a PNG file's bytes, lossless, tuned for speed over size:
// the desktop reads a written wallpaper once, while the program writes one
// every step of a cross-fade. Opaque pictures are written without alpha.
// Nothing for a null picture or when the encoder fails.
std::optional<QByteArray> encodePng(const QImage& picture);

}  // namespace ImageBytes
