/*
 * Checks the level card in three ways: as painted pixels and texts, as plain functions of a
 * LevelTrail and a time, and inside the island. A trail holds the levels shown with the moment
 * each arrived, and LevelHUDView works out from it the bar's level, the dimming, and the old and
 * new symbol and number at any time asked. No frame depends on the one before, so a test may draw
 * any moment in any order. The last two tests place the compact card in the band beside the notch
 * and count the timers on the simulated clock.
 */
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "island/IslandWidget.h"
#include "model/IslandModel.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"
#include "widgets/levels/LevelHUDView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QRectF kSlot(0, 0, 230, 34);

// The full card drawn alone on the island's black, with the texts it drew.
struct Drawn {
    // As large as kSlot, which starts at 0, 0, so a point of the slot is the same pixel of the
    // image.
    QImage image{230, 34, QImage::Format_ARGB32_Premultiplied};
    DrawnTexts texts;

    // A trail with a single level has nothing to glide from, so the card is drawn at rest.
    explicit Drawn(const LevelHUD& hud, bool compact = false) : Drawn(LevelTrail(hud), 0, compact) {}
    Drawn(const LevelTrail& trail, double t, bool compact = false) {
        FixedTextMeasurer fixed;
        image.fill(Qt::black);
        // Declared before the painter, so it outlives it and sees every text the card draws.
        DrawnTexts::Recording recording(texts, &image);
        QPainter painter(&image);
        LevelHUDView(compact).paint(painter, trail, kSlot, t);
    }
    QStringList drawn() const {
        QStringList all;
        for (const auto& text : texts.texts()) all.append(text.text);
        return all;
    }
    // How far the filled bar reaches along its middle row, from its left end.
    int filled(bool compact = false) const {
        const auto& m = LevelHUDView::metrics(compact);
        // The bar begins after the padding, the symbol's frame and the gap. These differ between
        // the two sizes, so compact must match the way the card was drawn.
        const int left = int(m.padding + m.symbolFrame + m.spacing);
        const int y = int(kSlot.center().y());
        // The empty track, white at 16 % on black, has a lightness of about 41, below the limit of
        // 60. A white bar dimmed to 40 % comes to about 126, so the scan runs through a muted bar
        // as well and stops where the track shows.
        int x = left;
        while (x < image.width() && ImageChecks::at(image, x, y).lightness() > 60) ++x;
        return x - left;
    }
};

}  // namespace

TEST(LevelHUDView, TheBarKeepsThreePointsAtZeroAndDimsWhenMuted) {
    TestHost env;
    // The level is 0, yet a short piece of bar remains, in the full card as in the compact one.
    // The tolerance of 1 allows for the softened edge of the bar's end.
    EXPECT_NEAR(Drawn({LevelHUD::Kind::volume, 0, false, std::nullopt}).filled(), LevelHUDView::kMinFill, 1);
    EXPECT_NEAR(Drawn({LevelHUD::Kind::volume, 0, false, std::nullopt}, true).filled(true), LevelHUDView::kMinFill, 1);
    const Drawn loud({LevelHUD::Kind::volume, 0.4f, false, std::nullopt});
    const Drawn muted({LevelHUD::Kind::volume, 0.4f, true, std::nullopt});
    EXPECT_NEAR(loud.filled(), muted.filled(), 2) << "muting dims the bar but keeps its length";
    // A few points past the bar's left end, well inside the part that is filled at 0.4, so both
    // images show the bar's own colour here.
    const int x = int(LevelHUDView::metrics(false).padding + 26 + 14 + 4);
    const int y = int(kSlot.center().y());
    EXPECT_TRUE(ImageChecks::near(ImageChecks::at(loud.image, x, y), Palette::text(), 3));
    // 40 % of the text colour over the bar's track (white at 16 % on black).
    const auto dimmed = [](double channel) { return int(0.4 * channel * 255 + 0.6 * 0.16 * 255); };
    // For a channel at 1.0 the sum is 102 + 24.48, cut to 126. The tolerance of 4 below takes up
    // that cut and the rounding of the painting.
    const QColor text = Palette::text();
    EXPECT_TRUE(ImageChecks::near(ImageChecks::at(muted.image, x, y),
                                  QColor(dimmed(text.redF()), dimmed(text.greenF()), dimmed(text.blueF())), 4));
}

TEST(LevelHUDView, ShowsTheRoundedPercentageAndTheAppOnlyWhenSet) {
    TestHost env;
    EXPECT_EQ(Drawn({LevelHUD::Kind::music, 0.35f, false, QStringLiteral("Spotify")}).drawn(),
              (QStringList{"Spotify", "35"}));
    // 0.125 is exact in binary, so this is a true half: 12.5 becomes 13.
    EXPECT_EQ(Drawn({LevelHUD::Kind::volume, 0.125f, false, std::nullopt}).drawn(), QStringList{"13"})
        << "halves away from zero";
    // A value that is not a number is shown as 0, and the 7.0 below is held to 100, so the card
    // stays within 0 to 100 whatever it is given.
    EXPECT_EQ(Drawn({LevelHUD::Kind::volume, NAN, false, std::nullopt}).drawn(), QStringList{"0"});
    EXPECT_EQ(Drawn({LevelHUD::Kind::brightness, 7.0f, false, std::nullopt}).drawn(), QStringList{"100"});
}

