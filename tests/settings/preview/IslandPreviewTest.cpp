#include "settings/preview/IslandPreview.h"

#include "base/SettingsKeys.h"
#include "island/CardPainters.h"
#include "model/IslandModel.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace ImageChecks;

namespace {

const NotchGeometry kPlain{150, 0, false};
const QSize kHost{900, 420};

}  // namespace

// The pane shows the style it hands in, whatever the settings hold, and the
// settings are left as they were.
TEST(IslandPreview, ShowsThePresentationHandedInNotTheStoredOne) {
    TestHost env;
    env.defaults().set(Settings::islandStyle.text(), "floating");
    const QStringList keys = env.defaults().keys();
    TestModel model{env, IslandModel::Role::preview};
    CardPainters cards;
    IslandPreview preview(model, kPlain, cards);
    const double t = FrameTime::now(env.clock());

    // Idle without a notch: a 150 × 32 island, at the top edge or 8 points below it.
    EXPECT_EQ(opaqueBounds(preview.picture(t, kHost)), QRect(375, 0, 150, 32)) << "attached until handed another";
    preview.setPresentation({.floating = true, .autoHide = false});
    EXPECT_EQ(opaqueBounds(preview.picture(t, kHost)), QRect(375, 8, 150, 32));
    preview.setPresentation({.floating = false, .autoHide = true});
    EXPECT_TRUE(fullyTransparent(preview.picture(t, kHost))) << "hidden above the edge while idle";
    EXPECT_EQ(env.defaults().keys(), keys);
}

// The cards are the ones the subsystems registered, as the island draws them.
TEST(IslandPreview, DrawsTheRegisteredCardPainters) {
    TestHost env;
    TestModel model{env, IslandModel::Role::preview};
    CardPainters cards;
    cards.add<IslandContent::Shelf>([](QPainter& painter, const IslandContent::Shelf&, const QRectF& slot, double,
                                       HitRegions*) { painter.fillRect(slot, Qt::red); });
    IslandPreview preview(model, kPlain, cards);
    const double t = FrameTime::now(env.clock());
    const auto red = [](const QColor& c) { return c == QColor(Qt::red); };

    EXPECT_EQ(count(preview.picture(t, kHost), red), 0) << "idle shows no card";
    model.setIsHovered(true);       // a preview opens with any hover: the shelf
    preview.picture(t + 1, kHost);  // the spring starts from the frame that first sees the change
    const QImage open = preview.picture(t + 3, kHost);
    EXPECT_GT(count(open, red, opaqueBounds(open)), 1000);
}
