#include "ui/PolylineStroke.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace PolylineStroke {

namespace {

// The share of a unit pixel lying on the near side of a line at signed
// distance `t` from the pixel's centre, the line's normal (a, b) with
// a² + b² = 1: the pixel's area, projected on the normal, spreads as a
// trapezoid from -(a + b)/2 to (a + b)/2.
struct PixelProfile {
    double p = 1;       // the larger of |a|, |b|
    double q = 0;       // the smaller
    double half = 0.5;  // (p + q) / 2: past it, a pixel is all on one side
    double overP = 1;
    double overTwoPq = 0;

    PixelProfile(double a, double b) {
        a = std::abs(a);
        b = std::abs(b);
        p = std::max(a, b);
        q = std::min(a, b);
        half = (p + q) / 2;
        overP = 1 / p;
        overTwoPq = q < 1e-6 ? 0 : 1 / (2 * p * q);
    }

    double below(double t) const {
        const double s = t + half;
        if (s <= 0) return 0;
        if (s >= p + q) return 1;
        if (q < 1e-6) return s * overP;
        if (s < q) return s * s * overTwoPq;
        if (s <= p) return (s - q / 2) * overP;
        const double r = p + q - s;
        return 1 - r * r * overTwoPq;
    }

    // The share inside a band of half-width h whose centre line lies at
    // distance v from the pixel's centre.
    double band(double h, double v) const {
        const double d = std::abs(v);
        if (d + half <= h) return 1;
        if (d - half >= h) return 0;
        // The band's far edge misses the pixel once the band is wider than it.
        return h >= half ? below(h - d) : below(h - d) - below(-h - d);
    }
};

// One stroke's cover, kept per pixel of the image while its segments are
// drawn: a pixel two segments reach takes the larger cover, as the union of
// their areas would give it, and is laid on once.
//
// The cells are kept by the thread from one call to the next, all zero
// between calls: a screen's worth of fresh memory every frame costs more in
// page faults than the drawing.
class Cover {
public:
    // `stride`: pixels from one row of the picture to the next, so that a
    // cell's index is its pixel's.
    Cover(int width, int height, int stride) : m_width(width), m_height(height), m_stride(stride), m_cover(cells()) {
        const std::size_t needed = std::size_t(stride) * std::size_t(height);
        if (m_cover.size() < needed) m_cover.resize(needed, 0);
    }
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    Q_ALWAYS_INLINE void add(int x, int y, double cover) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height || !(cover > 0)) return;
        const int level = std::min(255, int(cover * 255 + 0.5));
        if (level == 0) return;
        const std::size_t at = std::size_t(y) * m_stride + x;
        std::uint8_t& cell = m_cover[at];
        if (cell == 0) m_touched.push_back(at);
        if (level > cell) cell = std::uint8_t(level);
    }

    // Lays `colour` at `opacity` on every covered pixel, then forgets the cover.
    void layOn(QImage& image, const QColor& colour, double opacity) {
        std::array<std::uint8_t, 256> alphaOf{};
        const double alpha = std::clamp(colour.alphaF() * opacity, 0.0, 1.0);
        for (int c = 0; c < 256; ++c) alphaOf[std::size_t(c)] = std::uint8_t(alpha * c + 0.5);
        const int red = colour.red();
        const int green = colour.green();
        const int blue = colour.blue();
        auto* bits = reinterpret_cast<QRgb*>(image.bits());
        for (const std::size_t at : m_touched) {
            const int a = alphaOf[m_cover[at]];
            m_cover[at] = 0;
            if (a == 0) continue;
            QRgb& pixel = bits[at];
            const int keep = 255 - a;
            const auto mix = [a, keep](int source, int target) {
                return (source * a + 127) / 255 + (target * keep + 127) / 255;
            };
            pixel = qRgba(mix(red, qRed(pixel)), mix(green, qGreen(pixel)), mix(blue, qBlue(pixel)),
                          a + (qAlpha(pixel) * keep + 127) / 255);
        }
        m_touched.clear();
    }

private:
    static std::vector<std::size_t>& touched() {
        static thread_local std::vector<std::size_t> kept;
        return kept;
    }
    static std::vector<std::uint8_t>& cells() {
        static thread_local std::vector<std::uint8_t> kept;
        return kept;
    }

    int m_width;
    int m_height;
    int m_stride;
    std::vector<std::uint8_t>& m_cover;
    std::vector<std::size_t>& m_touched = touched();
};

// How a segment's end meets what follows: a square cap; a join to a segment
// walked along the same axis the same way, whose pixels start where this
// one's stop; or a join where the walk turns, whose disc this segment reaches
// in full.
enum class End { cap, straight, turn };

