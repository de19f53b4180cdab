#include "ui/ImageBytes.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace ImageBytes {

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
