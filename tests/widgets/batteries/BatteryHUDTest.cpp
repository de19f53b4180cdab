/*
 * Paints the battery card and its single pips on black images and checks the texts recorded on the
 * way, with their sizes, colours and places, and for the bar the pixels themselves. Which levels a
 * reading holds decides the card's words, while the percentage decides a pip's colour and the
 * length of its fill. Every painting gets its own image and texts, so no result carries over to
 * the next.
 */
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"
#include "widgets/batteries/BatteryHUD.h"
#include "widgets/batteries/BatteryPip.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The colour expected for levels from 11 to 20.
const QColor kOrange = QColor::fromRgbF(1.0f, 0.584f, 0.0f);

// Something painted alone on the island's black, with the texts it drew.
struct Drawn {
    QImage image;
    DrawnTexts texts;

    // All painting happens inside the constructor. The painter and the recording end with it, so a
    // test reads a finished image and a complete list of texts.
    template <class Paint>
    Drawn(QSize size, Paint paint) : image(size, QImage::Format_ARGB32_Premultiplied) {
        FixedTextMeasurer fixed;
        image.fill(Qt::black);
        DrawnTexts::Recording recording(texts, &image);
        QPainter painter(&image);
        paint(painter);
    }
    QStringList words() const {
        QStringList all;
        for (const auto& t : texts.texts()) all.append(t.text);
        return all;
    }
    // Null when the word was not drawn. The pointer leads into this object and must not outlive
    // it.
    const DrawnTexts::Text* text(const QString& word) const {
        for (const auto& t : texts.texts())
            if (t.text == word) return &t;
        return nullptr;
    }
};

// The reading can be captured by reference because the lambda runs before this call returns.
Drawn card(const BatteryReading& reading) {
    return Drawn(QSize(330, 56), [&reading](QPainter& p) { BatteryHUD(reading).paint(p, QRectF(0, 0, 330, 56)); });
}

// A pip drawn with its bar's leading edge at x = 0, centred on y = 10.
Drawn pip(int percent) {
    return Drawn(QSize(80, 20), [percent](QPainter& p) { BatteryPip(QString(), percent).paint(p, 0, 10); });
}

// How far the fill reaches along the bar's middle row, from the outline's leading edge.
int fillReach(const QImage& image, const QColor& colour) {
    // Keeps the last matching column instead of stopping at the first miss, and adds 1 to turn a
    // column into a width: a fill over columns 1 to 18 gives 19. The scan covers 24 columns, so no
    // result goes above 24.
    int reach = 0;
    for (int x = 0; x < 24; ++x)
        if (ImageChecks::near(image.pixelColor(x, 10), colour, 40)) reach = x + 1;
    return reach;
}

}  // namespace

TEST(BatteryHUD, APairWithItsCaseShowsThreeLabelledPips) {
    TestHost env;
    const Drawn d = card(BatteryReading{"Sam's AirPods Pro", 100, 95, 47});
    // The words stand in the order in which they were drawn: the name first, then each letter
    // before its number.
    EXPECT_EQ(d.words(), (QStringList{"Sam's AirPods Pro", "L", "100%", "R", "95%", "C", "47%"}));
    ASSERT_TRUE(d.text("100%"));
    EXPECT_EQ(d.text("100%")->colour, Palette::text());
    EXPECT_EQ(d.text("100%")->points, 10);
    EXPECT_EQ(d.text("Sam's AirPods Pro")->points, 12);
    EXPECT_NEAR(d.text("L")->opacity, 0.45, 0.01);
    EXPECT_EQ(d.text("L")->points, 9);
    // The pips run left to right, 12 points apart after each number.
    EXPECT_LT(d.text("100%")->rect.left(), d.text("R")->rect.left());
    EXPECT_LT(d.text("95%")->rect.left(), d.text("C")->rect.left());
    EXPECT_EQ(d.text("L")->rect.left(), BatteryHUD::kPadding + BatteryHUD::kSymbolWidth + BatteryHUD::kSpacing);
}

