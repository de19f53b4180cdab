#include "ui/paint/PathFill.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace PathFill {

namespace {

// What a thread keeps from one fill to the next (a screen's worth of fresh
// memory every frame costs more in page faults than the fill itself).
struct Scratch {
    std::vector<float> cells;
    QImage picture;
};

Scratch& scratch() {
    static thread_local Scratch kept;
    return kept;
}

// A fill wider or taller than this many device pixels is left to Qt.
constexpr int kMostPixels = 4096;

struct Edge {
    QPointF from;
    QPointF to;
};

// A cubic curve cut into lines as Qt's raster engine cuts it, in the path's
// own coordinates: halved until its inner points lie within `threshold` of
// its chord (measured as Qt measures it), at most nine times; each piece's
// end is appended to `out`.
void flatten(QPointF p1, QPointF p2, QPointF p3, QPointF p4, double threshold, std::vector<QPointF>& out) {
    struct Cubic {
        QPointF p1, p2, p3, p4;
    };
    Cubic stack[10];
    int levels[10];
    stack[0] = {p1, p2, p3, p4};
    levels[0] = 9;
    int top = 0;
    while (top >= 0) {
        Cubic& b = stack[top];
        const double dy = b.p4.y() - b.p1.y();
        const double dx = b.p4.x() - b.p1.x();
        double length = std::abs(dx) + std::abs(dy);
        double distance;
        if (length > 1) {
            distance = std::abs(dx * (b.p1.y() - b.p2.y()) - dy * (b.p1.x() - b.p2.x())) +
                       std::abs(dx * (b.p1.y() - b.p3.y()) - dy * (b.p1.x() - b.p3.x()));
        } else {
            distance = std::abs(b.p1.x() - b.p2.x()) + std::abs(b.p1.y() - b.p2.y()) + std::abs(b.p1.x() - b.p3.x()) +
                       std::abs(b.p1.y() - b.p3.y());
            length = 1;
        }
        if (distance < threshold * length || levels[top] == 0) {
            out.push_back(b.p4);
            --top;
            continue;
        }
        // The first half goes on top, to be cut first.
        const QPointF c = (b.p2 + b.p3) * 0.5;
        Cubic first, second;
        first.p1 = b.p1;
        first.p2 = (b.p1 + b.p2) * 0.5;
        second.p4 = b.p4;
        second.p3 = (b.p3 + b.p4) * 0.5;
        first.p3 = (first.p2 + c) * 0.5;
        second.p2 = (second.p3 + c) * 0.5;
        first.p4 = second.p1 = (first.p3 + second.p2) * 0.5;
        b = second;
        stack[top + 1] = first;
        levels[top + 1] = --levels[top];
        ++top;
    }
}

// The path's outlines on the device, cut into lines as Qt's raster engine
// cuts them (curves within a quarter of a device pixel, worked in the path's
// coordinates), each outline closed back to its start as a fill closes it.
std::vector<Edge> edgesOf(const QPainterPath& path, const QTransform& device) {
    const double scale = std::sqrt(std::abs(device.determinant()));
    const double threshold = scale > 0 ? 0.25 / scale : 0.25;
    std::vector<Edge> edges;
    std::vector<QPointF> outline;
    const auto close = [&] {
        for (std::size_t i = 1; i < outline.size(); ++i)
            edges.push_back({device.map(outline[i - 1]), device.map(outline[i])});
        if (outline.size() > 1 && outline.back() != outline.front())
            edges.push_back({device.map(outline.back()), device.map(outline.front())});
        outline.clear();
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            close();
            outline.emplace_back(e.x, e.y);
            break;
        case QPainterPath::LineToElement: outline.emplace_back(e.x, e.y); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < path.elementCount() && !outline.empty()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                flatten(outline.back(), QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y), threshold,
                        outline);
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    close();
    return edges;
}

// The signed cover of each cell of a window of `width` × `height` pixels,
// kept by the thread between calls (all zero between them): a fill's picture
// every frame would cost more in fresh memory than the work.
class Cells {
public:
    Cells(int width, int height)
        : m_stride(width + 2),
          m_height(height),
          m_cells(scratch().cells),
          m_first(std::size_t(height), width + 2),
          m_last(std::size_t(height), -1) {
        const std::size_t needed = std::size_t(m_stride) * std::size_t(height);
        if (m_cells.size() < needed) m_cells.resize(needed, 0.f);
    }
    Cells(const Cells&) = delete;
    Cells& operator=(const Cells&) = delete;

