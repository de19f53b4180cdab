#include "ui/paint/PolylineStroke.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace PolylineStroke {

namespace {

// A window of premultiplied pixels, `stride` pixels from one row to the next.
struct Pixels {
    QRgb* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    QRgb* row(int y) const { return bits + std::ptrdiff_t(y) * stride; }
};

Pixels pixelsOf(QImage& image, int rows) {
    return {reinterpret_cast<QRgb*>(image.bits()), image.width(), std::min(rows, image.height()),
            int(image.bytesPerLine() / 4)};
}

// What a thread keeps from one frame to the next: a screen's worth of fresh
// memory every frame costs more in page faults than the drawing.
struct Scratch {
    std::vector<std::uint32_t> touched;  // a cover's touched cells
    std::vector<std::uint8_t> cells;     // a cover's cells
    std::vector<std::uint8_t> used;      // a half picture's marks
    QImage band;                         // paint()'s band
    QImage half;                         // paintOnBlack()'s glow
    QImage blackBand;                    // paintOnBlack()'s band
};

Scratch& scratch() {
    static thread_local Scratch kept;
    return kept;
}

// A picture kept by the thread from one frame to the next, at least `size` large.
QImage& kept(QImage& image, QSize size, QImage::Format format) {
    if (image.format() != format || image.width() < size.width() || image.height() < size.height())
        image = QImage(size.expandedTo(image.size()), format);
    return image;
}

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

// `x` (premultiplied) times a / 255, each channel rounded.
Q_ALWAYS_INLINE QRgb byteMul(QRgb x, std::uint32_t a) {
    std::uint32_t rb = (x & 0xff00ffu) * a + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    std::uint32_t ag = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// A stroke's colour at each level of cover: premultiplied, its opacity and
// the cover applied.
struct Ink {
    std::array<QRgb, 256> at{};

    Ink(const QColor& colour, double opacity) {
        const double alpha = std::clamp(colour.alphaF() * opacity, 0.0, 1.0);
        const int red = colour.red();
        const int green = colour.green();
        const int blue = colour.blue();
        for (int c = 0; c < 256; ++c) {
            const int a = int(alpha * c + 0.5);
            at[std::size_t(c)] = qRgba((red * a + 127) / 255, (green * a + 127) / 255, (blue * a + 127) / 255, a);
        }
    }
};

// One stroke's cover, kept per pixel of a window while its segments are
// drawn: a pixel two segments reach takes the larger cover, as the union of
// their areas would give it, and is laid on once.
//
// The cells are kept by the thread from one call to the next, all zero
// between calls, for the reason pictures are kept.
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
    int stride() const { return m_stride; }

    // A pixel that may lie outside the window.
    Q_ALWAYS_INLINE void add(int x, int y, double cover) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
        put(x, y, cover);
    }

    // A pixel inside the window.
    Q_ALWAYS_INLINE void put(int x, int y, double cover) {
        const int level = cover >= 1 ? 255 : int(cover * 255 + 0.5);
        if (level <= 0) return;
        const std::uint32_t at = std::uint32_t(y) * std::uint32_t(m_stride) + std::uint32_t(x);
        std::uint8_t& cell = m_cover[at];
        if (cell == 0) m_touched.push_back(at);
        if (level > cell) cell = std::uint8_t(level);
    }

    // The pixel at index `at` of the window, at `level`.
    Q_ALWAYS_INLINE void putLevel(std::ptrdiff_t at, std::uint8_t level) {
        if (level == 0) return;
        std::uint8_t& cell = m_cover[std::size_t(at)];
        if (cell == 0) m_touched.push_back(std::uint32_t(at));
        if (level > cell) cell = level;
    }

    // Lays `ink` on every covered pixel of `target`, then forgets the cover.
    void layOn(const Pixels& target, const Ink& ink) {
        for (const std::uint32_t at : m_touched) {
            const QRgb source = ink.at[m_cover[at]];
            m_cover[at] = 0;
            const std::uint32_t a = qAlpha(source);
            if (a == 0) continue;
            QRgb& pixel = target.bits[at];
            pixel = source + byteMul(pixel, 255 - a);
        }
        m_touched.clear();
    }

private:
    static std::vector<std::uint32_t>& touched() { return scratch().touched; }
    static std::vector<std::uint8_t>& cells() { return scratch().cells; }

