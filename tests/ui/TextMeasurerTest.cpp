#include "ui/TextMeasurer.h"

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