    float* row(int y) { return &m_cells[std::size_t(y) * std::size_t(m_stride)]; }
    int stride() const { return m_stride; }
    // The cells of row `y` that lines reached: none when first > last.
    int first(int y) const { return m_first[std::size_t(y)]; }
    int last(int y) const { return m_last[std::size_t(y)]; }

    // Adds the line from `a` to `b` (pixels from the window's top-left):
    // its cover to every cell right of it, and to the cells it crosses the
    // share of each that lies right of it, row by row.
    void line(QPointF a, QPointF b) {
        if (a.y() == b.y()) return;
        const float dir = a.y() < b.y() ? 1.f : -1.f;
        if (a.y() > b.y()) std::swap(a, b);
        const double dxdy = (b.x() - a.x()) / (b.y() - a.y());
        const int first = std::max(0, int(std::floor(a.y())));
        const int last = std::min(m_height - 1, int(std::ceil(b.y())) - 1);
        for (int y = first; y <= last; ++y) {
            const double top = std::max(a.y(), double(y));
            const double bottom = std::min(b.y(), double(y + 1));
            if (!(bottom > top)) continue;
            const double x = a.x() + (top - a.y()) * dxdy;
            const double xNext = a.x() + (bottom - a.y()) * dxdy;
            span(y, x, xNext, float(bottom - top) * dir);
        }
    }

private:
    // The part of a line within row `y`, from x0 to x1 across it, `d` its
    // signed height there.
    void span(int y, double x0, double x1, float d) {
        if (x0 > x1) std::swap(x0, x1);
        const int limit = m_stride - 2;
        x0 = std::clamp(x0, 0.0, double(limit));
        x1 = std::clamp(x1, 0.0, double(limit));
        const double x0Floor = std::floor(x0);
        const int i0 = int(x0Floor);
        const double x1Ceil = std::ceil(x1);
        const int i1 = int(x1Ceil);
        float* cells = row(y);
        int& first = m_first[std::size_t(y)];
        int& last = m_last[std::size_t(y)];
        first = std::min(first, i0);
        last = std::max(last, std::max(i1, i0 + 1));
        if (i1 <= i0 + 1) {
            // Within one pixel: it splits by where it crosses on average.
            const float middle = float(0.5 * (x0 + x1) - x0Floor);
            cells[i0] += d - d * middle;
            cells[i0 + 1] += d * middle;
            return;
        }
        const float s = float(1 / (x1 - x0));
        const float f0 = float(x0 - x0Floor);
        const float a0 = 0.5f * s * (1 - f0) * (1 - f0);
        const float f1 = float(x1 - x1Ceil + 1);
        const float am = 0.5f * s * f1 * f1;
        cells[i0] += d * a0;
        if (i1 == i0 + 2) {
            cells[i0 + 1] += d * (1 - a0 - am);
        } else {
            const float a1 = s * (1.5f - f0);
            cells[i0 + 1] += d * (a1 - a0);
            for (int i = i0 + 2; i < i1 - 1; ++i) cells[i] += d * s;
            const float a2 = a1 + float(i1 - i0 - 3) * s;
            cells[i1 - 1] += d * (1 - a2 - am);
        }
        cells[i1] += d * am;
    }

