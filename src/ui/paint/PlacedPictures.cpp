/*
 * Copies a cached image when one exists for the same key, scale and sub-pixel phase, and renders
 * and stores one on a miss. Painters that do more than translate bypass the cache.
 */
#include "ui/paint/PlacedPictures.h"

#include <QPaintDevice>

#include <cmath>

namespace {

// Whole device pixels and the phase within one; a phase that rounds up to a
// whole pixel is the next pixel's phase 0.
double split(double v, int& phase) {
    // Floor keeps the phase non-negative left of zero: -0.25 gives whole -1 and phase 6.
    double whole = std::floor(v);
    phase = int(std::lround((v - whole) * PlacedPictures::kPhases));
    if (phase == PlacedPictures::kPhases) {
        whole += 1;
        phase = 0;
    }
    return whole;
}

}  // namespace

void PlacedPictures::draw(QPainter& painter, QPointF origin, QSizeF size, const QString& key,
                          const std::function<void(QPainter&)>& draw) {
    const QTransform& transform = painter.worldTransform();
    if (!transform.isIdentity() && transform.type() != QTransform::TxTranslate) {
        painter.save();
        painter.translate(origin);
        draw(painter);
        painter.restore();
        return;
    }
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF at = transform.map(origin) * dpr;  // the corner in device pixels
    int phaseX = 0;
    int phaseY = 0;
    const QPointF whole(split(at.x(), phaseX), split(at.y(), phaseY));
    // The size is not part of the look, so one key must always come with one size.
    const Look look{key, int(std::lround(dpr * 100)), phaseX, phaseY};
    auto it = m_pictures.constFind(look);
    if (it == m_pictures.constEnd()) {
        if (m_pictures.size() >= m_most) m_pictures.clear();
        // The extra pixel makes room for the phase shift of up to 7/8.
        QImage picture(int(std::ceil(size.width() * dpr)) + 2 * kBleed + 1,
                       int(std::ceil(size.height() * dpr)) + 2 * kBleed + 1, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.translate(kBleed + double(phaseX) / kPhases, kBleed + double(phaseY) / kPhases);
            p.scale(dpr, dpr);
            draw(p);
        }
        // Set only after drawing, since the painter above already scales by dpr itself.
        picture.setDevicePixelRatio(dpr);
        it = m_pictures.insert(look, picture);
    }
    // Laid on whole device pixels, as it was drawn.
    painter.save();
    painter.resetTransform();
    // At dpr 2, a corner at 21.25 has whole 21 and phase 2; the image goes to 9.5, device pixel
    // 19, and its inner offset of 2.25 restores 21.25.
    painter.drawImage(QPointF((whole.x() - kBleed) / dpr, (whole.y() - kBleed) / dpr), *it);
    painter.restore();
}
