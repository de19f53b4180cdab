#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

// Pixel questions for views rendered offscreen.
namespace ImageChecks {

// The smallest rectangle holding every pixel that passes the test (empty when none).
QRect bounds(const QImage& image, const std::function<bool(const QColor&)>& test);
// The same for every pixel at least half opaque.
QRect opaqueBounds(const QImage& image);
// Whether no pixel has any opacity.
bool fullyTransparent(const QImage& image);
// How many pixels inside `area` (the whole image when null) pass the test.
int count(const QImage& image, const std::function<bool(const QColor&)>& test, QRect area = {});
// Whether a colour is within `tolerance` of `expected` in each channel (opacity ignored).
bool near(const QColor& colour, const QColor& expected, int tolerance = 0);
// The colour at a point, un-premultiplied.
QColor at(const QImage& image, int x, int y);

}  // namespace ImageChecks
