/*
 * Asks a generator for file previews and keeps the answers in a bounded cache. load() marks the
 * file as in flight and sends the request; the answer crosses to the main thread through the
 * clock, loses its mark and, if it holds an image, goes through store(). store() then trims the
 * oldest entries and signals.
 */
#include "widgets/shelf/Thumbnails.h"

#include "platform/Clock.h"
#include "platform/files/ThumbnailGenerator.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <cmath>

namespace {

std::optional<double> primaryScreenScaleFactor() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return screen->devicePixelRatio();
}

}  // namespace

Thumbnails::Thumbnails(ThumbnailGenerator& generator, Clock& clock, ScreenScale scale, QObject* parent)
    : QObject(parent),
      m_generator(generator),
      m_clock(clock),
      m_scale(scale ? std::move(scale) : primaryScreenScaleFactor) {}

double Thumbnails::scale() const {
    const auto scale = m_scale();
    return scale && *scale > 0 ? *scale : 2.0;
}

void Thumbnails::load(const QUrl& file, double side) {
    if (m_images.contains(file) || m_loading.contains(file)) return;
    m_loading.insert(file);
    // Rounded up so no fraction of a pixel is lost: 33 points at scale 1.25 is 41.25, so 42.
    const int pixels = int(std::ceil(side * scale()));
    QPointer<Thumbnails> self(this);
    // The answer may arrive on another thread, so the clock is reached without touching self
    // there.
    Clock* clock = &m_clock;
    m_generator.generate(file, QSize(pixels, pixels), [self, clock, file](std::optional<QImage> preview) {
        clock->onMain([self, file, preview = std::move(preview)] {
            if (!self) return;
            self->m_loading.remove(file);
            if (!preview || preview->isNull()) return;
            QImage image = *preview;
            // Its size in points is its pixels over the screen's scale now.
            image.setDevicePixelRatio(self->scale());
            self->store(image, file);
        });
    });
}

void Thumbnails::store(const QImage& image, const QUrl& file) {
    // A second entry for the same file would later evict its image too early.
    if (!m_images.contains(file)) m_order.append(file);
    m_images.insert(file, image);
    while (m_order.size() > kLimit) m_images.remove(m_order.takeFirst());
    emit changed();
}
