#include "lockscreen/backdrop/GlowPainter.h"

#include "ui/paint/GaussianBlur.h"

#include <QPaintDevice>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// How many device pixels a point of the painter's coordinates covers.
double deviceScale(const QPainter& painter) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return std::max(1e-3, dpr * std::sqrt(std::abs(painter.worldTransform().determinant())));
}

int mixChannel(int from, int to, double f) { return int(std::lround(from + (to - from) * f)); }

// The opacity of `above` drawn over `below`, rounded as Qt's raster engine
// rounds it, so strokes drawn apart combine to the very value they would
// have on one picture.
std::uint8_t over(unsigned above, unsigned below) {
    const unsigned t = below * (255 - above);
    return std::uint8_t(above + ((t + (t >> 8) + 0x80) >> 8));
}

}  // namespace

bool GlowPainter::keeps(const GlowLayout& layout, QSize pixels) const {
    return m_masks && m_masks->pixels == pixels && m_masks->layout == layout;
}

void GlowPainter::build(const GlowLayout& layout, QSize pixels) {
    Masks masks{layout, pixels, {}, {}, {}, 0};
    const int w = pixels.width(), h = pixels.height();
    const QSizeF points = layout.size();
    const double sx = points.width() > 0 ? w / points.width() : 1;
    const double sy = points.height() > 0 ? h / points.height() : 1;
    // Each edge's stroke on its own: a blur then works only over the band
    // along that edge, not the whole screen. Where two strokes meet at a
    // corner they add up as layers do, which differs from blurring their
    // union only by their round caps' overlap.
    QList<QPainterPath> strokes;
    for (const auto& stroke : layout.strokes()) {
        QPainterPath path(stroke.start);
        for (const auto& step : stroke.steps) {
            if (step.control)
                path.quadTo(*step.control, step.to);
            else
                path.lineTo(step.to);
        }
        strokes.append(path);
    }

    // The pixels any layer of a stroke can reach (the haze's blur the
    // farthest): only these are drawn and looked at, the middle of the
    // screen never.
    double pad = 0;
    for (const Layer& spec : kLayers) pad = std::max(pad, spec.width / 2 + GaussianBlur::reach(spec.blur));
    QList<QRect> reached;
    for (const QPainterPath& path : strokes) {
        const QRectF area = path.boundingRect().adjusted(-pad, -pad, pad, pad);
        const QRect inPixels(QPoint(int(std::floor(area.left() * sx)) - 2, int(std::floor(area.top() * sy)) - 2),
                             QPoint(int(std::ceil(area.right() * sx)) + 2, int(std::ceil(area.bottom() * sy)) + 2));
        reached.append(inPixels.intersected(QRect(0, 0, w, h)));
    }
    // Each row's spans of reached pixels, merged, and where each span's
    // pixels start in `through`, which holds only the reached pixels: a
    // full-screen buffer would be mostly untouched memory, paid for in page
    // faults at every rebuild.
    struct Span {
        int from, to;
        size_t base;
    };
    std::vector<std::vector<Span>> spans(static_cast<size_t>(h));
    size_t total = 0;
    for (int y = 0; y < h; ++y) {
        auto& row = spans[size_t(y)];
        for (const QRect& r : reached)
            if (y >= r.top() && y <= r.bottom()) row.push_back({r.left(), r.right() + 1, 0});
        std::sort(row.begin(), row.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
        std::vector<Span> merged;
        for (const auto& span : row) {
            if (!merged.empty() && span.from <= merged.back().to)
                merged.back().to = std::max(merged.back().to, span.to);
            else
                merged.push_back(span);
        }
        for (Span& span : merged) {
            span.base = total;
            total += size_t(span.to - span.from);
        }
        row = std::move(merged);
    }

    // What each reached pixel lets through of what lies under the three
    // layers. Each stroke's layer is drawn only over its own reached
    // rectangle, in a scratch buffer kept between rebuilds; the painter is
    // moved by whole pixels, so the strokes land on the same pixels as they
    // would on the whole screen.
    std::vector<float> through(total, 1.0f);
    size_t scratchSize = 0;
    for (const QRect& r : reached) scratchSize = std::max(scratchSize, size_t(r.width()) * size_t(r.height()));
    if (m_scratch.size() < scratchSize) m_scratch.resize(scratchSize);
    std::vector<std::uint8_t> drawn(total);
    for (const Layer& spec : kLayers) {
        std::fill(drawn.begin(), drawn.end(), std::uint8_t(0));
        const QPen pen(Qt::white, spec.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        for (qsizetype i = 0; i < strokes.size(); ++i) {
            const QRect& r = reached[i];
            if (r.isEmpty()) continue;
            std::fill_n(m_scratch.begin(), size_t(r.width()) * size_t(r.height()), 0u);
            QImage layer(reinterpret_cast<uchar*>(m_scratch.data()), r.width(), r.height(), qsizetype(r.width()) * 4,
                         QImage::Format_ARGB32_Premultiplied);
            {
                QPainter painter(&layer);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(-r.x(), -r.y());
                painter.scale(sx, sy);
                const QPainterPath& path = strokes[i];
                const double half = spec.width / 2;
                const QRectF area = path.boundingRect().adjusted(-half, -half, half, half);
                GaussianBlur::draw(painter, area, spec.blur, [&](QPainter& p) {
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawPath(path);
                });
            }
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y - r.y()));
                for (const Span& span : spans[size_t(y)]) {
                    const int from = std::max(span.from, r.left()), to = std::min(span.to, r.right() + 1);
                    std::uint8_t* out = &drawn[span.base + size_t(from - span.from)];
                    for (int x = from; x < to; ++x, ++out) *out = over(qAlpha(line[x - r.x()]), *out);
                }
            }
        }
        for (size_t k = 0; k < total; ++k) through[k] *= 1.0f - float(drawn[k]) / 255.0f;
    }

    // The gradient's angle at each pixel reached, measured in points so a
    // stretched picture keeps the screen's angles.
    masks.offsets.reserve(total);
    masks.angles.reserve(total);
    masks.coverage.reserve(total);
    const double cx = layout.centre().x() * points.width(), cy = layout.centre().y() * points.height();
    for (int y = 0; y < h; ++y) {
        for (const Span& span : spans[size_t(y)]) {
            for (int x = span.from; x < span.to; ++x) {
                const int coverage = int((1.0f - through[span.base + size_t(x - span.from)]) * 255.0f + 0.5f);
                if (coverage <= 0) continue;
                const double degrees = std::atan2((y + 0.5) / sy - cy, (x + 0.5) / sx - cx) * 180 / std::numbers::pi;
                const int step = int(std::lround((degrees < 0 ? degrees + 360 : degrees) / 360 * kSteps)) % kSteps;
                masks.offsets.push_back(std::uint32_t(y * w + x));
                masks.angles.push_back(std::uint16_t(step));
                masks.coverage.push_back(std::uint8_t(std::min(coverage, 255)));
                masks.margin = std::max(masks.margin, std::min({x, y, w - 1 - x, h - 1 - y}) + 1);
            }
        }
    }
    m_masks = std::move(masks);
    // A picture of the same size is cleared rather than made again.
    if (m_image.size() != pixels || m_image.format() != QImage::Format_ARGB32_Premultiplied)
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
}