    int m_width;
    int m_height;
    int m_stride;
    std::vector<std::uint8_t>& m_cover;
    std::vector<std::uint32_t>& m_touched = touched();
};

// The levels of cover of the pixels across a band of half-width h, by the
// band's direction and a pixel's offset from its centre line along the
// axis it is walked across, worked out once for each width: a direction
// within 0.5° and an offset within 1/128 of a pixel change a level by a few
// steps at most, and a table look-up costs far less than the shares.
class BandTable {
public:
    static constexpr int kSteps = 64;  // offsets a pixel apart
    static constexpr int kTurns = 64;  // slopes from along the axis (0) to the diagonal (1)

    // The table for half-width `h`, kept by the thread for the widths it met last.
    static const BandTable& of(double h) {
        static thread_local std::vector<std::unique_ptr<BandTable>> tables;
        for (const auto& table : tables)
            if (table->m_h == h) return *table;
        if (tables.size() >= 8) tables.erase(tables.begin());
        tables.push_back(std::make_unique<BandTable>(h));
        return *tables.back();
    }

    explicit BandTable(double h) : m_h(h) {
        // Every pixel a band reaches lies within (h + ½√2)·√2 of its centre
        // line along the axis it is walked across.
        m_centre = int(std::ceil((h + 0.71) * 1.42 + 2)) * kSteps;
        m_size = 2 * m_centre + 1;
        m_levels.resize(std::size_t(m_size) * (kTurns + 1));
        for (int turn = 0; turn <= kTurns; ++turn) {
            const double angle = std::atan(double(turn) / kTurns);
            const double perp = std::cos(angle);
            const PixelProfile profile(perp, std::sin(angle));
            std::uint8_t* row = &m_levels[std::size_t(turn) * std::size_t(m_size)];
            for (int i = 0; i < m_size; ++i) {
                const double cover = profile.band(h, double(i - m_centre) / kSteps * perp);
                row[i] = std::uint8_t(cover >= 1 ? 255 : int(cover * 255 + 0.5));
            }
        }
    }

    // The levels for a band that moves `slope` (0 to 1) across for each
    // pixel along its axis.
    const std::uint8_t* levels(double slope) const {
        const int turn = std::clamp(int(slope * kTurns + 0.5), 0, kTurns);
        return &m_levels[std::size_t(turn) * std::size_t(m_size)];
    }

    // Where a pixel `offset` from the centre line stands in a row of levels.
    int index(double offset) const {
        return std::clamp(int(std::floor(offset * kSteps + 0.5)) + m_centre, 0, m_size - 1);
    }

private:
    double m_h;
    int m_centre = 0;
    int m_size = 0;
    std::vector<std::uint8_t> m_levels;
};

// How a segment's end meets what follows: a square cap; a join to a segment
// walked along the same axis the same way, whose pixels start where this
// one's stop, either nearly straight on or bending enough that this band
// must also be drawn a little past the end (cut square there) for the union
// of the two to show; or a join where the walk turns, whose disc this
// segment reaches in full; or a round cap, the same disc at an open end.
enum class End { cap, straight, bend, turn, round };

