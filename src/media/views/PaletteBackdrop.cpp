#include "media/views/PaletteBackdrop.h"

#include <QImage>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// n / span for the blur's sums (n ≤ 255 × span): a multiply by the rounded-up
// reciprocal and a shift give the exact quotient for any n under 2^16 and any
// span under 2^16, at a fraction of a division's cost.
struct Divider {
    explicit Divider(int span) : m_reciprocal((quint64(1) << 32) / quint64(span) + 1) {}
    int operator()(int n) const { return int((quint64(quint32(n)) * m_reciprocal) >> 32); }
    quint64 m_reciprocal;
};

QRgb averaged(const int* sum, const Divider& divide) {
    return qRgba(divide(sum[1]), divide(sum[2]), divide(sum[3]), divide(sum[0]));
}

void add(int* sum, QRgb p) {
    sum[0] += int(qAlpha(p));
    sum[1] += int(qRed(p));
    sum[2] += int(qGreen(p));
    sum[3] += int(qBlue(p));
}

void subtract(int* sum, QRgb p) {
    sum[0] -= int(qAlpha(p));
    sum[1] -= int(qRed(p));
    sum[2] -= int(qGreen(p));
    sum[3] -= int(qBlue(p));
}

// One box pass along rows (`horizontal`) or columns, the outside counting as
// transparent so the glow fades out at the edges. Each output is the sum of
// the 2 × radius + 1 inputs around it, divided and rounded down. Columns are
// summed all at once, a row at a time, so the pass reads the picture in the
// order it lies in memory.
void boxPass(QImage& image, int radius, bool horizontal) {
    if (radius <= 0) return;
    const int w = image.width(), h = image.height();
    const Divider divide(2 * radius + 1);
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    if (horizontal) {
        std::vector<QRgb> line(static_cast<size_t>(w));
        for (int y = 0; y < h; ++y) {
            QRgb* row = bits + y * stride;
            std::copy(row, row + w, line.begin());
            int sum[4] = {0, 0, 0, 0};
            for (int i = 0; i < std::min(radius, w); ++i) add(sum, line[size_t(i)]);
            for (int i = 0; i < w; ++i) {
                if (i + radius < w) add(sum, line[size_t(i + radius)]);
                row[i] = averaged(sum, divide);
                if (i - radius >= 0) subtract(sum, line[size_t(i - radius)]);
            }
        }
        return;
    }
    std::vector<QRgb> source(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) std::copy(bits + y * stride, bits + y * stride + w, source.begin() + qsizetype(y) * w);
    std::vector<int> sums(size_t(w) * 4, 0);
    const auto addRow = [&](int y) {
        const QRgb* in = source.data() + qsizetype(y) * w;
        for (int x = 0; x < w; ++x) add(&sums[size_t(x) * 4], in[x]);
    };
    for (int y = 0; y < std::min(radius, h); ++y) addRow(y);
    for (int y = 0; y < h; ++y) {
        if (y + radius < h) addRow(y + radius);
        QRgb* row = bits + y * stride;
        for (int x = 0; x < w; ++x) row[x] = averaged(&sums[size_t(x) * 4], divide);
        if (y - radius >= 0) {
            const QRgb* out = source.data() + qsizetype(y - radius) * w;
            for (int x = 0; x < w; ++x) subtract(&sums[size_t(x) * 4], out[x]);
        }
    }
}

}  // namespace

void PaletteBackdrop::blur(QImage& image, double sigma) {
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const int lowerCount = int(std::round(
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4)));
    for (int pass = 0; pass < passes; ++pass) {
        const int radius = ((pass < lowerCount ? lower : upper) - 1) / 2;
        boxPass(image, radius, true);
        boxPass(image, radius, false);
    }
}

QRectF PaletteBackdrop::disc(int i, const QSizeF& size, double t) {
    const double d = 0.9 * std::max(size.width(), size.height());
    const double angle = 2.2 * i + 0.07 * t;
    const QPointF centre(size.width() * (0.5 + 0.32 * std::cos(angle)),
                         size.height() * (0.5 + 0.3 * std::sin(0.75 * angle)));
    return {centre.x() - d / 2, centre.y() - d / 2, d, d};
}

void PaletteBackdrop::paint(QPainter& painter, const QRectF& frame, double t) const {
    if (m_palette.colors.isEmpty() || frame.isEmpty()) return;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double scale = dpr / kReduction;
    const QSize reduced(std::max(1, int(std::ceil(frame.width() * scale))),
                        std::max(1, int(std::ceil(frame.height() * scale))));
    QImage glow(reduced, QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    {
        QPainter discs(&glow);
        discs.setRenderHint(QPainter::Antialiasing);
        discs.setPen(Qt::NoPen);
        discs.scale(double(reduced.width()) / frame.width(), double(reduced.height()) / frame.height());
        for (int i = 0; i < m_palette.colors.size(); ++i) {
            discs.setBrush(m_palette.colors[i]);
            discs.drawEllipse(disc(i, frame.size(), t));
        }
    }
    // A blur "radius" reads as twice the Gaussian's standard deviation.
    blur(glow, kBlurRadius / 2 * scale);

    painter.save();
    painter.setOpacity(painter.opacity() * kOpacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frame, glow);
    painter.restore();
}