void GlowPainter::fillTable(const QList<QColor>& colours) {
    if (!m_table.empty() && colours == m_tableColours) return;
    m_tableColours = colours;
    m_table.assign(kSteps, qRgba(0, 0, 0, 0));
    if (colours.isEmpty()) return;
    QList<QColor> stops = colours;
    stops.append(colours.front());
    const int spans = int(colours.size());
    for (int k = 0; k < kSteps; ++k) {
        const double at = double(k) / kSteps * spans;
        const int i = std::min(int(at), spans - 1);
        const double f = at - i;
        const QColor a = stops[i].toRgb(), b = stops[i + 1].toRgb();
        m_table[size_t(k)] = qRgba(mixChannel(a.red(), b.red(), f), mixChannel(a.green(), b.green(), f),
                                   mixChannel(a.blue(), b.blue(), f), mixChannel(a.alpha(), b.alpha(), f));
    }
}

const QImage& GlowPainter::frame(const GlowLayout& layout, QSize pixels, const QList<QColor>& colours, double angle) {
    if (!keeps(layout, pixels)) build(layout, pixels);
    fillTable(colours);
    const double turned = std::fmod(angle, 360.0);
    const int start = int(std::lround((turned < 0 ? turned + 360 : turned) / 360 * kSteps)) % kSteps;
    auto* pixelsOut = reinterpret_cast<QRgb*>(m_image.bits());
    const Masks& masks = *m_masks;
    const size_t count = masks.offsets.size();
    for (size_t i = 0; i < count; ++i) {
        const QRgb c = m_table[size_t((int(masks.angles[i]) - start) & (kSteps - 1))];
        const unsigned a = (unsigned(qAlpha(c)) * masks.coverage[i] + 127) / 255;
        const auto scaled = [a](unsigned channel) { return int((channel * a + 127) / 255); };
        pixelsOut[masks.offsets[i]] = qRgba(scaled(qRed(c)), scaled(qGreen(c)), scaled(qBlue(c)), int(a));
    }
    return m_image;
}

void GlowPainter::paint(QPainter& painter, const QRectF& frame, const GlowLayout& layout, const QList<QColor>& colours,
                        double angle) {
    if (frame.isEmpty()) return;
    const double scale = deviceScale(painter);
    const QSize pixels(std::max(1, int(std::ceil(frame.width() * scale))),
                       std::max(1, int(std::ceil(frame.height() * scale))));
    const QImage& image = this->frame(layout, pixels, colours, angle);
    const double px = frame.width() / pixels.width(), py = frame.height() / pixels.height();
    const auto place = [&](const QRect& source) {
        if (source.isEmpty()) return;
        const QRectF target(frame.left() + source.x() * px, frame.top() + source.y() * py, source.width() * px,
                            source.height() * py);
        painter.drawImage(target, image, QRectF(source));
    };
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int w = pixels.width(), h = pixels.height(), m = m_masks->margin;
    // Only the band along the edges holds anything: the middle is left alone.
    if (2 * m >= w || 2 * m >= h) {
        place(QRect(0, 0, w, h));
    } else {
        place(QRect(0, 0, w, m));
        place(QRect(0, h - m, w, m));
        place(QRect(0, m, m, h - 2 * m));
        place(QRect(w - m, m, m, h - 2 * m));
    }
    painter.restore();
}