TEST(BatteryHUD, WiredSingleAndCaseOnlyReadings) {
    TestHost env;
    // No level in any field is what makes a reading wired, and Connected then takes the place of
    // the pips.
    const Drawn wired = card(BatteryReading{"USB Audio Interface", {}, {}, {}});
    EXPECT_EQ(wired.words(), (QStringList{"USB Audio Interface", "Connected"}));
    EXPECT_NEAR(wired.text("Connected")->opacity, 0.5, 0.01);
    EXPECT_EQ(wired.text("Connected")->points, 10);

    // A single-level device: one pip, no side to name.
    EXPECT_EQ(card(BatteryReading{"Speaker", 80, {}, {}}).words(), (QStringList{"Speaker", "80%"}));
    // Left with the case is still a pair's reading.
    EXPECT_EQ(card(BatteryReading{"Buds", 80, {}, 30}).words(), (QStringList{"Buds", "L", "80%", "C", "30%"}));
    // A lone case or right level keeps its letter; only a lone left level goes without, as that
    // field also holds the level of single devices.
    EXPECT_EQ(card(BatteryReading{"Buds", {}, {}, 47}).words(), (QStringList{"Buds", "C", "47%"}));
    EXPECT_EQ(card(BatteryReading{"Buds", {}, 60, {}}).words(), (QStringList{"Buds", "R", "60%"}));
}

TEST(BatteryPip, LevelColoursAtTheirEdges) {
    TestHost env;
    // Each colour is tried on both sides of its edge: 10 and 11, then 20 and 21. A level below 0
    // is coloured like an empty one.
    const struct {
        int percent;
        QColor colour;
    } cases[] = {{-5, Palette::failure()}, {0, Palette::failure()}, {9, Palette::failure()},
                 {10, Palette::failure()}, {11, kOrange},           {20, kOrange},
                 {21, Palette::text()},    {100, Palette::text()}};
    for (const auto& c : cases) {
        EXPECT_EQ(BatteryPip::levelColour(c.percent), c.colour) << c.percent;
        const Drawn d = pip(c.percent);
        ASSERT_EQ(d.texts.texts().size(), 1);
        EXPECT_EQ(d.texts.texts()[0].colour, c.colour) << "the number in the level colour at " << c.percent;
    }
    // Compared as 8-bit channels, so tiny differences between the fractions do not matter.
    EXPECT_EQ(Palette::failure().rgb(), QColor::fromRgbF(1.0f, 0.271f, 0.227f).rgb());
}

TEST(BatteryPip, FillWidthIsProportionalWithATwoPointFloorAndNoCap) {
    // The width is percent × 18 ÷ 100 and at least 2: 50 gives 9, 9 would give 1.62 and is raised
    // to 2, and 150 runs on to 27.
    EXPECT_EQ(BatteryPip::fillWidth(100), 18);
    EXPECT_EQ(BatteryPip::fillWidth(9), 2) << "9 × 18 ÷ 100 is below 2";
    EXPECT_EQ(BatteryPip::fillWidth(0), 2);
    EXPECT_EQ(BatteryPip::fillWidth(-20), 2);
    EXPECT_DOUBLE_EQ(BatteryPip::fillWidth(50), 9);
    EXPECT_DOUBLE_EQ(BatteryPip::fillWidth(150), 27);

    TestHost env;
    // Inset 1 point from the outline's leading edge: 1 + 18 at 100, 1 + 2 at 9.
    EXPECT_EQ(fillReach(pip(100).image, Palette::text()), 19);
    EXPECT_EQ(fillReach(pip(9).image, Palette::failure()), 3);
    EXPECT_LT(fillReach(pip(50).image, Palette::text()), 12);
    // 120 gives a fill of 21.6, which after the inset ends at 22.6, so the columns up to 21 are
    // fully covered.
    EXPECT_GE(fillReach(pip(120).image, Palette::text()), 22) << "past the 20-point outline";
}
