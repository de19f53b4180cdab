/*
 * Keeps the fixed colours as function-local statics, built on first call and then returned by
 * reference, so later calls cost no construction.
 */
#include "ui/Palette.h"

namespace Palette {

const QColor& accent() {
    static const QColor colour(10, 132, 255);
    return colour;
}

const QColor& purple() {
    static const QColor colour(191, 90, 242);
    return colour;
}

const QColor& pink() {
    static const QColor colour(255, 55, 95);
    return colour;
}

const QColor& failure() {
    static const QColor colour(255, 69, 58);
    return colour;
}

const QColor& text() {
    static const QColor colour(245, 245, 247);
    return colour;
}

const QColor& systemGrey() {
    static const QColor colour(142, 142, 147);
    return colour;
}

QColor withOpacity(QColor colour, double opacity) {
    // Scales the alpha already there: 0.5 at opacity 0.5 gives 0.25.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

}  // namespace Palette
