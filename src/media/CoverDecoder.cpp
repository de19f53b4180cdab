#include "media/CoverDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace CoverDecoder {

QImage decode(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > kMaxBytes) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Shrinking while decoding costs less than decoding in full and scaling
    // after, and JPEG readers do it natively.
    const QSize stored = reader.size();
    const bool shrinkAhead = stored.isValid() && std::max(stored.width(), stored.height()) > kMaxSide;
    if (shrinkAhead) reader.setScaledSize(stored.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (std::max(image.width(), image.height()) > kMaxSide)
        image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The two formats the painter draws without converting every frame.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

}  // namespace CoverDecoder
