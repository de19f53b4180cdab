#include "media/PaletteBackdrop.h"
#include "support/ImageChecks.h"

#include <gtest/gtest.h>

#include <cmath>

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