// A segment of half-width h. Along its longer axis it owns the columns (or
// rows) whose centres lie from its start (included) to its end (excluded):
// there each pixel takes the share of its area inside the band of the
// segment's line, found from its distance alone. A smooth curve's next
// segment owns the columns after, so a join needs nothing more: the two
// bands differ there by far less than a pixel. Past an end that is a cap, or
// a join where the walk turns, the pixels within reach take the share inside
// the band, the square cap or the join's disc.
void wideSegment(Cover& cover, QPointF from, QPointF to, double h, End fromEnd, End toEnd) {
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return;
    const double ux = dx / length;
    const double uy = dy / length;
    const PixelProfile across(-uy, ux);  // the same profile serves along the segment
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const double a0 = alongX ? from.x() : from.y();
    const double a1 = alongX ? to.x() : to.y();
    const double b0 = alongX ? from.y() : from.x();
    const double slope = alongX ? dy / dx : dx / dy;
    const int alongSize = alongX ? cover.width() : cover.height();
    const int acrossSize = alongX ? cover.height() : cover.width();
    const bool forward = a1 >= a0;
    // A round cap is nothing but its disc past the end, even in the columns
    // the segment owns (a steep band's pixels there may lie past the end):
    // near it, its columns are worked pixel by pixel with the end.
    const int capColumns = int(std::ceil(h + 1.5));
    const int startCap = fromEnd == End::round ? capColumns : 0;
    const int endCap = toEnd == End::round ? capColumns : 0;
    const int ownFirst =
        (forward ? int(std::ceil(a0 - 0.5)) : int(std::floor(a1 - 0.5)) + 1) + (forward ? startCap : endCap);
    const int ownLast =
        (forward ? int(std::ceil(a1 - 0.5)) - 1 : int(std::floor(a0 - 0.5))) - (forward ? endCap : startCap);

    // Owned: a pixel `c` across lies at distance |c + 0.5 - b| × perp from
    // the line, b where the line crosses the column's centre; its level is
    // read from the band's table.
    const double perp = alongX ? std::abs(ux) : std::abs(uy);
    const double reach = (h + across.half) / perp;
    const BandTable& table = BandTable::of(h);
    const std::uint8_t* levels = table.levels((alongX ? std::abs(dy) : std::abs(dx)) / std::abs(alongX ? dx : dy));
    const std::ptrdiff_t step = alongX ? cover.stride() : 1;
    const std::ptrdiff_t skip = alongX ? 1 : cover.stride();
    for (int a = std::max(0, ownFirst), last = std::min(alongSize - 1, ownLast); a <= last; ++a) {
        const double b = b0 + (a + 0.5 - a0) * slope;
        const int low = std::max(0, int(std::ceil(b - reach - 0.5)));
        const int high = std::min(acrossSize - 1, int(std::floor(b + reach - 0.5)));
        int at = table.index(low + 0.5 - b);
        std::ptrdiff_t cell = a * skip + low * step;
        for (int c = low; c <= high; ++c, at += BandTable::kSteps, cell += step) cover.putLevel(cell, levels[at]);
    }
    if (fromEnd == End::straight && toEnd == End::straight) return;

    const auto pixel = [&](int x, int y) {
        const double rx = x + 0.5 - from.x();
        const double ry = y + 0.5 - from.y();
        const double u = rx * ux + ry * uy;  // along
        // Wholly past a square-cut end.
        if ((fromEnd == End::bend && u <= -across.half) || (toEnd == End::bend && u >= length + across.half))
            return 0.0;
        const double v = -rx * uy + ry * ux;  // across
        if (u < 0 && fromEnd != End::bend) {
            if (fromEnd == End::cap) return across.band(h, v) * across.below(u + h);
            const double d = std::sqrt(rx * rx + ry * ry);
            return d > 0 ? PixelProfile(rx / d, ry / d).below(h - d) : 1.0;
        }
        if (u > length && toEnd != End::bend) {
            if (toEnd == End::cap) return across.band(h, v) * across.below(length + h - u);
            const double ex = x + 0.5 - to.x();
            const double ey = y + 0.5 - to.y();
            const double d = std::sqrt(ex * ex + ey * ey);
            return d > 0 ? PixelProfile(ex / d, ey / d).below(h - d) : 1.0;
        }
        double share = across.band(h, v);
        if (fromEnd == End::bend) share *= across.below(u);
        if (toEnd == End::bend) share *= across.below(length - u);
        return share;
    };
    // Past an end: the columns (or rows) out to a square cap's corners, the
    // join's disc, or where the band's square end reaches; across them, the
    // pixels the band reaches from the end.
    const double spread = (h + 0.75) / perp;
    const double capReach = h * 1.42 + 0.75;
    const double bendReach = h * 0.71 + 0.75;
    const auto beyond = [&](End end, double at, bool after) {
        if (end == End::straight) return;
        const double out = end == End::cap ? capReach : end == End::bend ? bendReach : h + 1;
        // Across a round cap's own columns the band drifts by its slope.
        const double reachAcross = end == End::round ? spread + std::abs(slope) * (capColumns + 1) : spread;
        const int first = after ? (forward ? ownLast + 1 : int(std::ceil(at - out - 0.5)))
                                : (forward ? int(std::ceil(at - out - 0.5)) : ownLast + 1);
        const int last = after ? (forward ? int(std::floor(at + out - 0.5)) : ownFirst - 1)
                               : (forward ? ownFirst - 1 : int(std::floor(at + out - 0.5)));
        const double b = alongX ? (at == a0 ? from.y() : to.y()) : (at == a0 ? from.x() : to.x());
        const int low = std::max(0, int(std::ceil(b - reachAcross - 0.5)));
        const int high = std::min(acrossSize - 1, int(std::floor(b + reachAcross - 0.5)));
        for (int a = std::max(0, first), stop = std::min(alongSize - 1, last); a <= stop; ++a)
            for (int c = low; c <= high; ++c) {
                if (alongX)
                    cover.put(a, c, pixel(a, c));
                else
                    cover.put(c, a, pixel(c, a));
            }
    };
    beyond(fromEnd, a0, false);
    beyond(toEnd, a1, true);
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

// A stroke mapped into a picture's pixels once a frame, drawn then into as
// many windows of rows as the picture is worked in.
struct Mapped {
    std::vector<QPointF> points;
    double width = 0;
    bool closed = false;
    bool roundCaps = false;
    double top = 0;  // the rows it can reach
    double bottom = 0;
    Ink ink;
};

std::vector<Mapped> mapped(const QList<Stroke>& strokes, const QTransform& toImage) {
    const double scale = (std::abs(toImage.m11()) + std::abs(toImage.m22())) / 2;
    std::vector<Mapped> out;
    out.reserve(std::size_t(strokes.size()));
    for (const Stroke& stroke : strokes) {
        if (stroke.points.size() < 2 || !(stroke.width > 0) || !(stroke.opacity > 0)) continue;
        Mapped m{{}, stroke.width * scale, false, stroke.roundCaps, 0, 0, Ink(stroke.colour, stroke.opacity)};
        m.points.reserve(stroke.points.size());
        double top = std::numeric_limits<double>::infinity();
        double bottom = -top;
        for (const QPointF& p : stroke.points) {
            const QPointF q = toImage.map(p);
            m.points.push_back(q);
            top = std::min(top, q.y());
            bottom = std::max(bottom, q.y());
        }
        m.closed = m.points.front() == m.points.back();
        m.top = top - m.width - 2;
        m.bottom = bottom + m.width + 2;
        out.push_back(std::move(m));
    }
    return out;
}

constexpr double kBend = 0.05;

// Draws `stroke` into `cover`, a window whose row 0 is the picture's row `top`.
void rasterize(Cover& cover, const Mapped& stroke, int top) {
    if (stroke.bottom < top || stroke.top > top + cover.height()) return;
    const std::vector<QPointF>& points = stroke.points;
    const double width = stroke.width;
    const double pad = width + 2;
    const double low = top - pad;
    const double high = top + cover.height() + pad;
    const double right = cover.width() + pad;
    // The axis a segment is walked along, and which way: 0 for none.
    const auto walk = [&points](std::size_t i) {
        const double dx = points[i + 1].x() - points[i].x();
        const double dy = points[i + 1].y() - points[i].y();
        if (dx == 0 && dy == 0) return 0;
        return std::abs(dx) >= std::abs(dy) ? (dx > 0 ? 1 : -1) : (dy > 0 ? 2 : -2);
    };
    const std::size_t segments = points.size() - 1;
    const QPointF shift(0, top);
    for (std::size_t i = 0; i < segments; ++i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1];
        if (std::max(a.x(), b.x()) < -pad || std::min(a.x(), b.x()) > right || std::max(a.y(), b.y()) < low ||
            std::min(a.y(), b.y()) > high)
            continue;
        if (width <= 1) {
            thinSegment(cover, a - shift, b - shift, width);
            continue;
        }
        const int here = walk(i);
        const auto end = [&](bool atEnd, std::size_t other) {
            // A round cap is the disc a turning join has.
            if (!stroke.closed && atEnd) return stroke.roundCaps ? End::round : End::cap;
            if (walk(other) != here) return End::turn;
            // The sine of the angle between the two: past about 3° the
            // bands' difference at the join could show.
            const QPointF d = b - a;
            const QPointF e = points[other + 1] - points[other];
            const double cross = d.x() * e.y() - d.y() * e.x();
            return cross * cross > kBend * kBend * QPointF::dotProduct(d, d) * QPointF::dotProduct(e, e)
                       ? End::bend
                       : End::straight;
        };
        wideSegment(cover, a - shift, b - shift, width / 2, end(i == 0, i == 0 ? segments - 1 : i - 1),
                    end(i + 1 == segments, i + 1 == segments ? 0 : i + 1));
    }
}

