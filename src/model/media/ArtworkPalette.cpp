/*
 * Boils a cover down to a few colours and an ink that stands out from them. The image is shrunk
 * onto a small canvas, its pixels are gathered by hue into bins that keep running sums, and the
 * fullest bins are averaged into the palette. The overall brightness is summed in the same pass
 * and later decides whether the ink is pale or dark.
 */
#include "model/media/ArtworkPalette.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Bin {
    int index = 0;
    int count = 0;
    double hue = 0, saturation = 0, brightness = 0;  // running sums
};

struct Hsv {
    double hue = 0, saturation = 0, brightness = 0;
};

// Hue, saturation and brightness of byte components, in full precision: the
// bounds below are strict, so a pixel sitting on one must not drift across it.
Hsv hsv(int red, int green, int blue) {
    const int high = std::max({red, green, blue});
    const int low = std::min({red, green, blue});
    Hsv out;
    out.brightness = high / 255.0;
    if (high == 0 || high == low) return out;  // grey has no hue
    const double delta = high - low;
    out.saturation = delta / high;
    double hue;
    if (high == red)
        hue = (green - blue) / delta;
    else if (high == green)
        hue = 2 + (blue - red) / delta;
    else
        hue = 4 + (red - green) / delta;
    // Dividing the six sectors down to one turn can leave reds that lean to blue below 0: (255, 0,
    // 51) gives -0.2 / 6 = -0.033, which wraps to 0.967.
    hue /= 6;
    if (hue < 0) hue += 1;
    out.hue = hue;
    return out;
}

}  // namespace

bool ArtworkPalette::counts(double saturation, double brightness) {
    return saturation > 0.18 && brightness > 0.14 && brightness < 0.96;
}

int ArtworkPalette::bin(double hue) { return std::clamp(int(hue * kBins), 0, kBins - 1); }

std::optional<ArtworkPalette> ArtworkPalette::palette(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    // Zeroed first, so whatever the image leaves transparent counts as black.
    QImage canvas(kSampleSide, kSampleSide, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) return std::nullopt;
    canvas.fill(Qt::transparent);
    {
        // The painter lives in its own block so that painting has ended before the canvas is read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, kSampleSide, kSampleSide), image);
    }

    std::array<Bin, kBins> bins;
    for (int i = 0; i < kBins; ++i) bins[i].index = i;
    double luma = 0;
    for (int y = 0; y < kSampleSide; ++y) {
        const uchar* p = canvas.constScanLine(y);
        for (int x = 0; x < kSampleSide; ++x, p += 4) {
            // This format stores red, green, blue, alpha in that byte order on every platform.
            // Alpha can be skipped, as premultiplied components are already darkened by it.
            const int red = p[0], green = p[1], blue = p[2];
            // Summed before the filter, so the average covers the whole canvas, including pixels
            // that join no bin.
            luma += (0.299 * red + 0.587 * green + 0.114 * blue) / 255;
            const Hsv c = hsv(red, green, blue);
            if (!counts(c.saturation, c.brightness)) continue;
            Bin& b = bins[bin(c.hue)];
            ++b.count;
            b.hue += c.hue;
            b.saturation += c.saturation;
            b.brightness += c.brightness;
        }
    }

    // Most pixels first; a stable sort keeps the lower bin first on a tie.
    std::stable_sort(bins.begin(), bins.end(), [](const Bin& a, const Bin& b) { return a.count > b.count; });
    // The fullest bin is now first, so if it is empty no pixel counted. Past this point dividing
    // by its count is sound.
    if (bins[0].count == 0) return std::nullopt;

    ArtworkPalette out;
    out.averageBrightness = luma / (kSampleSide * kSampleSide);
    for (int i = 0; i < 3 && bins[i].count > 0; ++i) {
        const Bin& b = bins[i];
        const double n = b.count;
        // A bin covers a twelfth of the circle and does not cross the wrap at 0, so a plain mean
        // of its hues stays inside it. A mean saturation of 0.6 and brightness of 0.3 come out as
        // 0.75 and 0.45.
        out.colors.append(QColor::fromHsvF(float(b.hue / n), float(std::min(b.saturation / n * 1.25, 1.0)),
                                           float(std::clamp(b.brightness / n, 0.45, 0.92)), 1));
    }
    out.dominantHue = bins[0].hue / bins[0].count;
    // Half a turn away: a dominant hue of 0.7 gives 1.2, wrapped to 0.2.
    const double inkHue = std::fmod(out.dominantHue + 0.5, 1.0);
    const bool dark = out.averageBrightness < 0.5;
    out.contrast = QColor::fromHsvF(float(inkHue), dark ? 0.42f : 0.16f, dark ? 0.97f : 0.14f, 1);
    return out;
}

QString ArtworkPalette::hex(const QColor& colour) {
    const QColor rgb = colour.isValid() ? colour.toRgb() : QColor(Qt::black);
    return QString::asprintf("#%02X%02X%02X", int(std::lround(rgb.redF() * 255)), int(std::lround(rgb.greenF() * 255)),
                             int(std::lround(rgb.blueF() * 255)));
}

QStringList ArtworkPalette::hexes() const {
    QStringList out;
    for (const QColor& colour : colors) out.append(hex(colour));
    return out;
}
