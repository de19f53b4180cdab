/*
 * Paints a soft moving glow from the palette's colours. paint() draws one disc per colour into a
 * small transparent image, blurs that image and stretches it over the frame, so the costly blur
 * runs on few pixels. The discs' places depend only on their index, the frame's size and the time
 * passed in, so nothing is kept between frames.
 */
#include "media/PaletteBackdrop.h"

#include <QImage>
#include <QPaintDevice>

#include <array>
#include <cmath>
#include <vector>

namespace {

// One box pass along rows (`horizontal`) or columns, the outside counting as
// transparent so the glow fades out at the edges.
void boxPass(QImage& image, int radius, bool horizontal) {
    if (radius <= 0) return;
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    const int span = 2 * radius + 1;
    // Each line is copied before it is overwritten, because the window still has to subtract
    // original values behind the current pixel.
    std::vector<QRgb> line(size_t(length), 0);
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> QRgb& { return horizontal ? bits[l * stride + i] : bits[i * stride + l]; };
        for (int i = 0; i < length; ++i) line[size_t(i)] = at(i);
        std::array<int, 4> sum{};
        const auto add = [&](int i, int sign) {
            if (i < 0 || i >= length) return;
            const QRgb p = line[size_t(i)];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        // Fills the window for pixel 0 except its last entry, which the loop below adds. Each step
        // then adds one pixel and drops one, so the cost doesn't grow with the radius. With radius
        // 1, the alphas 0, 90, 0 become 30, 30, 30.
        for (int i = -radius; i < radius; ++i) add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            at(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
            add(i - radius, -1);
        }
    }
}

// Three box passes each way, which together come close to a Gaussian of
// standard deviation `sigma` (pixels).
void blur(QImage& image, double sigma) {
    // Picks two neighbouring odd widths whose mix comes nearest to sigma. For sigma 2 the ideal
    // width is about 4.12, so lower is 3, upper is 5 and lowerCount rounds 1.5 to 2: the radii are
    // 1, 1 and 2. Widths must be odd for a box to centre on its pixel.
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

}  // namespace

// Centres stay between 0.18 and 0.82 of the width and 0.2 and 0.8 of the height. For a 100 by 200
// frame, disc 0 at time 0 is 180 wide around (82, 100), so it reaches past the left edge.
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
        // The inner block ends this painter before blur() works on the pixels directly.
        QPainter discs(&glow);
        discs.setRenderHint(QPainter::Antialiasing);
        discs.setPen(Qt::NoPen);
        // The reduced size was rounded up, so each axis gets its own exact factor and the discs
        // can be placed in the frame's units.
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