// Draws `strokes` in order into `target`, a window whose row 0 is the
// picture's row `top`.
void drawInto(const Pixels& target, const std::vector<Mapped>& strokes, int top) {
    Cover cover(target.width, target.height, target.stride);
    for (const Mapped& stroke : strokes) {
        rasterize(cover, stroke, top);
        cover.layOn(target, stroke.ink);
    }
}

// A pixel's four channels spread over 16-bit lanes, so sums of a few of them
// keep apart.
Q_ALWAYS_INLINE std::uint64_t wide(QRgb p) {
    return std::uint64_t(p & 0xff00ffu) | (std::uint64_t((p >> 8) & 0xff00ffu) << 32);
}

Q_ALWAYS_INLINE QRgb narrow(std::uint64_t w) { return QRgb(w & 0xff00ffu) | (QRgb((w >> 32) & 0xff00ffu) << 8); }

// A picture drawn at half the resolution, with a mark for each run of
// eight pixels of a row that holds anything: most of a glow's picture is
// clear, and its runs are passed over whole.
class HalfPicture {
public:
    static constexpr int kRun = 8;

    HalfPicture(const Pixels& pixels) : m_pixels(pixels), m_runs((pixels.width + kRun - 1) / kRun), m_used(used()) {
        m_used.assign(std::size_t(m_runs) * std::size_t(std::max(0, pixels.height)), 0);
        for (int y = 0; y < pixels.height; ++y) {
            const QRgb* row = pixels.row(y);
            std::uint8_t* marks = &m_used[std::size_t(y) * std::size_t(m_runs)];
            for (int x = 0; x < pixels.width; ++x)
                if (row[x] != 0) marks[x / kRun] = 1;
        }
    }

