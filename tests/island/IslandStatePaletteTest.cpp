/*
 * Checks the palette part of the state description: null while the model has none, otherwise its
 * colours as hex text and its numbers unchanged.
 */
#include "island/IslandState.h"
#include "support/TestHost.h"
#include "support/TestModel.h"

#include <QJsonArray>

#include <gtest/gtest.h>

TEST(IslandStatePalette, TheStateLineShowsThePaletteOrNull) {
    TestHost env;
    TestModel model(env);
    EXPECT_TRUE(IslandState::describe(model, {})["palette"].isNull());

    ArtworkPalette palette;
    palette.colors = {QColor(235, 0, 0), QColor(0, 0, 220)};
    palette.averageBrightness = 0.25;
    palette.dominantHue = 0.5;
    // Value 0.97 gives 247 (F7) for red, and saturation 0.42 leaves 0.58 of that, about 143 (8F),
    // for green and blue.
    palette.contrast = QColor::fromHsvF(0, 0.42f, 0.97f);
    model.setPalette(palette);
    const QJsonObject described = IslandState::describe(model, {})["palette"].toObject();
    EXPECT_EQ(described["hexes"].toArray(), (QJsonArray{"#EB0000", "#0000DC"}));
    EXPECT_EQ(described["averageBrightness"].toDouble(), 0.25);
    EXPECT_EQ(described["dominantHue"].toDouble(), 0.5);
    EXPECT_EQ(described["contrast"].toString(), "#F78F8F");
}
