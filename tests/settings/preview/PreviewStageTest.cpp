#include "settings/preview/PreviewStage.h"

#include "app/joins/LockScreenArtworkView.h"
#include "base/SettingsKeys.h"
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "lockscreen/LockScreenStyle.h"
#include "media/artwork/ArtworkImages.h"
#include "media/views/MediaCards.h"
#include "settings/preview/PreviewDirector.h"
#include "support/ImageChecks.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "ui/FrameTime.h"
#include "ui/text/DrawnTexts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ImageChecks;

namespace {

constexpr double kWidth = PreviewStage::kIdealWidth;
// Where the scaled island's 760-point host lands on the stage.
constexpr double kFrameLeft = (kWidth - 760 * 0.62) / 2;

// A section's stage with the program's card painters, the music card's too.
struct Stage {
    explicit Stage(PreviewScene scene) : director(scene, services()) {
        MediaCards::addTo(cards, covers, flip, env.clock());
    }
    PreviewDirector::Services services() {
        return {env.clock(), env.defaults(), env.host().accessibility(), flip, PreviewDirector::cacheFolder()};
    }
    // The step played out, then the stage as drawn then.
    QImage at(int step, DrawnTexts* texts = nullptr) {
        while (director.step() != step) director.advance();
        env.clock().advance(1.5);
        return stage.picture(kWidth, FrameTime::now(env.clock()), texts);
    }

    TestHost env;
    CoverFlip flip{env.clock(), env.defaults()};
    ArtworkImages covers{env.clock()};
    TestCards cards;
    PreviewDirector director;
    PreviewStage stage{director, cards, env.defaults(), env.clock(), [this](CoverFlip& f) {
                           return std::make_unique<LockScreenArtworkView>(covers, f, env.clock());
                       }};
};

// The island's black body, against the stage's dark grey fill.
bool island(const QColor& c) { return c.red() < 6 && c.green() < 6 && c.blue() < 6 && c.alpha() == 255; }

}  // namespace

TEST(PreviewStage, IsADarkRoundedPanelOfFixedHeightNamedPreview) {
    Stage s(PreviewScene::general);
    EXPECT_EQ(s.stage.accessibleName(), "Preview");
    EXPECT_EQ(s.stage.height(), 132);
    EXPECT_TRUE(s.stage.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage image = s.at(0);
    EXPECT_EQ(image.size(), QSize(522, 132));
    EXPECT_EQ(at(image, 0, 0).alpha(), 0) << "the corners are cut round";
    EXPECT_EQ(at(image, 521, 131).alpha(), 0);
    EXPECT_TRUE(near(at(image, 30, 66), QColor(14, 14, 16), 1)) << "the fill";
    const QColor border = at(image, 261, 131);
    EXPECT_TRUE(near(border, QColor(34, 34, 36), 3)) << "white at 8 % over the fill, inside the edge";
}

// The island hangs from the stage's top centre at 0.62 of its size, where
// the island's own view places it in a 760 × 260 host: the widgets loop's
// volume card after the pill.
TEST(PreviewStage, TheWidgetsLoopShowsTheLevelCardScaledFromTheTopCentre) {
    Stage s(PreviewScene::widgets);
    const QRect pill = bounds(s.at(0), island);
    const QImage image = s.at(1);
    ASSERT_EQ(s.director.model().content(false).kind(), IslandContent::Kind::level);
    IslandView view(s.director.model(), NotchGeometry{120, 0, false}, std::nullopt, s.cards);
    const double t = FrameTime::now(s.env.clock());
    view.sync(t);
    const QRectF rect = view.islandRect({760, 260}, t);
    const QRectF expected(kFrameLeft + rect.x() * 0.62, rect.y() * 0.62, rect.width() * 0.62, rect.height() * 0.62);
    const QRect card = bounds(image, island);
    EXPECT_NEAR(card.center().x(), kWidth / 2, 1.5);
    EXPECT_NEAR(card.left(), expected.left(), 1.5);
    EXPECT_NEAR(card.width(), expected.width(), 2);
    EXPECT_NEAR(card.height(), expected.height(), 2);
    EXPECT_NE(card.size(), pill.size()) << "the pill before it";
}

// What reaches below the stage's 132 points is cut: the open music card
// with its lyrics runs off the stage's bottom edge, and nothing is drawn
// beside the 471.2-point frame the island is laid out in.
TEST(PreviewStage, TheIslandIsCutAtTheStagesEdges) {
    Stage s(PreviewScene::music);
    const QImage open = s.at(1);
    EXPECT_EQ(open.height(), 132);
    const QRect card = bounds(open, island);
    EXPECT_EQ(card.bottom(), 130) << "through to the border row";
    EXPECT_GE(card.left(), int(kFrameLeft));
    EXPECT_LE(card.right(), int(kFrameLeft + 471.2));
}

// The stage draws the island with the island's own card painters: the open
// music card's title is the text the island's view draws, where that view
// draws it, scaled.
TEST(PreviewStage, TheMusicCardDrawsTheTrackAsTheIslandsCardDoes) {
    Stage s(PreviewScene::music);
    DrawnTexts onStage;
    s.at(1, &onStage);

    IslandView view(s.director.model(), NotchGeometry{120, 0, false}, std::nullopt, s.cards);
    const double t = FrameTime::now(s.env.clock());
    view.sync(t - 1.5);
    DrawnTexts onIsland;
    IslandSnapshots::render(view, t, {760, 260}, &onIsland);

    const QString title = PreviewDirector::track(s.env.clock()).title;
    const auto find = [&title](const DrawnTexts& texts) -> std::optional<DrawnTexts::Text> {
        for (const auto& text : texts.texts())
            if (text.full.startsWith(title)) return text;
        return std::nullopt;
    };
    const auto island = find(onIsland);
    const auto staged = find(onStage);
    QStringList drawn;
    for (const auto& text : onIsland.texts()) drawn.append(text.full);
    ASSERT_TRUE(island) << "the island's card draws the title: " << drawn.join(" | ").toStdString();
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->text, island->text) << "cut short alike";
    EXPECT_NEAR(staged->rect.x(), kFrameLeft + island->rect.x() * 0.62, 0.5);
    EXPECT_NEAR(staged->rect.y(), island->rect.y() * 0.62, 0.5);
    EXPECT_NEAR(staged->rect.width(), island->rect.width() * 0.62, 0.5);
}

