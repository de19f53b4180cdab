/*
 * Answers questions about pixels by visiting them one by one, after a conversion to ARGB32 so that
 * the tests see colours that are not premultiplied, whatever format the image came in.
 */
#include "support/ImageChecks.h"

#include <cstdlib>

namespace ImageChecks {

QRect bounds(const QImage& image, const std::function<bool(const QColor&)>& test) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QRect found;
    // United with an empty rectangle, a pixel gives just itself; later hits only widen it. Hits at
    // (2, 3) and (5, 4) give x 2 to 5 and y 3 to 4.
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (test(QColor::fromRgba(argb.pixel(x, y)))) found |= QRect(x, y, 1, 1);
    return found;
}

QRect opaqueBounds(const QImage& image) {
    return bounds(image, [](const QColor& c) { return c.alpha() >= 128; });
}

bool fullyTransparent(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 0) return false;
    return true;
}

int count(const QImage& image, const std::function<bool(const QColor&)>& test, QRect area) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (area.isNull()) area = argb.rect();
    // An area wholly outside the image becomes empty here, its bottom above its top, so the loops
    // don't run and the count is 0.
    area &= argb.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(QColor::fromRgba(argb.pixel(x, y)))) ++n;
    return n;
}

bool near(const QColor& colour, const QColor& expected, int tolerance) {
    return std::abs(colour.red() - expected.red()) <= tolerance &&
           std::abs(colour.green() - expected.green()) <= tolerance &&
           std::abs(colour.blue() - expected.blue()) <= tolerance;
}

// The point must lie inside the image.
QColor at(const QImage& image, int x, int y) {
    return QColor::fromRgba(image.convertToFormat(QImage::Format_ARGB32).pixel(x, y));
}

}  // namespace ImageChecks