    const Pixels& pixels() const { return m_pixels; }
    int runs() const { return m_runs; }
    const std::uint8_t* marks(int y) const { return &m_used[std::size_t(y) * std::size_t(m_runs)]; }

private:
    static std::vector<std::uint8_t>& used() { return scratch().used; }

    Pixels m_pixels;
    int m_runs;
    std::vector<std::uint8_t>& m_used;
};

// Lays the picture `picture` on the opaque black `band`, enlarged twice
// smoothly (bilinear, sampled at pixel centres and clamped at the edges, as
// a smoothly scaled image is drawn): pixel (i, j) of it covers the band's
// pixels from `origin` + (2i, 2j) to `origin` + (2i + 2, 2j + 2), `origin`
// in the band's coordinates. Each band pixel takes 9/16 of the nearest
// picture pixel, 3/16 of the two beside it and 1/16 of the one across; over
// black, what the picture holds is what shows.
void layOnEnlarged(const Pixels& band, const HalfPicture& picture, QPoint origin) {
    const Pixels& half = picture.pixels();
    if (half.width <= 0 || half.height <= 0) return;
    const int firstColumn = std::max(0, origin.x());
    const int lastColumn = std::min(band.width - 1, origin.x() + 2 * half.width - 1);
    if (firstColumn > lastColumn) return;
    const int firstK = (firstColumn - origin.x()) / 2;
    const int lastK = (lastColumn - origin.x()) / 2;
    constexpr int kRun = HalfPicture::kRun;
    constexpr std::uint64_t kRound = 0x0008000800080008ull;
    constexpr std::uint64_t kLanes = 0x00ff00ff00ff00ffull;
    for (int y = std::max(0, origin.y()), stop = std::min(band.height - 1, origin.y() + 2 * half.height - 1); y <= stop;
         ++y) {
        const int gy = y - origin.y();
        const int near = gy / 2;
        const int far = std::clamp(gy % 2 ? near + 1 : near - 1, 0, half.height - 1);
        const QRgb* n = half.row(near);
        const QRgb* f = half.row(far);
        const std::uint8_t* nearMarks = picture.marks(near);
        const std::uint8_t* farMarks = picture.marks(far);
        const auto marked = [&](int run) {
            return run >= 0 && run < picture.runs() && (nearMarks[run] | farMarks[run]) != 0;
        };
        QRgb* out = band.row(y);
        const auto column = [&](int k) {
            k = std::clamp(k, 0, half.width - 1);
            return 3 * wide(n[k]) + wide(f[k]);
        };
        for (int run = firstK / kRun; run <= lastK / kRun; ++run) {
            // A pixel reaches its neighbours' runs only at a run's ends.
            if (!marked(run - 1) && !marked(run) && !marked(run + 1)) continue;
            const int k0 = std::max(firstK, run * kRun);
            const int k1 = std::min(lastK, run * kRun + kRun - 1);
            std::uint64_t before = column(k0 - 1);
            std::uint64_t here = column(k0);
            for (int k = k0; k <= k1; ++k) {
                const std::uint64_t after = column(k + 1);
                const std::uint64_t three = 3 * here;
                const int x = origin.x() + 2 * k;
                if (x >= firstColumn) out[x] = narrow(((three + before + kRound) >> 4) & kLanes) | 0xff000000u;
                if (x + 1 <= lastColumn) out[x + 1] = narrow(((three + after + kRound) >> 4) & kLanes) | 0xff000000u;
                before = here;
                here = after;
            }
        }
    }
}

}  // namespace