TEST(PreviewStage, FollowsTheIslandStyleAsTheLiveIslandDoes) {
    Stage s(PreviewScene::widgets);
    const int attached = bounds(s.at(1), island).top();
    s.env.defaults().set(Settings::islandStyle.text(), "floating");
    const int floating = bounds(s.at(1), island).top();
    EXPECT_NEAR(floating - attached, 8 * 0.62, 1) << "8 points below the edge, scaled";
}

// The lock-screen section shows the stored style's name and description.
TEST(PreviewStage, TheLockScreenSceneNamesTheStoredStyle) {
    Stage s(PreviewScene::lockScreen);
    s.env.defaults().set(Settings::lockScreenStyle.text(), "vinyl");
    DrawnTexts texts;
    const QImage image = s.at(0, &texts);
    // The miniature's texts come first, then the style's name and description.
    qsizetype first = 0;
    while (first < texts.texts().size() && texts.texts()[first].text != "Vinyl") ++first;
    ASSERT_LT(first + 1, texts.texts().size());
    EXPECT_EQ(texts.texts()[first].weight, QFont::DemiBold);
    QString detail;
    for (qsizetype i = first + 1; i < texts.texts().size(); ++i) {
        EXPECT_LE(texts.texts()[i].rect.width(), 220.5);
        EXPECT_NEAR(texts.texts()[i].opacity, 0.55, 0.01);
        detail += (i > first + 1 ? " " : "") + texts.texts()[i].text;
    }
    EXPECT_EQ(detail, LockScreenStyles::detail(LockScreenStyle::vinyl)) << "wrapped at spaces, every word kept";

    // Left of them, the style's miniature with its clock, 190 wide, in the
    // vertical middle: hardly a pixel of the spot keeps the stage's fill.
    const QRectF spot = texts.texts()[first].rect;
    const QRect thumb(int(spot.left() - 18 - 190), int(66 - 59), 190, 118);
    const auto stageFill = [](const QColor& c) { return c == QColor::fromRgb(14, 14, 16); };
    EXPECT_LT(count(image, stageFill, thumb.adjusted(8, 8, -9, -9)), 20);
    bool clock = false;
    for (qsizetype i = 0; i < first; ++i) clock = clock || texts.texts()[i].text == "9:41";
    EXPECT_TRUE(clock) << "the miniature's clock is drawn before the style's name";
}

// Only the stage on screen plays its loop.
TEST(PreviewStage, ShowingStartsTheLoopAndHidingStopsIt) {
    Stage s(PreviewScene::faceID);
    s.stage.show();
    EXPECT_TRUE(s.director.isPlaying());
    s.env.clock().advance(1.6);
    EXPECT_EQ(s.director.step(), 1);
    s.stage.hide();
    EXPECT_FALSE(s.director.isPlaying());
    s.env.clock().advance(10);
    EXPECT_EQ(s.director.step(), 1);
}
