#include "ui/paint/ImageBytes.h"

#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Noise defeats every shortcut a row filter or the compressor could take,
// and an odd width leaves rows that are not a multiple of any word.
QImage noise(QImage::Format format, QSize size) {
    QImage image(size, format);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QRgb c = random.generate();
            row[x] = format == QImage::Format_ARGB32 ? c : (c | 0xff000000u);
        }
    }
    return image;
}

}  // namespace

TEST(ImageBytes, PngKeepsEveryPixelAndWritesAlphaOnlyWhereThePictureHasIt) {
    const struct {
        const char* what;
        QImage picture;
        QImage::Format compareAs;
        char colourType;  // in the header chunk: 2 is RGB, 6 is RGB with alpha
    } cases[] = {
        {"opaque", noise(QImage::Format_RGB32, {37, 11}), QImage::Format_RGB32, 2},
        {"translucent", noise(QImage::Format_ARGB32, {37, 11}), QImage::Format_ARGB32, 6},
        {"premultiplied, as painters leave it",
         noise(QImage::Format_ARGB32, {5, 3}).convertToFormat(QImage::Format_ARGB32_Premultiplied),
         QImage::Format_ARGB32, 6},
        {"three bytes a pixel", noise(QImage::Format_RGB32, {9, 4}).convertToFormat(QImage::Format_RGB888),
         QImage::Format_RGB32, 2},
    };
    for (const auto& c : cases) {
        const auto png = ImageBytes::encodePng(c.picture);
        ASSERT_TRUE(png) << c.what;
        ASSERT_GT(png->size(), 26) << c.what;
        EXPECT_EQ(png->at(25), c.colourType) << c.what;
        const QImage back = QImage::fromData(*png, "png");
        ASSERT_FALSE(back.isNull()) << c.what;
        EXPECT_EQ(back.convertToFormat(c.compareAs), c.picture.convertToFormat(c.compareAs)) << c.what;
    }
}

TEST(ImageBytes, ANullPictureGivesNoFile) { EXPECT_EQ(ImageBytes::encodePng(QImage()), std::nullopt); }
