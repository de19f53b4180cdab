/*
 * Checks the Gaussian blur from its weights up to its drawing call. The kernel is tested alone,
 * then the in-place image blur on shapes whose result can be reckoned beforehand: a one-pixel
 * line, a flat colour and white stripes. Last comes the call that runs a painting function through
 * the blur, compared with the same function painted directly. Pictures start transparent, so any
 * alpha found outside a shape was put there by the blur.
 */
#include "support/ImageChecks.h"
#include "ui/paint/GaussianBlur.h"

#include <QImage>

#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

namespace {

QImage clear(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

TEST(GaussianBlur, KernelIsNormalisedAndThreeDeviationsWide) {
    for (double sigma : {0.35, 1.0, 2.5, 9.0}) {
        // The kernel holds one half only: k[0] is the centre and each later weight serves both
        // sides, hence the doubling in the sum. For sigma 2.5 that is ceil(7.5) + 1 = 9 weights.
        const std::vector<float> k = GaussianBlur::kernel(sigma);
        EXPECT_EQ(k.size(), size_t(std::ceil(3 * sigma)) + 1) << sigma;
        double total = k[0];
        for (size_t i = 1; i < k.size(); ++i) {
            total += 2 * k[i];
            EXPECT_LT(k[i], k[i - 1]) << "falls away from the centre";
        }
        EXPECT_NEAR(total, 1, 1e-5) << sigma;
    }
    EXPECT_EQ(GaussianBlur::kernel(0), std::vector<float>{1.0f});
    EXPECT_EQ(GaussianBlur::kernel(-1), std::vector<float>{1.0f});
    // A radius of 18 gives a deviation of 9 and a reach of three deviations, 27.
    EXPECT_EQ(GaussianBlur::sigma(18), 9);
    EXPECT_EQ(GaussianBlur::reach(18), 27);
}

TEST(GaussianBlur, ALineSpreadsByTheDeviationKeepingItsInk) {
    // A vertical line: across it, the blur's profile.
    QImage image = clear(61, 61);
    for (int y = 0; y < 61; ++y) image.setPixel(30, y, qRgba(255, 255, 255, 255));
    GaussianBlur::blur(image, 4);
    double total = 0, spread = 0;
    for (int x = 0; x < 61; ++x) {
        const QRgb pixel = image.pixel(x, 30);
        EXPECT_LE(qRed(pixel), qAlpha(pixel)) << "premultiplied stays valid";
        total += qAlpha(pixel);
        // Alpha weighted by squared distance from column 30; divided by the total it is the
        // variance, whose root should be the deviation passed in, 4.
        spread += qAlpha(pixel) * double((x - 30) * (x - 30));
    }
    EXPECT_NEAR(total, 255, 8);
    EXPECT_NEAR(std::sqrt(spread / total), 4, 0.2);
    EXPECT_EQ(image.pixel(26, 30), image.pixel(34, 30)) << "symmetric";
    // Both rows lie more than the reach of 12 from the line's ends, so neither sees it stop.
    EXPECT_EQ(image.pixel(30, 30), image.pixel(30, 20)) << "along the line nothing changes";
}

TEST(GaussianBlur, AFlatColourStaysFlatInsideAndFadesAtTheEdges) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 100, 50));
    GaussianBlur::blur(image, 2);
    EXPECT_TRUE(ImageChecks::near(ImageChecks::at(image, 20, 20), QColor(200, 100, 50), 1));
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
    // About half the kernel falls outside at column 0, leaving roughly 0.6 of 255, near 153.
    EXPECT_LT(qAlpha(image.pixel(0, 20)), 200) << "the outside counts as transparent";
    GaussianBlur::blur(image, 0);  // no blur: unchanged
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
}

TEST(GaussianBlur, AWhitePictureBlursAsOneWithAColouredPixelFarAway) {
    // Shades of white are worked on one channel; a single coloured pixel out
    // of the blur's reach sends the same picture through all four: the
    // white part must come out the same either way.
    QImage white = clear(120, 30);
    for (int y = 8; y < 22; ++y)
        for (int x = 5; x < 40; ++x)
            white.setPixel(x, y, qRgba(255 * (x % 7) / 6, 255 * (x % 7) / 6, 255 * (x % 7) / 6, 255 * (x % 7) / 6));
    QImage mixed = white.copy();
    mixed.setPixel(118, 15, qRgba(200, 30, 0, 255));
    GaussianBlur::blur(white, 3);
    GaussianBlur::blur(mixed, 3);
    // At deviation 3 the reach is 9, so the pixel at column 118 touches nothing left of 109.
    EXPECT_EQ(white.copy(0, 0, 90, 30), mixed.copy(0, 0, 90, 30));
    EXPECT_GT(qAlpha(white.pixel(2, 15)), 0) << "spread beyond the drawing";
    const QRgb p = white.pixel(20, 15);
    EXPECT_TRUE(qRed(p) == qAlpha(p) && qGreen(p) == qAlpha(p) && qBlue(p) == qAlpha(p));
}

TEST(GaussianBlur, DrawBlursAroundTheAreaOrPaintsPlainWithoutARadius) {
    const auto square = [](QPainter& p) { p.fillRect(QRectF(40, 40, 20, 20), Qt::white); };
    QImage sharp = clear(100, 100), direct = clear(100, 100), soft = clear(100, 100);
    {
        QPainter p(&sharp);
        GaussianBlur::draw(p, QRectF(40, 40, 20, 20), 0, square);
        QPainter q(&direct);
        square(q);
        QPainter r(&soft);
        GaussianBlur::draw(r, QRectF(40, 40, 20, 20), 8, square);
    }
    EXPECT_EQ(sharp, direct);
    EXPECT_EQ(ImageChecks::opaqueBounds(sharp), QRect(40, 40, 20, 20));
    EXPECT_GT(qAlpha(soft.pixel(36, 50)), 0) << "spread beyond the square";
    EXPECT_LT(qAlpha(soft.pixel(40, 50)), 200) << "its edge softened";
    EXPECT_GT(qAlpha(soft.pixel(50, 50)), 240);
    // A scaled painter blurs by points, not pixels.
    QImage twice = clear(200, 200);
    {
        QPainter p(&twice);
        p.scale(2, 2);
        GaussianBlur::draw(p, QRectF(40, 40, 20, 20), 8, square);
    }
    // At scale 2, pixel (72, 100) is the point (36, 50) sampled in the unscaled picture.
    EXPECT_NEAR(qAlpha(twice.pixel(72, 100)), qAlpha(soft.pixel(36, 50)), 12);
}
