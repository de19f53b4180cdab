#include "media/views/PaletteBackdrop.h"
#include "support/ImageChecks.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <vector>

namespace {

// One offscreen frame of the glow over a transparent 400 × 200 view at 2×.
QImage frame(const ArtworkPalette& palette, double t) {
    QImage image(800, 400, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaletteBackdrop(palette).paint(painter, QRectF(0, 0, 400, 200), t);
    return image;
}

ArtworkPalette paletteOf(const QList<QColor>& colors) {
    ArtworkPalette palette;
    palette.colors = colors;
    return palette;
}

// A frame time whose minute starts the discs where cos and sin are simple.
constexpr double kT = 800'000'000;

// The blur as first written: each line copied out and slid over with four
// running sums, a division per channel and pixel; the glow's pixels are
// defined by it.
void referenceBoxPass(QImage& image, int radius, bool horizontal) {
    if (radius <= 0) return;
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    const int span = 2 * radius + 1;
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
        for (int i = -radius; i < radius; ++i) add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            at(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
            add(i - radius, -1);
        }
    }
}

void referenceBlur(QImage& image, double sigma) {
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const int lowerCount = int(std::round(
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4)));
    for (int pass = 0; pass < passes; ++pass) {
        const int radius = ((pass < lowerCount ? lower : upper) - 1) / 2;
        referenceBoxPass(image, radius, true);
        referenceBoxPass(image, radius, false);
    }
}

}  // namespace

TEST(PaletteBackdrop, DiscsTravelTheirPathsFromTheFrameTime) {
    const QSizeF size(400, 200);
    const struct {
        int i;
        double t;
        QPointF centre;
    } cases[] = {
        {0, 0, {400 * 0.82, 100}},
        {0, M_PI / 0.07, {400 * 0.18, 200 * (0.5 + 0.3 * std::sin(0.75 * M_PI))}},
        {1, 0, {400 * (0.5 + 0.32 * std::cos(2.2)), 200 * (0.5 + 0.3 * std::sin(1.65))}},
        {2, 10, {400 * (0.5 + 0.32 * std::cos(5.1)), 200 * (0.5 + 0.3 * std::sin(0.75 * 5.1))}},
    };
    for (const auto& c : cases) {
        const QRectF disc = PaletteBackdrop::disc(c.i, size, c.t);
        EXPECT_NEAR(disc.width(), 360, 1e-9);
        EXPECT_NEAR(disc.height(), 360, 1e-9);
        EXPECT_NEAR(disc.center().x(), c.centre.x(), 1e-6) << c.i << " " << c.t;
        EXPECT_NEAR(disc.center().y(), c.centre.y(), 1e-6) << c.i << " " << c.t;
    }
    EXPECT_DOUBLE_EQ(PaletteBackdrop(ArtworkPalette{}).frameInterval(), 0.05) << "20 frames a second at most";
}

TEST(PaletteBackdrop, OneColourGlowsFaintlyAndFadesAtTheEdges) {
    const QImage image = frame(paletteOf({QColor(230, 40, 40)}), kT);
    const QPointF centre = PaletteBackdrop::disc(0, {400, 200}, kT).center() * 2;
    const QColor middle = ImageChecks::at(image, int(centre.x()), int(centre.y()));
    EXPECT_TRUE(ImageChecks::near(middle, QColor(230, 40, 40), 6)) << middle.name().toStdString();
    // Drawn at 0.34: never more than about a third opaque.
    EXPECT_NEAR(middle.alphaF(), 0.34, 0.02);
    EXPECT_EQ(ImageChecks::count(image, [](const QColor& c) { return c.alphaF() > 0.36; }), 0);
    // The blur fades the edges: a corner is fainter than the middle.
    EXPECT_LT(ImageChecks::at(image, 0, 0).alphaF(), middle.alphaF() - 0.05);
    // The same moment draws the same frame; a later one moves the disc.
    EXPECT_EQ(frame(paletteOf({QColor(230, 40, 40)}), kT), image);
    EXPECT_NE(frame(paletteOf({QColor(230, 40, 40)}), kT + 10), image);
}

