/*
 * Checks the card that shows a volume, brightness or music level: the length and colour of its
 * bar, its texts, its glide between levels and its place in the island. Most tests paint the card
 * alone through Drawn, which keeps both picture and texts. The glide test keeps one view across
 * two paints, because the movement starts from the level painted before, and the last test renders
 * a whole hovered island on a clock it moves by hand.
 */
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "model/IslandModel.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/DrawnTexts.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "widgets/LevelHUDView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QRectF kSlot(0, 0, 230, 34);

// The full card drawn alone on the island's black, with the texts it drew.
struct Drawn {
    QImage image{230, 34, QImage::Format_ARGB32_Premultiplied};
    DrawnTexts texts;

    // A new view painted once has no earlier level to glide from, so the bar is at its final
    // length in this single picture.
    explicit Drawn(const LevelHUD& hud, bool compact = false) {
        FixedTextMeasurer fixed;
        image.fill(Qt::black);
        DrawnTexts::Recording recording(texts, &image);
        QPainter painter(&image);
        LevelHUDView(compact).paint(painter, hud, kSlot, 0);
    }
    // Texts come in the order they were drawn, which the comparisons below rely on.
    QStringList drawn() const {
        QStringList all;
        for (const auto& text : texts.texts()) all.append(text.text);
        return all;
    }
    // How far the filled bar reaches along its middle row, from its left end.
    int filled(bool compact = false) const {
        // Must be the metrics the card was painted with, or the search starts beside the bar. The
        // walk stops at the first pixel of lightness 60 or less: the empty track, white at 16 % on
        // black, is about 41, so it ends the count, while the dimmed bar of a muted card still
        // counts as filled.
        const auto& m = LevelHUDView::metrics(compact);
        const int left = int(m.padding + m.symbolFrame + m.spacing);
        const int y = int(kSlot.center().y());
        int x = left;
        while (x < image.width() && ImageChecks::at(image, x, y).lightness() > 60) ++x;
        return x - left;
    }
};

}  // namespace

TEST(LevelHUDView, TheBarKeepsThreePointsAtZeroAndDimsWhenMuted) {
    TestHost env;
    EXPECT_NEAR(Drawn({LevelHUD::Kind::volume, 0, false, std::nullopt}).filled(), LevelHUDView::kMinFill, 1);
    // The compact flag is given twice, once for painting and once for measuring, and both must
    // agree.
    EXPECT_NEAR(Drawn({LevelHUD::Kind::volume, 0, false, std::nullopt}, true).filled(true), LevelHUDView::kMinFill, 1);
    const Drawn loud({LevelHUD::Kind::volume, 0.4f, false, std::nullopt});
    const Drawn muted({LevelHUD::Kind::volume, 0.4f, true, std::nullopt});
    EXPECT_NEAR(loud.filled(), muted.filled(), 2) << "muting dims the bar but keeps its length";
    const int x = int(LevelHUDView::metrics(false).padding + 26 + 14 + 4);
    const int y = int(kSlot.center().y());
    EXPECT_TRUE(ImageChecks::near(ImageChecks::at(loud.image, x, y), Palette::text(), 3));
    // 40 % of the text colour over the bar's track (white at 16 % on black).
    const auto dimmed = [](double channel) { return int(0.4 * channel * 255 + 0.6 * 0.16 * 255); };
    // For example, a channel at 1 gives 0.4 * 255 + 0.6 * 0.16 * 255 = 126.48, cut to 126; the
    // tolerance of 4 takes up such rounding.
    const QColor text = Palette::text();
    EXPECT_TRUE(ImageChecks::near(ImageChecks::at(muted.image, x, y),
                                  QColor(dimmed(text.redF()), dimmed(text.greenF()), dimmed(text.blueF())), 4));
}

TEST(LevelHUDView, ShowsTheRoundedPercentageAndTheAppOnlyWhenSet) {
    TestHost env;
    EXPECT_EQ(Drawn({LevelHUD::Kind::music, 0.35f, false, QStringLiteral("Spotify")}).drawn(),
              (QStringList{"Spotify", "35"}));
    EXPECT_EQ(Drawn({LevelHUD::Kind::volume, 0.125f, false, std::nullopt}).drawn(), QStringList{"13"})
        << "halves away from zero";
    // A level that is not a number counts as 0, and one above 1 is held at 100 %.
    EXPECT_EQ(Drawn({LevelHUD::Kind::volume, NAN, false, std::nullopt}).drawn(), QStringList{"0"});
    EXPECT_EQ(Drawn({LevelHUD::Kind::brightness, 7.0f, false, std::nullopt}).drawn(), QStringList{"100"});
}

TEST(LevelHUDView, GlidesToANewLevelAndSettles) {
    LevelHUDView view(false);
    QImage image(230, 34, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    view.paint(painter, {LevelHUD::Kind::volume, 0.2f, false, std::nullopt}, kSlot, 10);
    EXPECT_EQ(view.redrawInterval(10), 0) << "a card that just appeared stands still";
    view.paint(painter, {LevelHUD::Kind::volume, 0.8f, false, std::nullopt}, kSlot, 11);
    EXPECT_GT(view.redrawInterval(11.1), 0);
    // Two seconds after the change the glide is within a thousandth of its end, and no more frames
    // are asked for.
    EXPECT_EQ(view.redrawInterval(13), 0);
    EXPECT_LT(LevelHUDView::glide(0.1), LevelHUDView::glide(0.2));
    EXPECT_NEAR(LevelHUDView::glide(2), 1, 1e-3);
}

TEST(LevelHUDView, TheCompactCardTakesTheBandWhileHovered) {
    TestHost env;
    FixedTextMeasurer fixed;
    TestCards cards;
    TestModel model{env};
    const NotchGeometry notch{200, 38, true};
    IslandView view{model, notch, 1, cards};
    model.setSection(IslandSection::timer);
    model.setHoveredDisplay(1);
    model.setIsHovered(true);
    view.sync(FrameTime::now(env.clock()));
    // The island is hovered and synced for a second before the level arrives, so the level comes
    // up over a tab already open.
    env.clock().advance(1);
    model.setLevel(LevelHUD{LevelHUD::Kind::volume, 0.5f, false, std::nullopt});
    view.sync(FrameTime::now(env.clock()));
    // Moves the clock just past the swap, so the picture shows the level and not the change to it.
    env.clock().advance(LevelHUDView::glide(0) + IslandView::kLevelSwap + 0.05);
    DrawnTexts texts;
    IslandSnapshots::render(view, FrameTime::now(env.clock()), IslandSnapshots::kPanelSize, &texts);
    EXPECT_EQ(view.content().kind(), IslandContent::Kind::timer) << "the hovered tab stays";
    const DrawnTexts::Text* percent = nullptr;
    for (const auto& text : texts.texts())
        if (text.text == "50") percent = &text;
    ASSERT_NE(percent, nullptr);
    EXPECT_LT(percent->rect.bottom(), notch.topReserve) << "in the band";
    // The notch is centred on the panel and 200 wide, so its left edge lies 100 points left of the
    // middle.
    EXPECT_LT(percent->rect.right(), IslandSnapshots::kPanelSize.width() / 2.0 - notch.width / 2)
        << "left of the notch";
    EXPECT_EQ(view.hits().named("tab.timer"), nullptr) << "the tabs give way while the level shows";
}