std::optional<Stroke> fromPath(const QPainterPath& path, const QColor& colour, double opacity, double width) {
    Stroke stroke{{}, colour, opacity, width, false};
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
    drawInto(pixelsOf(image, image.height()), mapped(strokes, toImage), 0);
}

namespace {

// Pictures are worked in bands of rows small enough to stay in the
// processor's cache while their strokes are drawn and they are laid on: one
// picture of a whole screen, reached along thin rings, missed the cache at
// nearly every pixel.
constexpr int kRows = 64;

// The rectangle the strokes' points span, each stroke's grown by `widths`
// times its width and `extra`.
QRectF reachOf(const QList<Stroke>& strokes, double widths, double extra) {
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
        const double pad = stroke.width * widths + extra;
        reach |= QRectF(QPointF(left - pad, top - pad), QPointF(right + pad, bottom + pad));
    }
    return reach;
}

bool scalesOnly(const QTransform& device) {
    return device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
}

void clear(const Pixels& pixels, QRgb value) {
    for (int y = 0; y < pixels.height; ++y) std::fill_n(pixels.row(y), pixels.width, value);
}

}  // namespace

void paint(QPainter& painter, const QRectF& clip, const QList<Stroke>& strokes) {
    const QTransform device = painter.deviceTransform();
    if (!scalesOnly(device)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        for (const Stroke& stroke : strokes) {
            QPainterPath path;
            if (!stroke.points.empty()) path.moveTo(stroke.points.front());
            for (std::size_t i = 1; i < stroke.points.size(); ++i) path.lineTo(stroke.points[i]);
            painter.setOpacity(stroke.opacity);
            painter.setPen(
                QPen(stroke.colour, stroke.width, Qt::SolidLine, stroke.roundCaps ? Qt::RoundCap : Qt::SquareCap));
            painter.drawPath(path);
        }
        painter.restore();
        return;
    }
    // The device pixels the strokes can reach, inside the clip.
    const QRect pixels = device.mapRect(reachOf(strokes, 1, 0) & clip).toAlignedRect();
    if (pixels.isEmpty()) return;
    const std::vector<Mapped> lines =
        mapped(strokes, device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
    QImage& band = scratch().band;
    kept(band, QSize(pixels.width(), std::min(kRows, pixels.height())), QImage::Format_ARGB32_Premultiplied);
    painter.save();
    painter.resetTransform();
    painter.setOpacity(1);
    // What is left of the device transform is the device's own pixel ratio
    // (and any offset it paints at).
    const QTransform base = painter.deviceTransform();
    const QTransform back = base.inverted();
    band.setDevicePixelRatio(base.m11());
    for (int top = 0; top < pixels.height(); top += kRows) {
        const Pixels window = pixelsOf(band, std::min(kRows, pixels.height() - top));
        const Pixels used{window.bits, pixels.width(), window.height, window.stride};
        clear(used, 0);
        drawInto(used, lines, top);
        painter.drawImage(back.map(QPointF(pixels.left(), pixels.top() + top)), band,
                          QRectF(0, 0, used.width, used.height));
    }
    painter.restore();
}

bool canPaintOnBlack(const QPainter& painter, const QRectF& area) {
    const QTransform device = painter.deviceTransform();
    if (!scalesOnly(device)) return false;
    const QRectF r = device.mapRect(area);
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    return !r.isEmpty() && whole(r.left()) && whole(r.top()) && whole(r.right()) && whole(r.bottom());
}

void paintOnBlack(QPainter& painter, const QRectF& area, const QList<Stroke>& soft, const QList<Stroke>& sharp) {
    const QTransform device = painter.deviceTransform();
    const QRect pixels = device.mapRect(area).toRect();
    if (pixels.isEmpty()) return;
    // The rows with anything to draw, from the picture's top.
    int first = pixels.height();
    int last = -1;

    // The soft strokes, at half the device's resolution, over the device
    // pixels they reach: `glow` covers them from `glowAt`.
    QImage& halfKept = scratch().half;
    Pixels glow;
    std::optional<HalfPicture> glowPicture;
    QPoint glowAt;
    const QRectF bounds = reachOf(soft, 0.5, 1) & area;
    if (!bounds.isEmpty()) {
        const QRect reach = device.mapRect(bounds).toAlignedRect() & pixels;
        const QSize size((reach.width() + 1) / 2, (reach.height() + 1) / 2);
        kept(halfKept, size, QImage::Format_ARGB32_Premultiplied);
        const Pixels whole = pixelsOf(halfKept, size.height());
        glow = {whole.bits, size.width(), size.height(), whole.stride};
        clear(glow, 0);
        glowAt = reach.topLeft() - pixels.topLeft();
        drawInto(glow,
                 mapped(soft, device * QTransform::fromTranslate(-reach.left(), -reach.top()) *
                                  QTransform::fromScale(0.5, 0.5)),
                 0);
        glowPicture.emplace(glow);
        first = std::max(0, glowAt.y());
        last = std::min(pixels.height() - 1, glowAt.y() + 2 * size.height() - 1);
    }
    const std::vector<Mapped> lines = mapped(sharp, device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
    for (const Mapped& line : lines) {
        first = std::min(first, std::max(0, int(std::floor(line.top))));
        last = std::max(last, std::min(pixels.height() - 1, int(std::ceil(line.bottom))));
    }

    painter.save();
    painter.resetTransform();
    painter.setOpacity(1);
    const QTransform base = painter.deviceTransform();
    const QTransform back = base.inverted();
    // Rows with nothing on them are only black.
    const auto fill = [&](int from, int to) {
        if (to > from)
            painter.fillRect(back.mapRect(QRectF(pixels.left(), pixels.top() + from, pixels.width(), to - from)),
                             Qt::black);
    };
    if (last < first) {
        fill(0, pixels.height());
        painter.restore();
        return;
    }
    fill(0, first);
    fill(last + 1, pixels.height());
    // The rest band by band: black, the glow enlarged, the sharp strokes,
    // laid on as one opaque picture.
    QImage& band = scratch().blackBand;
    kept(band, QSize(pixels.width(), kRows), QImage::Format_RGB32);
    band.setDevicePixelRatio(base.m11());
    for (int top = first; top <= last; top += kRows) {
        const Pixels window = pixelsOf(band, std::min(kRows, last + 1 - top));
        const Pixels used{window.bits, pixels.width(), window.height, window.stride};
        clear(used, 0xff000000u);
        if (glowPicture) layOnEnlarged(used, *glowPicture, glowAt - QPoint(0, top));
        drawInto(used, lines, top);
        painter.drawImage(back.map(QPointF(pixels.left(), pixels.top() + top)), band,
                          QRectF(0, 0, used.width, used.height));
    }
    painter.restore();
}

void release() { scratch() = Scratch(); }

qsizetype keptBytes() {
    const Scratch& kept = scratch();
    return qsizetype(kept.touched.capacity() * sizeof(std::uint32_t) + kept.cells.capacity() + kept.used.capacity()) +
           kept.band.sizeInBytes() + kept.half.sizeInBytes() + kept.blackBand.sizeInBytes();
}

}  // namespace PolylineStroke
