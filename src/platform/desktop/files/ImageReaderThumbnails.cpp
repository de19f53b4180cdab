#include "platform/desktop/files/ImageReaderThumbnails.h"

#include "platform/Clock.h"

#include <QFileInfo>
#include <QImageReader>

void ImageReaderThumbnails::generate(const QUrl& file, QSize pixels, Answer answer) {
    if (!file.isLocalFile()) {
        m_clock.inBackground([answer = std::move(answer)] { answer(std::nullopt); });
        return;
    }
    m_clock.inBackground(
        [path = file.toLocalFile(), pixels, answer = std::move(answer)] { answer(decode(path, pixels)); });
}

std::optional<QImage> ImageReaderThumbnails::decode(const QString& path, QSize pixels) {
    if (pixels.isEmpty()) return std::nullopt;
    // Only a plain file: the reader would open a named pipe and wait for a
    // writer that never comes, holding a background thread for good.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!reader.canRead()) return std::nullopt;
    // Fits the box keeping its shape, and is never blown up past the original.
    if (full.isValid() && (full.width() > pixels.width() || full.height() > pixels.height()))
        reader.setScaledSize(full.scaled(pixels, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}
