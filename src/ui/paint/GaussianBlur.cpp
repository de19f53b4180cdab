#include "ui/paint/GaussianBlur.h"

#include "ui/paint/RowBands.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace GaussianBlur {

namespace {

// Beyond this many pixels of standard deviation the picture is worked smaller.
constexpr double kFinestSigma = 2;

// Adds `weight` × `from` into `into`, `count` floats: the inner loop of both
// passes, over contiguous memory so the compiler can vectorise it.
void addWeighted(float* into, const float* from, int count, float weight) {
    for (int i = 0; i < count; ++i) into[i] += weight * from[i];
}

}  // namespace

std::vector<float> kernel(double sigma) {
    if (!(sigma > 0)) return {1.0f};
    const int taps = int(std::ceil(3 * sigma));
    std::vector<float> weights(size_t(taps) + 1);
    double total = 0;
    for (int k = 0; k <= taps; ++k) {
        const double weight = std::exp(-0.5 * k * k / (sigma * sigma));
        weights[size_t(k)] = float(weight);
        total += k == 0 ? weight : 2 * weight;
    }
    for (float& weight : weights) weight = float(weight / total);
    return weights;
}

void blur(QImage& image, double sigma, Edges edges) {
    if (!(sigma > 0) || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> weights = kernel(sigma);
    const int taps = int(weights.size()) - 1;
    const int w = image.width(), h = image.height();
    // A picture in shades of white (every pixel's colour equal to its
    // opacity, as a white stroke's is) has its four channels blurred alike:
    // one of them is worked and copied to the others, the same sums on a
    // quarter of the numbers.
    bool white = true;
    for (int y = 0; y < h && white; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            if (qRed(p) != qAlpha(p) || qGreen(p) != qAlpha(p) || qBlue(p) != qAlpha(p)) {
                white = false;
                break;
            }
        }
    }
    const int channels = white ? 1 : 4, rowFloats = channels * w;
    // The picture as premultiplied floats, `channels` to a pixel, row after row.
    const size_t floats = size_t(rowFloats) * size_t(h);
    std::vector<float> pixels(floats), across(floats);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        float* out = &pixels[size_t(y) * size_t(rowFloats)];
        for (int x = 0; x < w; ++x) {
            out[channels * x] = float(qAlpha(line[x]));
            if (white) continue;
            out[4 * x + 1] = float(qRed(line[x]));
            out[4 * x + 2] = float(qGreen(line[x]));
            out[4 * x + 3] = float(qBlue(line[x]));
        }
    }
    const bool clamped = edges == Edges::clamped;
    // Along the rows: each tap shifts the row by k pixels; what falls outside
    // is transparent, or the row's first or last pixel when clamped.
    for (int y = 0; y < h; ++y) {
        const float* in = &pixels[size_t(y) * size_t(rowFloats)];
        float* out = &across[size_t(y) * size_t(rowFloats)];
        for (int k = -taps; k <= taps; ++k) {
            const float weight = weights[size_t(std::abs(k))];
            const int from = std::clamp(-k, 0, w), to = std::clamp(w - k, 0, w);  // output pixels reached
            if (from < to)
                addWeighted(out + channels * from, in + channels * (from + k), channels * (to - from), weight);
            if (!clamped) continue;
            for (int x = 0; x < from; ++x) addWeighted(out + channels * x, in, channels, weight);
            for (int x = std::max(from, to); x < w; ++x)
                addWeighted(out + channels * x, in + channels * (w - 1), channels, weight);
        }
    }
    // Down the columns, a whole row at a time.
    std::fill(pixels.begin(), pixels.end(), 0.0f);
    for (int y = 0; y < h; ++y) {
        float* out = &pixels[size_t(y) * size_t(rowFloats)];
        const int first = clamped ? -taps : std::max(-taps, -y), last = clamped ? taps : std::min(taps, h - 1 - y);
        for (int k = first; k <= last; ++k)
            addWeighted(out, &across[size_t(std::clamp(y + k, 0, h - 1)) * size_t(rowFloats)], rowFloats,
                        weights[size_t(std::abs(k))]);
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* in = &pixels[size_t(y) * size_t(rowFloats)];
        for (int x = 0; x < w; ++x) {
            const auto channel = [&](int c) { return std::clamp(int(in[channels * x + c] + 0.5f), 0, 255); };
            const int alpha = channel(0);
            if (white) {
                line[x] = qRgba(alpha, alpha, alpha, alpha);
                continue;
            }
            // Premultiplied colour never exceeds its opacity.
            line[x] =
                qRgba(std::min(channel(1), alpha), std::min(channel(2), alpha), std::min(channel(3), alpha), alpha);
        }
    }
}

Blurred render(const QPainter& painter, const QRectF& area, double radius,
               const std::function<void(QPainter&)>& paint) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double transformScale = std::sqrt(std::abs(painter.worldTransform().determinant()));
    const double deviceScale = std::max(1e-3, transformScale * dpr);
    const double deviceSigma = sigma(radius) * deviceScale;
    // Pixels of the work image per point of `area`.
    const double scale = deviceSigma > kFinestSigma ? deviceScale * kFinestSigma / deviceSigma : deviceScale;
    const QRectF padded = area.adjusted(-reach(radius), -reach(radius), reach(radius), reach(radius));
    const QSize pixels(std::max(1, int(std::ceil(padded.width() * scale))),
                       std::max(1, int(std::ceil(padded.height() * scale))));
    Blurred blurred;
    blurred.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    blurred.image.fill(Qt::transparent);
    {
        QPainter offscreen(&blurred.image);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.scale(scale, scale);
        offscreen.translate(-padded.topLeft());
        paint(offscreen);
    }
    blur(blurred.image, sigma(radius) * scale);
    blurred.offset = padded.topLeft() - area.topLeft();
    blurred.size = QSizeF(pixels.width() / scale, pixels.height() / scale);
    return blurred;
}

void place(QPainter& painter, const Blurred& blurred, const QPointF& topLeft) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    RowBands::drawImage(painter, QRectF(topLeft + blurred.offset, blurred.size), blurred.image);
    painter.restore();
}

void draw(QPainter& painter, const QRectF& area, double radius, const std::function<void(QPainter&)>& paint) {
    if (!(radius > 0)) {
        paint(painter);
        return;
    }
    place(painter, render(painter, area, radius, paint), area.topLeft());
}

}  // namespace GaussianBlur
