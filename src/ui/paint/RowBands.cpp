#include "ui/paint/RowBands.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

void RowBands::paint(QPainter& painter, const QRectF& area, const std::function<void(int band)>& draw, int rows) {
    const QPaintDevice* device = painter.device();
    if (!device) return;
    // The area's rows on the device, whole pixels: a band edge inside a pixel
    // would split that pixel between two bands' coverage.
    const double dpr = device->devicePixelRatioF();
    // Whether a device counts its size in points or pixels, this holds all of it.
    const QRect onDevice(0, 0, int(std::ceil(device->width() * dpr)), int(std::ceil(device->height() * dpr)));
    const QRect pixels = painter.deviceTransform().mapRect(area).toAlignedRect() & onDevice;
    if (pixels.isEmpty()) return;
    rows = std::max(1, rows);
    int band = 0;
    for (int top = pixels.top(); top <= pixels.bottom(); top += rows, ++band) {
        const int bottom = std::min(top + rows, pixels.bottom() + 1);
        painter.save();
        // The clip is given in the device's own pixels (its logical points
        // times its ratio), whatever the painter's transform: the same whole
        // rows for every drawing in the band, and the next band starts where
        // this one ends.
        const QTransform world = painter.worldTransform();
        painter.resetTransform();
        painter.setClipRect(QRectF(pixels.left() / dpr, top / dpr, pixels.width() / dpr, (bottom - top) / dpr),
                            Qt::IntersectClip);
        painter.setWorldTransform(world);
        draw(band);
        painter.restore();
    }
}

void RowBands::drawImage(QPainter& painter, const QRectF& target, const QImage& image) {
    if (image.isNull()) return;
    // Turned, a picture's edges cross each row aslant, a few spans each.
    const QTransform device = painter.deviceTransform();
    const int rows = device.type() >= QTransform::TxRotate ? kRows / 2 : kRows;
    // A picture no taller than a band is drawn whole.
    if (device.mapRect(target).height() <= rows) {
        painter.drawImage(target, image);
        return;
    }
    paint(
        painter, target, [&](int) { painter.drawImage(target, image); }, rows);
}
