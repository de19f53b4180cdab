/*
 * Draws the row of section tabs into a small image and checks its pixels, its click regions and
 * what a click does to the model. The tabs are built from a model, the sections on offer and the
 * current one; painting them also fills the HitRegions, and a click there runs the action that
 * changes the model's section. The buttons are 22 wide with 4 between them and the row starts at x
 * 10, which is where the coordinates in the tests come from.
 */
#include "island/IslandTabs.h"
#include "model/IslandModel.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/HitRegions.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace ImageChecks;

namespace {

// The row drawn at x 10 on a black strip 40 points high.
QImage draw(const IslandTabs& tabs, HitRegions* hits) {
    // Three buttons end at x 84, so the image has room to spare on the right.
    QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    tabs.paint(painter, QPointF(10, 0), 40, hits);
    return image;
}

// Whether the plate behind a button is lit: a pixel beside its symbol.
bool plateLit(const QImage& image, const QRectF& button) {
    // Two points in from the left edge is on the plate but clear of the symbol. A lit plate has a
    // red value of about 41 there and an unlit button 0, so 30 tells them apart.
    return at(image, int(button.left()) + 2, int(button.center().y())).red() > 30;
}

}  // namespace

TEST(IslandTabs, EachSectionHasItsSymbol) {
    const std::pair<IslandSection, const char*> rows[] = {{IslandSection::music, "music.note"},
                                                          {IslandSection::files, "tray.full.fill"},
                                                          {IslandSection::calendar, "calendar"},
                                                          {IslandSection::notifications, "bell.fill"},
                                                          {IslandSection::timer, "timer"},
                                                          {IslandSection::clipboard, "doc.on.clipboard"},
                                                          {IslandSection::mirror, "person.crop.circle"}};
    for (const auto& [section, symbol] : rows) EXPECT_EQ(IslandTabs::symbol(section), symbol);
}

TEST(IslandTabs, FewerThanTwoSectionsDrawNothing) {
    TestHost env;
    TestModel model(env, IslandModel::Role::preview);
    // Both an empty list and a single section are tried, as there is nothing to switch between in
    // either.
    for (const auto& sections : {QList<IslandSection>{}, QList<IslandSection>{IslandSection::files}}) {
        const IslandTabs tabs(model, sections, IslandSection::files);
        HitRegions hits;
        const QImage image = draw(tabs, &hits);
        EXPECT_FALSE(tabs.isShown());
        EXPECT_EQ(tabs.width(), 0);
        EXPECT_TRUE(hits.regions().isEmpty());
        EXPECT_EQ(count(image, [](const QColor& c) { return c != Qt::black; }), 0);
    }
}

TEST(IslandTabs, RowOfButtonsWithTheCurrentOneOnItsPlate) {
    TestHost env;
    TestModel model(env, IslandModel::Role::preview);
    const QList<IslandSection> sections{IslandSection::files, IslandSection::timer, IslandSection::mirror};
    // The model's chosen section is not offered; the row still marks `current`.
    model.setSection(IslandSection::calendar);
    // Built with a current section that differs from the model's, so the lit plate shows which of
    // the two is followed.
    const IslandTabs tabs(model, sections, IslandSection::timer);
    HitRegions hits;
    const QImage image = draw(tabs, &hits);
    EXPECT_EQ(tabs.width(), 22 * 3 + 4 * 2);
    ASSERT_EQ(hits.regions().size(), 3);
    const QStringList names{"tab.files", "tab.timer", "tab.mirror"};
    const QStringList tips{"Files", "Timer", "Mirror"};
    for (int i = 0; i < 3; ++i) {
        const auto& region = hits.regions()[i];
        EXPECT_EQ(region.name, names[i]);
        EXPECT_EQ(region.tooltip, tips[i]);
        // The lefts are 26 apart (22 + 4): 10, 36 and 62.
        EXPECT_EQ(region.rect, QRectF(10 + 26 * i, 0, 22, 40)) << "the whole button, the band's full height";
        EXPECT_EQ(plateLit(image, region.rect), i == 1) << names[i].toStdString();
    }
    // The plate: white at 0.16 over black, 22 × 18, centred.
    EXPECT_NEAR(at(image, 38, 20).red(), 41, 2);
    // A plate 18 high, centred in 40, covers y 11 to 29, so y 10 is just above it.
    EXPECT_EQ(at(image, 38, 10).red(), 0);
    // The selected symbol is drawn brighter than the others (full text colour against 0.4).
    const auto brightest = [&](int i) {
        int best = 0;
        // count is used here just to visit the pixels of the button: the callback records the
        // highest red value and the returned number is ignored.
        count(
            image,
            [&](const QColor& c) {
                best = std::max(best, c.red());
                return false;
            },
            hits.regions()[i].rect.toRect());
        return best;
    };
    EXPECT_GT(brightest(1), 200);
    // 0.4 of 255 is 102, which stays under this limit.
    EXPECT_LT(brightest(0), 120);

    // A click chooses that section; the selected one again changes nothing.
    EXPECT_TRUE(hits.click(hits.regions()[2].rect.center()));
    EXPECT_EQ(model.section(), IslandSection::mirror);
    // x 47 is the middle of the second button (36 to 58), and y 2 lies above its plate.
    EXPECT_TRUE(hits.click(QPointF(10 + 26 + 11, 2)));
    EXPECT_EQ(model.section(), IslandSection::timer) << "the top of the button takes clicks too";
    // x 34 falls between the first button's end at 32 and the second's start at 36.
    EXPECT_FALSE(hits.click(QPointF(10 + 22 + 2, 20))) << "the spacing between buttons";
}