// A segment of half-width h: the pixels within reach of it, each given the
// share of its area inside the band along the segment; beyond an end, inside
// the square cap (open ends) or the disc of the join.
void wideSegment(Cover& cover, QPointF from, QPointF to, double h, End fromEnd, End toEnd) {
    const bool capFrom = fromEnd == End::cap;
    const bool capTo = toEnd == End::cap;
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double length = std::hypot(dx, dy);
    if (!(length > 0)) return;
    const double ux = dx / length;
    const double uy = dy / length;
    const PixelProfile across(-uy, ux);  // the same profile serves along the segment
    const auto pixel = [&](int x, int y) {
        const double rx = x + 0.5 - from.x();
        const double ry = y + 0.5 - from.y();
        const double u = rx * ux + ry * uy;   // along
        const double v = -rx * uy + ry * ux;  // across
        if (u >= 0 && u <= length) return across.band(h, v);
        if (u < 0) {
            if (capFrom) return across.band(h, v) * across.below(u + h);
            const double d = std::sqrt(rx * rx + ry * ry);
            return d > 0 ? PixelProfile(rx / d, ry / d).below(h - d) : 1.0;
        }
        if (capTo) return across.band(h, v) * across.below(length + h - u);
        const double ex = x + 0.5 - to.x();
        const double ey = y + 0.5 - to.y();
        const double d = std::sqrt(ex * ex + ey * ey);
        return d > 0 ? PixelProfile(ex / d, ey / d).below(h - d) : 1.0;
    };
    // Walk the longer axis, the columns (or rows) whose centres lie along
    // the segment, a pixel past a join (the next segment covers the rest)
    // and past a square cap's corners; across it, the pixels the band
    // reaches. Only the image's pixels are worked: a ring of a contour map
    // runs far off the screen.
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const double a0 = alongX ? from.x() : from.y();
    const double a1 = alongX ? to.x() : to.y();
    const double b0 = alongX ? from.y() : from.x();
    const double slope = alongX ? dy / dx : dx / dy;
    const double spread = (h + 0.75) * length / std::abs(alongX ? dx : dy);
    const double capReach = h * 1.42 + 0.75;
    const bool forward = a1 >= a0;
    const auto reach = [&](End end) { return end == End::cap ? capReach : end == End::turn ? h + 1 : 1.0; };
    const double lowEnd = std::min(a0, a1) - reach(forward ? fromEnd : toEnd);
    const double highEnd = std::max(a0, a1) + reach(forward ? toEnd : fromEnd);
    const int alongSize = alongX ? cover.width() : cover.height();
    const int acrossSize = alongX ? cover.height() : cover.width();
    const int first = std::max(0, int(std::ceil(lowEnd - 0.5)));
    const int last = std::min(alongSize - 1, int(std::floor(highEnd - 0.5)));
    for (int a = first; a <= last; ++a) {
        const double centre = std::clamp(a + 0.5, std::min(a0, a1), std::max(a0, a1));
        const double b = b0 + (centre - a0) * slope;
        const int low = std::max(0, int(std::ceil(b - spread - 0.5)));
        const int high = std::min(acrossSize - 1, int(std::floor(b + spread - 0.5)));
        for (int c = low; c <= high; ++c) {
            if (alongX)
                cover.add(a, c, pixel(a, c));
            else
                cover.add(c, a, pixel(c, a));
        }
    }
}

// A line no wider than a pixel, as Qt's thin-line stroker draws it: one step
// per pixel along the longer axis, the cover shared between the two pixels
// across the line by its fractional position, scaled by the width.
void thinSegment(Cover& cover, QPointF from, QPointF to, double width) {
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    if (dx == 0 && dy == 0) return;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    double a0 = alongX ? from.x() : from.y();
    double a1 = alongX ? to.x() : to.y();
    double b0 = alongX ? from.y() : from.x();
    const double slope = alongX ? dy / dx : dx / dy;
    if (a1 < a0) {
        b0 += (a1 - a0) * slope;
        std::swap(a0, a1);
    }
    // The pixels whose centres lie from a0 (included) to a1 (excluded).
    const int first = std::max(0, int(std::ceil(a0 - 0.5)));
    const int last = std::min((alongX ? cover.width() : cover.height()) - 1, int(std::ceil(a1 - 0.5)) - 1);
    for (int a = first; a <= last; ++a) {
        const double b = b0 + (a + 0.5 - a0) * slope - 0.5;
        const int low = int(std::floor(b));
        const double f = b - low;
        if (alongX) {
            cover.add(a, low, (1 - f) * width);
            cover.add(a, low + 1, f * width);
        } else {
            cover.add(low, a, (1 - f) * width);
            cover.add(low + 1, a, f * width);
        }
    }
}

}  // namespace