LevelHUD volume(float value, bool muted = false) { return {LevelHUD::Kind::volume, value, muted, std::nullopt}; }

TEST(LevelHUDView, GlidesAndReplacesItsSymbolAndNumberOverTheSpring) {
    // The first level arrives at 10 s and the second at 11 s, so the times in the table are 1 s or
    // less around the change.
    LevelTrail trail(volume(0.5f), 10);
    trail.add(volume(0.8f), 11);
    struct Case {
        double t;
        double levelLow, levelHigh;
        double progressLow, progressHigh;  // of the symbol and the number alike
    };
    const Case cases[] = {
        {10.5, 0.5, 0.5, 1, 1},       // before the change: standing at 0.5
        {11, 0.5, 0.5, 0, 0},         // the moment of the change
        {11.1, 0.6, 0.75, 0.3, 0.8},  // on its way, without overshoot
        {11.7, 0.8, 0.8, 1, 1},       // at rest
    };
    for (const auto& c : cases) {
        // Before the change the progress has to be exactly 0, still wholly on the old symbol; the
        // row's progress bounds apply from 11 s on.
        const bool after = c.t >= 11;
        // The slack is needed because 0.8f is slightly more than 0.8 once it is widened to double.
        EXPECT_GE(LevelHUDView::level(trail, c.t), c.levelLow - 1e-6) << c.t;
        EXPECT_LE(LevelHUDView::level(trail, c.t), c.levelHigh + 1e-6) << c.t;
        const auto symbol = LevelHUDView::symbolAt(trail, c.t);
        const auto number = LevelHUDView::percentAt(trail, c.t);
        // The pair of old and new is the same at each time in the table, even before the change;
        // only the progress tells how much of each is seen.
        EXPECT_EQ(symbol.before, "speaker.wave.2.fill");
        EXPECT_EQ(symbol.after, "speaker.wave.3.fill");
        EXPECT_EQ(number.before, 50);
        EXPECT_EQ(number.after, 80);
        EXPECT_GE(symbol.progress, after ? c.progressLow : 0) << c.t;
        EXPECT_LE(symbol.progress, after ? c.progressHigh : 0) << c.t;
        EXPECT_DOUBLE_EQ(number.progress, symbol.progress) << c.t;
    }
    // An interval above 0 asks for further frames and 0 asks for none, so it has to fall to 0 when
    // the glide ends.
    EXPECT_GT(LevelHUDView::redrawInterval(trail, 11.1), 0);
    EXPECT_EQ(LevelHUDView::redrawInterval(trail, 11.7), 0) << "frames stop once it has settled";
    EXPECT_EQ(LevelHUDView::redrawInterval(LevelTrail(volume(0.3f), 10), 10), 0) << "a card that just appeared";

    // Muting mid-glide: the level carries on from where it is drawn, the
    // bar dims over the same spring and the symbol turns to the slash.
    const double drawn = LevelHUDView::level(trail, 11.1);
    trail.add(volume(0.8f, true), 11.1);
    EXPECT_DOUBLE_EQ(LevelHUDView::level(trail, 11.1), drawn);
    // The dimming starts from nothing at the moment of the mute and is complete once the spring
    // has settled.
    EXPECT_EQ(LevelHUDView::dim(trail, 11.1), 0);
    EXPECT_GT(LevelHUDView::dim(trail, 11.2), 0.2);
    EXPECT_EQ(LevelHUDView::dim(trail, 12), 1);
    // The mute is the symbol's newest change, so it now turns from the symbol of 0.8 to the slash.
    // The percentage is 80 before and after the mute, so the number keeps its change from 11 s.
    const auto slash = LevelHUDView::symbolAt(trail, 11.2);
    EXPECT_EQ(slash.before, "speaker.wave.3.fill");
    EXPECT_EQ(slash.after, "speaker.slash.fill");
    EXPECT_EQ(LevelHUDView::percentAt(trail, 11.2).before, 50) << "the number's own change is still the newest";
}

