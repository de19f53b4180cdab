/*
 * Decodes cover bytes through ImageBytes under a byte and a side limit, then settles the pixel
 * format; a separate check limits which address schemes count as covers.
 */
#include "media/artwork/CoverDecoder.h"

#include "ui/paint/ImageBytes.h"

namespace CoverDecoder {

QImage decodeWithin(const QByteArray& bytes, int maxSide) {
    QImage image = ImageBytes::decode(bytes, maxSide, kMaxBytes);
    if (image.isNull()) return {};
    // The two formats the painter draws without converting every frame.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

QImage decode(const QByteArray& bytes) { return decodeWithin(bytes, kMaxSide); }

bool isFetchable(const QUrl& url) {
    // An address with no scheme, such as a bare path, can be valid to QUrl and still fails here.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"file");
}

}  // namespace CoverDecoder