    int m_stride;
    int m_height;
    std::vector<float>& m_cells;
    std::vector<int> m_first;
    std::vector<int> m_last;
};

// Qt's rounding of a premultiplied colour times a / 255.
inline QRgb byteMul(QRgb x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    std::uint32_t u = ((x >> 8) & 0xff00ffu) * a;
    u = (u + ((u >> 8) & 0xff00ffu) + 0x800080u);
    u &= 0xff00ff00u;
    return t | u;
}

QImage& picture(QSize size) {
    QImage& kept = scratch().picture;
    if (kept.width() < size.width() || kept.height() < size.height())
        kept = QImage(size.expandedTo(kept.size()), QImage::Format_ARGB32_Premultiplied);
    return kept;
}

}  // namespace

void fill(QPainter& painter, const QPainterPath& path, const QColor& colour) {
    const QTransform device = painter.deviceTransform();
    const QPaintDevice* target = painter.device();
    if (device.type() > QTransform::TxScale || !target) {
        painter.fillPath(path, colour);
        return;
    }
    const double dpr = target->devicePixelRatioF();
    const QRect onDevice(0, 0, int(std::ceil(target->width() * dpr)), int(std::ceil(target->height() * dpr)));
    const QRect reach = device.mapRect(path.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    const QRect pixels(reach.left(), std::max(reach.top(), onDevice.top()), reach.width(),
                       std::min(reach.bottom(), onDevice.bottom()) - std::max(reach.top(), onDevice.top()) + 1);
    if (pixels.width() <= 0 || pixels.height() <= 0 || !pixels.intersects(onDevice)) return;
    if (pixels.width() > kMostPixels || pixels.height() > kMostPixels) {
        painter.fillPath(path, colour);
        return;
    }

    Cells cells(pixels.width(), pixels.height());
    const QPointF origin(pixels.topLeft());
    for (const Edge& edge : edgesOf(path, device)) cells.line(edge.from - origin, edge.to - origin);

    // The painter's opacity goes into the colour first, then each pixel's
    // share, as Qt's own fill of a plain colour does it.
    QColor ink = colour;
    ink.setAlpha(int(ink.alpha() * int(std::lround(painter.opacity() * 256)) >> 8));
    const QRgb premultiplied = qPremultiply(ink.rgba());
    // A pixel's sum is the mean winding over its area: exact where one
    // outline's edge crosses it, as near as a mean can tell where two do.
    const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
    const auto share = [evenOdd](float sum) {
        const float w = std::abs(sum);
        if (!evenOdd) return std::min(1.f, w);
        const float folded = w - 2 * std::floor(w / 2);
        return folded > 1 ? 2 - folded : folded;
    };
    QImage& image = picture(pixels.size());
    const int width = pixels.width();
    for (int y = 0; y < pixels.height(); ++y) {
        float* row = cells.row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Left of the first cell a line reached and right of the last, the
        // sum is nothing: every outline is closed.
        const int first = std::clamp(cells.first(y), 0, width), last = std::min(cells.last(y), width - 1);
        std::fill(out, out + first, 0u);
        float sum = 0;
        for (int x = first; x <= last; ++x) {
            sum += row[x];
            out[x] = byteMul(premultiplied, std::uint32_t(share(sum) * 255 + 0.5f));
        }
        std::fill(out + std::max(first, last + 1), out + width, 0u);
        if (cells.first(y) <= cells.last(y))
            std::fill(row + cells.first(y), row + std::min(cells.stride(), cells.last(y) + 1), 0.f);
    }

    painter.save();
    painter.resetTransform();
    // What is left is the device's own pixel ratio: undone, the picture's
    // pixels are the device's, and it is copied, not resampled.
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setOpacity(1);
    painter.drawImage(QPointF(pixels.topLeft()), image, QRectF(QPointF(0, 0), QSizeF(pixels.size())));
    painter.restore();
}

void release() { scratch() = Scratch(); }

qsizetype keptBytes() {
    const Scratch& kept = scratch();
    return qsizetype(kept.cells.capacity() * sizeof(float)) + kept.picture.sizeInBytes();
}

}  // namespace PathFill
