#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

// Island geometry is in layout points, one point to one unit of the window:
// a 12-point font must measure like a 12-pixel one, whatever the screen's
// resolution, or the pill's measured width comes out a third too wide.
TEST(TextMeasurer, SizesAreLayoutPointsOnTheScreenAndOnImages) {
    QFont pixels = TextMeasurer::systemFont(12);
    pixels.setPixelSize(12);
    const double reference = QFontMetricsF(pixels).horizontalAdvance("Brimvale island");

    const double onScreen = FontTextMeasurer().width("Brimvale island", TextMeasurer::systemFont(12));
    EXPECT_NEAR(onScreen, reference, reference * 0.05);

    QImage image(10, 10, QImage::Format_ARGB32);
    image.setDotsPerMeterX(5906);  // 150 dpi
    image.setDotsPerMeterY(5906);
    const QFont forImage = TextMeasurer::systemFont(12, QFont::Normal, image.logicalDpiY());
    EXPECT_NEAR(QFontMetricsF(forImage, &image).horizontalAdvance("Brimvale island"), reference, reference * 0.05);
}

TEST(TextMeasurer, EmptyTextHasNoWidth) { EXPECT_EQ(FontTextMeasurer().width("", TextMeasurer::systemFont(11)), 0); }

// The fonts the views ask for at every frame are kept; a kept one is never
// handed out for another size, weight or resolution, however many are asked
// for (more than are kept at once, twice over).
TEST(TextMeasurer, AKeptFontIsTheOneAskedFor) {
    for (int round = 0; round < 2; ++round)
        for (const double points : {9.5, 11.0, 13.5})
            for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold})
                for (const double dpi : {72.0, 96.0, 150.0}) {
                    const QFont font = TextMeasurer::systemFont(points, weight, dpi);
                    EXPECT_DOUBLE_EQ(font.pointSizeF(), points * 72.0 / dpi) << points << " at " << dpi;
                    EXPECT_EQ(font.weight(), weight) << points << " at " << dpi;
                }
}
