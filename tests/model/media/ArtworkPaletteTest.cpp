/*
 * Checks how a cover image becomes a small palette. Pixels that are saturated enough and neither
 * too dark nor too bright are sorted into twelve hue bins, and up to three of the fullest bins
 * each give one colour. From the same image come a dominant hue, an average brightness and a
 * contrast colour. A cover with no such pixel has no palette at all.
 */
#include "model/media/ArtworkPalette.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage filled(QColor colour, QSize size = {32, 32}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Horizontal bands, `rows` rows each, in the order given.
QImage bands(const QList<std::pair<QColor, int>>& rows) {
    QImage image(32, 32, QImage::Format_ARGB32);
    // Black is too dark to count, so rows no band covers would add nothing to the bins.
    image.fill(Qt::black);
    QPainter painter(&image);
    int y = 0;
    for (const auto& [colour, count] : rows) {
        painter.fillRect(0, y, 32, count, colour);
        y += count;
    }
    return image;
}

// Qt reports hue -1 for a colour without one, such as grey; it is read as 0 here.
double hueOf(QColor colour) { return std::max(0.0, double(colour.hsvHueF())); }

}  // namespace

TEST(ArtworkPalette, CoversWithoutASaturatedMidBrightPixelHaveNone) {
    const struct {
        const char* name;
        QColor colour;
    } cases[] = {
        {"black", Qt::black},
        {"white", Qt::white},
        {"grey", QColor(128, 128, 128)},
        {"washed out", QColor(200, 185, 185)},  // saturation 0.075
        {"too bright", QColor(250, 100, 100)},  // brightness 0.98
        {"too dark", QColor(30, 5, 5)},         // brightness 0.12
        {"transparent", QColor(255, 0, 0, 0)},  // drawn as nothing: black
    };
    for (const auto& c : cases) EXPECT_FALSE(ArtworkPalette::palette(filled(c.colour))) << c.name;
    EXPECT_FALSE(ArtworkPalette::palette(QImage())) << "null image";
}

TEST(ArtworkPalette, BoundsAreStrictAndHueOneIsTheLastBin) {
    // Saturation must be above 0.18 and has no upper limit; brightness must lie between 0.14 and
    // 0.96, with both bounds left out.
    const struct {
        double saturation, brightness;
        bool counts;
    } cases[] = {
        {0.18, 0.5, false}, {0.1801, 0.5, true}, {0.5, 0.96, false}, {0.5, 0.9599, true},
        {0.5, 0.14, false}, {0.5, 0.1401, true}, {1.0, 0.5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArtworkPalette::counts(c.saturation, c.brightness), c.counts) << c.saturation << " " << c.brightness;

    // The bin is the hue times 12, rounded down: 0.999 gives 11.988 and so bin 11. Hue 1.0 would
    // give 12, one past the end, and is held at 11.
    const std::pair<double, int> bins[] = {{0, 0},   {1.0 / 12 - 1e-9, 0}, {1.0 / 12, 1},
                                           {0.5, 6}, {0.999, 11},          {1.0, 11}};
    for (const auto& [hue, bin] : bins) EXPECT_EQ(ArtworkPalette::bin(hue), bin) << hue;
}

TEST(ArtworkPalette, OneBinGivesOneColourWithItsMeanHue) {
    // Both reds fall into the first bin: hue 0 and 50/200/6.
    const auto palette = ArtworkPalette::palette(bands({{QColor(230, 0, 0), 16}, {QColor(200, 50, 0), 16}}));
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->colors.size(), 1);
    const double orange = (50.0 / 200) / 6;
    // Both bands have 16 rows, so the mean is halfway between hue 0 and about 0.0417.
    EXPECT_NEAR(palette->dominantHue, orange / 2, 1e-9);
    EXPECT_NEAR(hueOf(palette->colors[0]), orange / 2, 1e-3);
    // Saturation 1 × 1.25 stays 1; brightness (0.9 + 0.78) / 2 stays as it is.
    EXPECT_NEAR(palette->colors[0].hsvSaturationF(), 1.0, 1e-3);
    EXPECT_NEAR(palette->colors[0].valueF(), (230.0 / 255 + 200.0 / 255) / 2, 1e-3);
    EXPECT_NEAR(palette->averageBrightness, (0.299 * 230 + 0.299 * 200 + 0.587 * 50) / 2 / 255, 1e-9);
}