TEST(LevelHUDView, AFrameMidGlideDrawsBothNumbersAndAPartlyFilledBar) {
    TestHost env;
    LevelTrail trail(volume(0.2f), 10);
    trail.add(volume(0.8f), 11);
    // At the very moment of the change the progress is 0, so the new number is not drawn yet.
    const Drawn before(trail, 11);
    const Drawn mid(trail, 11.08);
    const Drawn settled(trail, 12);
    EXPECT_EQ(before.drawn(), QStringList{"20"});
    EXPECT_EQ(mid.drawn(), (QStringList{"20", "80"})) << "the old number leaves as the new one comes";
    EXPECT_EQ(settled.drawn(), QStringList{"80"});
    // The old number is drawn first, so it comes first among the texts.
    const DrawnTexts::Text& leaving = mid.texts.texts()[0];
    const DrawnTexts::Text& coming = mid.texts.texts()[1];
    // Heights grow downwards: a smaller top is higher up. The old number has moved above the
    // resting place and the new one is still below it.
    EXPECT_LT(leaving.rect.top(), settled.texts.texts()[0].rect.top()) << "a higher number rolls up";
    EXPECT_GT(coming.rect.top(), settled.texts.texts()[0].rect.top());
    EXPECT_LT(before.filled(), mid.filled());
    EXPECT_LT(mid.filled(), settled.filled());
    EXPECT_EQ(Drawn(trail, 12).image, settled.image) << "a settled frame is the same at any later time";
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
    env.clock().advance(1);
    model.setLevel(LevelHUD{LevelHUD::Kind::volume, 0.5f, false, std::nullopt});
    view.sync(FrameTime::now(env.clock()));
    // Long enough for the band to swap to the level and for any glide to end, with 0.05 s to
    // spare.
    env.clock().advance(LevelHUDView::glide(0) + IslandView::kLevelSwap + 0.05);
    DrawnTexts texts;
    IslandSnapshots::render(view, FrameTime::now(env.clock()), IslandSnapshots::kPanelSize, &texts);
    EXPECT_EQ(view.content().kind(), IslandContent::Kind::timer) << "the hovered tab stays";
    const DrawnTexts::Text* percent = nullptr;
    for (const auto& text : texts.texts())
        if (text.text == "50") percent = &text;
    ASSERT_NE(percent, nullptr);
    EXPECT_LT(percent->rect.bottom(), notch.topReserve) << "in the band";
    // The panel is centred on the notch, so half the panel's width less half the notch's is the
    // notch's left edge.
    EXPECT_LT(percent->rect.right(), IslandSnapshots::kPanelSize.width() / 2.0 - notch.width / 2)
        << "left of the notch";
    EXPECT_EQ(view.hits().named("tab.timer"), nullptr) << "the tabs give way while the level shows";
}

TEST(LevelHUDView, TheBandGlidesOnItsOwnScheduleAndStopsOnceSettled) {
    TestHost env;
    FixedTextMeasurer fixed;
    TestCards cards;
    TestModel model{env};
    const NotchGeometry notch{200, 38, true};
    IslandWidget widget{model, notch, 1, env.clock(), cards};
    widget.resize(IslandSnapshots::kPanelSize);
    const QSizeF panel(IslandSnapshots::kPanelSize);
    model.setSection(IslandSection::timer);
    model.setHoveredDisplay(1);
    model.setIsHovered(true);
    env.clock().advance(2);
    widget.grab();
    // The number of timers with the island at rest, which the counts below are measured against.
    const int idle = env.clock().scheduledCount();
    model.setLevel(volume(0.5f));
    env.clock().advance(1);  // the band's swap is over
    widget.grab();
    EXPECT_TRUE(widget.view().motions(panel, FrameTime::now(env.clock())).empty()) << "a new card stands still";
    EXPECT_EQ(env.clock().scheduledCount(), idle);

    // The second level gives the bar, the symbol and the number something to glide from; the first
    // one simply appeared.
    model.setLevel(volume(0.8f));
    // The simulated clock has not moved since the level was set, so this is also the moment the
    // glide begins.
    const double t = FrameTime::now(env.clock());
    const auto moving = widget.view().motions(panel, t);
    ASSERT_EQ(moving.size(), 1u);
    const QRectF island = widget.view().islandRect(panel, t);
    // The island reaches equally far on both sides of the notch, so half of what the notch leaves
    // is the width of the left side. Only that strip has to be repainted for each frame.
    EXPECT_EQ(moving[0].rect, QRectF(island.left(), island.top(), (island.width() - notch.width) / 2, notch.topReserve))
        << "the band's left side, not the island";
    EXPECT_DOUBLE_EQ(moving[0].interval, 1.0 / 60);
    EXPECT_EQ(env.clock().scheduledCount(), idle + 1) << "one timer for the band, none for the island";

    // Any moment of the glide draws offscreen from the model alone.
    DrawnTexts mid;
    // The clock stays at the start of the glide while this frame is drawn 0.08 s into it, so the
    // moment must come from the argument and not from the clock.
    IslandSnapshots::render(widget.view(), t + 0.08, IslandSnapshots::kPanelSize, &mid);
    QStringList numbers;
    // Keeps only the texts in the band, leaving out those of the timer tab below it.
    for (const auto& text : mid.texts())
        if (text.rect.bottom() < notch.topReserve) numbers.append(text.text);
    EXPECT_EQ(numbers, (QStringList{"50", "80"}));

    env.clock().advance(1);
    // Paints once more after the glide, since painting must not schedule a further frame either.
    widget.grab();
    EXPECT_TRUE(widget.view().motions(panel, FrameTime::now(env.clock())).empty());
    EXPECT_EQ(env.clock().scheduledCount(), idle) << "nothing is scheduled once the glide has settled";
}
