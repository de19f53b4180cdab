#include "ui/paint/ImageBytes.h"

#include <QBuffer>
#include <QImageReader>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>

namespace ImageBytes {

namespace {

void appendTo(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

// libpng reports errors by jumping back here; nothing with a destructor lives
// between the jump's target and the calls that may jump.
bool writeRows(png_structp png, png_infop info, const QImage& image, bool alpha, QByteArray* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendTo, flushNothing);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A blurred or washed picture changes little from row to row: the "up"
    // filter with run-length coding is both the fastest and, on such
    // pictures, the smallest of libpng's quick settings.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    // Qt's 32-bit formats lie in memory as B, G, R, A on this byte order.
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < image.height(); ++y) png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    return true;
}

}  // namespace

std::optional<QByteArray> encodePng(const QImage& picture) {
    if (picture.isNull()) return std::nullopt;
    const bool alpha = picture.hasAlphaChannel();
    QImage image = picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) image = image.rgbSwapped();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    QByteArray bytes;
    const bool written = info && writeRows(png, info, image, alpha, &bytes);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written) return std::nullopt;
    return bytes;
}

QImage decode(const QByteArray& bytes, int maxSide, qint64 maxBytes) {
    if (bytes.isEmpty() || bytes.size() > maxBytes) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Shrinking while decoding costs less than decoding in full and scaling
    // after, and JPEG readers do it natively.
    const QSize stored = reader.size();
    if (stored.isValid() && std::max(stored.width(), stored.height()) > maxSide)
        reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return {};
    // A format that cannot decode smaller is shrunk once read.
    if (std::max(image.width(), image.height()) > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace ImageBytes