std::optional<Stroke> fromPath(const QPainterPath& path, const QColor& colour, double opacity, double width) {
    Stroke stroke{{}, colour, opacity, width};
    stroke.points.reserve(std::size_t(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if ((i == 0) != (e.type == QPainterPath::MoveToElement) || (i > 0 && e.type != QPainterPath::LineToElement))
            return std::nullopt;
        stroke.points.emplace_back(e.x, e.y);
    }
    return stroke;
}

void draw(QImage& image, const QTransform& toImage, const QList<Stroke>& strokes) {
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) return;
    const double scale = (std::abs(toImage.m11()) + std::abs(toImage.m22())) / 2;
    Cover cover(image.width(), image.height(), int(image.bytesPerLine() / 4));
    std::vector<QPointF> points;
    for (const Stroke& stroke : strokes) {
        if (stroke.points.size() < 2 || !(stroke.width > 0) || !(stroke.opacity > 0)) continue;
        points.clear();
        for (const QPointF& p : stroke.points) points.push_back(toImage.map(p));
        const double width = stroke.width * scale;
        const bool closed = points.front() == points.back();
        const double pad = width + 2;
        const auto missed = [&](QPointF a, QPointF b) {
            return std::max(a.x(), b.x()) < -pad || std::min(a.x(), b.x()) > image.width() + pad ||
                   std::max(a.y(), b.y()) < -pad || std::min(a.y(), b.y()) > image.height() + pad;
        };
        // The axis a segment is walked along, and which way: 0 for none.
        const auto walk = [&points](std::size_t i) {
            const double dx = points[i + 1].x() - points[i].x();
            const double dy = points[i + 1].y() - points[i].y();
            if (dx == 0 && dy == 0) return 0;
            return std::abs(dx) >= std::abs(dy) ? (dx > 0 ? 1 : -1) : (dy > 0 ? 2 : -2);
        };
        const std::size_t segments = points.size() - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            if (missed(points[i], points[i + 1])) continue;
            if (width <= 1) {
                thinSegment(cover, points[i], points[i + 1], width);
                continue;
            }
            const int here = walk(i);
            const auto end = [&](bool atEnd, std::size_t other) {
                if (!closed && atEnd) return End::cap;
                return walk(other) == here ? End::straight : End::turn;
            };
            wideSegment(cover, points[i], points[i + 1], width / 2, end(i == 0, i == 0 ? segments - 1 : i - 1),
                        end(i + 1 == segments, i + 1 == segments ? 0 : i + 1));
        }
        cover.layOn(image, stroke.colour, stroke.opacity);
    }
}

void paint(QPainter& painter, const QRectF& clip, const QList<Stroke>& strokes) {
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        for (const Stroke& stroke : strokes) {
            QPainterPath path;
            if (!stroke.points.empty()) path.moveTo(stroke.points.front());
            for (std::size_t i = 1; i < stroke.points.size(); ++i) path.lineTo(stroke.points[i]);
            painter.setOpacity(stroke.opacity);
            painter.setPen(QPen(stroke.colour, stroke.width));
            painter.drawPath(path);
        }
        painter.restore();
        return;
    }
    // The device pixels the strokes can reach, inside the clip.
    QRectF reach;
    for (const Stroke& stroke : strokes) {
        if (stroke.points.empty()) continue;
        double left = stroke.points.front().x(), right = left;
        double top = stroke.points.front().y(), bottom = top;
        for (const QPointF& p : stroke.points) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        const double pad = stroke.width;
        reach |= QRectF(QPointF(left - pad, top - pad), QPointF(right + pad, bottom + pad));
    }
    const QRect pixels = device.mapRect(reach & clip).toAlignedRect();
    if (pixels.isEmpty()) return;
    // Drawn and laid on in bands of rows, each small enough to stay in the
    // processor's cache while its strokes are drawn and it is laid on: one
    // picture of a whole screen, reached along thin rings, missed the cache
    // at nearly every pixel. The band is kept by the thread for the next
    // frame, for the reason the cover is.
    constexpr int kRows = 64;
    static thread_local QImage kept;
    if (kept.width() != pixels.width() || kept.height() < std::min(kRows, pixels.height()))
        kept = QImage(pixels.width(), std::min(kRows, pixels.height()), QImage::Format_ARGB32_Premultiplied);
    painter.save();
    painter.resetTransform();
    painter.setOpacity(1);
    // What is left of the device transform is the device's own pixel ratio
    // (and any offset it paints at).
    const QTransform base = painter.deviceTransform();
    const QTransform back = base.inverted();
    for (int top = pixels.top(); top <= pixels.bottom(); top += kRows) {
        const int rows = std::min(kept.height(), pixels.bottom() + 1 - top);
        kept.setDevicePixelRatio(1);
        kept.fill(Qt::transparent);
        draw(kept, device * QTransform::fromTranslate(-pixels.left(), -top), strokes);
        kept.setDevicePixelRatio(base.m11());
        painter.drawImage(back.map(QPointF(pixels.left(), top)), kept, QRectF(0, 0, kept.width(), rows));
    }
    painter.restore();
}

}  // namespace PolylineStroke