TEST(PaletteBackdrop, ThreeColoursDrawThreeDiscsTheLaterOnTop) {
    const ArtworkPalette palette = paletteOf({QColor(220, 30, 30), QColor(30, 220, 30), QColor(30, 30, 220)});
    const QImage image = frame(palette, 0);
    const QSizeF size(400, 200);
    // At t = 0 the first disc sits right of centre, the others up left and
    // down left; where a disc's centre lies furthest from the others, its
    // colour leads. The blue disc, drawn last, covers the middle.
    const auto leading = [&](QPointF point) {
        const QColor c = ImageChecks::at(image, int(point.x() * 2), int(point.y() * 2));
        if (c.red() > c.green() && c.red() > c.blue()) return 0;
        if (c.green() > c.red() && c.green() > c.blue()) return 1;
        return 2;
    };
    EXPECT_EQ(leading({395, 100}), 0);
    EXPECT_EQ(leading(PaletteBackdrop::disc(2, size, 0).center()), 2);
    EXPECT_EQ(leading({200, 100}), 2);
    EXPECT_TRUE(ImageChecks::fullyTransparent(frame(ArtworkPalette{}, 0))) << "no colours, nothing drawn";
}

// The glow is blurred on every frame, so its blur is worked for speed; what
// it gives must stay what the plain sliding sums gave, byte for byte: noise
// and hard-edged discs, pictures narrower and shorter than the boxes, with
// rows padded past their width, and the glow's own sigmas at 1×, 2× and 3×.
TEST(PaletteBackdrop, TheBlurGivesThePlainSlidingSumsByteForByte) {
    QRandomGenerator random(45);
    const struct {
        QSize size;
        double sigma;
    } cases[] = {{{84, 23}, 27.5 / 8}, {{168, 46}, 55.0 / 8}, {{252, 69}, 82.5 / 8}, {{3, 40}, 6},
                 {{61, 2}, 9},         {{1, 1}, 2},           {{17, 9}, 0.3}};
    for (const auto& c : cases) {
        for (const bool discs : {false, true}) {
            QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            if (discs) {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setBrush(QColor(250, 20, 90));
                painter.drawEllipse(QRectF(-5, 3, c.size.width() * 0.8, c.size.width() * 0.8));
                painter.setBrush(QColor(10, 200, 255, 255));
                painter.drawEllipse(QRectF(c.size.width() * 0.4, -4, c.size.height(), c.size.height()));
            } else {
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const int a = int(random.bounded(256));
                        image.setPixel(x, y,
                                       qRgba(int(random.bounded(a + 1)), int(random.bounded(a + 1)),
                                             int(random.bounded(a + 1)), a));
                    }
            }
            // A picture whose rows are longer than its width, as a sub-image's are.
            QImage padded(c.size.width() + 3, c.size.height(), QImage::Format_ARGB32_Premultiplied);
            padded.fill(qRgba(1, 2, 3, 4));
            QImage inner(padded.bits(), c.size.width(), c.size.height(), padded.bytesPerLine(),
                         QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < c.size.height(); ++y)
                std::copy_n(reinterpret_cast<const QRgb*>(image.constScanLine(y)), c.size.width(),
                            reinterpret_cast<QRgb*>(inner.scanLine(y)));
            QImage expected = image.copy();
            referenceBlur(expected, c.sigma);
            PaletteBackdrop::blur(image, c.sigma);
            EXPECT_EQ(image, expected) << c.size.width() << "×" << c.size.height() << " σ " << c.sigma
                                       << (discs ? " discs" : " noise");
            PaletteBackdrop::blur(inner, c.sigma);
            EXPECT_EQ(inner, expected) << "padded rows " << c.size.width() << "×" << c.size.height();
            for (int y = 0; y < c.size.height(); ++y)
                EXPECT_EQ(reinterpret_cast<const QRgb*>(padded.constScanLine(y))[c.size.width()], qRgba(1, 2, 3, 4))
                    << "wrote past a row's width";
        }
    }
}