TEST(ArtworkPalette, BinsGoByCountThenByBinAndOnlyThreeAreKept) {
    const QColor red(220, 30, 30), green(30, 220, 30), blue(30, 30, 220), yellow(220, 220, 30);
    const auto palette = ArtworkPalette::palette(bands({{blue, 10}, {green, 8}, {red, 8}, {yellow, 6}}));
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->colors.size(), 3);
    // Blue has most; red and green tie, red's bin is lower; yellow is fourth.
    EXPECT_NEAR(palette->dominantHue, hueOf(blue), 1e-6);
    // The pixels have saturation 190/220, about 0.86; times 1.25 that passes 1 and is held there,
    // so the two weaker channels drop from 30 to 0 while the strongest stays at 220, or DC.
    EXPECT_EQ(palette->hexes(), (QStringList{"#0000DC", "#DC0000", "#00DC00"}));
}

TEST(ArtworkPalette, TheImageIsStretchedIntoTheSquareAndTransparencyCountsAsBlack) {
    // 64 × 16, left half clear, right half red: half the square stays black.
    QImage wide(64, 16, QImage::Format_ARGB32);
    wide.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so painting has finished before
    // the palette reads the image.
    QPainter(&wide).fillRect(32, 0, 32, 16, QColor(230, 0, 0));
    const auto palette = ArtworkPalette::palette(wide);
    ASSERT_TRUE(palette);
    // The clear half is included in the average as black, which halves the brightness of the red.
    EXPECT_NEAR(palette->averageBrightness, 0.299 * 230 / 255 / 2, 0.01);
}

TEST(ArtworkPalette, ContrastIsOppositeTheHueLightOnDarkAndDarkOnLight) {
    const struct {
        const char* name;
        QColor colour;
        double saturation, brightness;
    } cases[] = {
        {"dark", QColor::fromHsvF(0.7f, 0.8f, 0.4f), 0.42, 0.97},
        {"light", QColor(240, 150, 150), 0.16, 0.14},
    };
    for (const auto& c : cases) {
        const auto palette = ArtworkPalette::palette(filled(c.colour));
        ASSERT_TRUE(palette) << c.name;
        // Half a turn is added and wrapped into 0 to 1: 0.7 becomes 1.2 and then 0.2.
        EXPECT_NEAR(hueOf(palette->contrast), std::fmod(palette->dominantHue + 0.5, 1.0), 1e-3) << c.name;
        EXPECT_NEAR(palette->contrast.hsvSaturationF(), c.saturation, 1e-3) << c.name;
        EXPECT_NEAR(palette->contrast.valueF(), c.brightness, 1e-3) << c.name;
    }
    const auto violet = ArtworkPalette::palette(filled(QColor::fromHsvF(0.7f, 0.8f, 0.4f)));
    EXPECT_NEAR(hueOf(violet->contrast), 0.2, 5e-3);
    // Brightness 0.4 is raised to 0.45.
    EXPECT_NEAR(violet->colors[0].valueF(), 0.45, 1e-3);
}

TEST(ArtworkPalette, HexesRoundHalvesUpAndShowBlackForAnInvalidColour) {
    ArtworkPalette palette;
    palette.colors = {QColor(255, 0, 0), QColor::fromRgbF(0.5f, 0.5f, 0.5f), QColor(), QColor::fromHsvF(0.5f, 1, 1)};
    // Half of 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ(palette.hexes(), (QStringList{"#FF0000", "#808080", "#000000", "#00FFFF"}));
}
