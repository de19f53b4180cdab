/*
 * Paints the battery card into an image and checks what comes out: the words with their sizes and
 * opacity, and the colour of the battery symbol. draw() supplies both the pixels and the recorded
 * texts, and symbolPixels() counts matching pixels in the symbol's column. The colour rule is also
 * asked of PowerHUD::symbolColour() directly, without painting.
 */
#include "model/CardRegistry.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"
#include "widgets/batteries/PowerHUD.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct Drawn {
    QImage image;
    DrawnTexts texts;

    QStringList words() const {
        QStringList all;
        for (const auto& t : texts.texts()) all.append(t.text);
        return all;
    }
};

// The card painted alone on black, in a slot of the charging card's size.
Drawn draw(const PowerReading& reading) {
    Drawn d;
    d.image = QImage(310, 56, QImage::Format_ARGB32_Premultiplied);
    d.image.fill(Qt::black);
    // Declared before the painter, so it is destroyed after it and covers everything the painter
    // draws.
    DrawnTexts::Recording recording(d.texts, &d.image);
    QPainter painter(&d.image);
    PowerHUD(reading).paint(painter, QRectF(0, 0, 310, 56));
    return d;
}

// Pixels in the battery's 32-point column near `colour`.
int symbolPixels(const QImage& image, const QColor& colour) {
    return ImageChecks::count(
        image, [&colour](const QColor& c) { return ImageChecks::near(c, colour, 40); },
        QRect(int(PowerHUD::kPadding), 0, int(PowerHUD::kSymbolWidth), 56));
}

}  // namespace

TEST(PowerHUD, ChargingShowsTheHeadlineTheTimeToFullAndAGreenBolt) {
    TestHost env;
    const Drawn d = draw(PowerReading{0.8, true, true, 40});
    EXPECT_EQ(d.words(), (QStringList{"80%  \u00b7  Charging", "40 min to full"}));
    // The lines below index both texts, so a wrong count has to end the test here.
    ASSERT_EQ(d.texts.texts().size(), 2);
    EXPECT_EQ(d.texts.texts()[0].points, 13);
    EXPECT_EQ(d.texts.texts()[1].points, 10.5);
    EXPECT_NEAR(d.texts.texts()[1].opacity, 0.6, 0.01);
    EXPECT_GT(symbolPixels(d.image, PowerHUD::symbolColour(PowerReading{0.8, true, true, {}})), 40);
    EXPECT_EQ(symbolPixels(d.image, Palette::text()), 0) << "the battery is green, not the text colour";
}

TEST(PowerHUD, SymbolColourFollowsChargingAndALowCharge) {
    const QColor green = PowerHUD::symbolColour(PowerReading{0.1, true, true, {}});
    // 0.15 still counts as low, while 0.16 already takes the dimmed text colour. The 0.1 above is
    // green all the same, because charging wins over a low charge.
    const QColor red = PowerHUD::symbolColour(PowerReading{0.15, false, false, {}});
    const QColor dimmed = PowerHUD::symbolColour(PowerReading{0.16, false, false, {}});
    EXPECT_GT(green.greenF(), 0.7);
    EXPECT_LT(green.redF(), 0.3);
    EXPECT_GT(red.redF(), 0.9);
    EXPECT_LT(red.greenF(), 0.3);
    EXPECT_EQ(dimmed, Palette::withOpacity(Palette::text(), 0.85));
    EXPECT_EQ(PowerHUD::symbolColour(PowerReading{0.12, false, true, {}}), red) << "plugged in, not charging";

    TestHost env;
    const Drawn low = draw(PowerReading{0.12, false, false, {}});
    EXPECT_EQ(low.words(), (QStringList{"12%  \u00b7  On battery"})) << "no estimate, no second line";
    EXPECT_GT(symbolPixels(low.image, red), 20);
}
