/*
 * Checks that each font design maps to its DejaVu family and that Qt really draws with that
 * family.
 */
#include "ui/FontDesign.h"

#include <QFontInfo>

#include <gtest/gtest.h>

TEST(FontDesign, EachDesignIsDrawnInAnInstalledDejaVuFamily) {
    struct Case {
        FontDesign design;
        const char* family;
        bool fixedPitch;
    };
    for (const Case& c :
         {Case{FontDesign::standard, "DejaVu Sans", false}, Case{FontDesign::rounded, "DejaVu Sans", false},
          Case{FontDesign::serif, "DejaVu Serif", false}, Case{FontDesign::monospaced, "DejaVu Sans Mono", true}}) {
        EXPECT_EQ(FontDesigns::family(c.design), c.family);
        const QFont font = FontDesigns::font(c.design, 46, QFont::Bold, 72);
        // With 72 as the last argument the size comes back as passed in: 46 stays 46.
        EXPECT_EQ(font.pointSizeF(), 46);
        EXPECT_EQ(font.weight(), QFont::Bold);
        // The font package is installed: the family asked for is the one drawn.
        const QFontInfo drawn(font);
        EXPECT_EQ(drawn.family(), c.family) << "install fonts-dejavu-core (scripts/deps.sh)";
        EXPECT_EQ(drawn.fixedPitch(), c.fixedPitch) << c.family;
    }
}
