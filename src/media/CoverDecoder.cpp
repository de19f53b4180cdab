#include "media/CoverDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace CoverDecoder {

QImage decodeWithin(const QByteArray& bytes, int maxSide) {
    if (bytes.isEmpty() || bytes.size() > kMaxBytes) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Shrinking while decoding costs less than decoding in full and scaling
    // after, and JPEG readers do it natively.
    const QSize stored = reader.size();
    const bool shrinkAhead = stored.isValid() && std::max(stored.width(), stored.height()) > maxSide;
    if (shrinkAhead) reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (std::max(image.width(), image.height()) > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The two formats the painter draws without converting every frame.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

QImage decode(const QByteArray& bytes) { return decodeWithin(bytes, kMaxSide); }

bool isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"file");
}

}  // namespace CoverDecoder
