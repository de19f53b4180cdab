#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "base/WebEndpoints.h"
#include "island/IslandPanel.h"
#include "island/IslandWidget.h"
#include "island/IslandWindow.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "lockscreen/backdrop/LockScreenClick.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "media/ActivePlayer.h"
#include "media/PlayerModes.h"
#include "media/SpotifyLikes.h"
#include "media/artwork/ArtworkImages.h"
#include "media/sources/BrowserSource.h"
#include "media/sources/MusicSource.h"
#include "media/sources/SpotifySource.h"
#include "media/views/MediaCards.h"
#include "media/views/MusicVolume.h"
#include "model/IslandModel.h"
#include "model/media/CoverFlip.h"
#include "platform/UserDefaults.h"
#include "platform/input/Pointer.h"
#include "platform/players/AppleEvents.h"
#include "platform/screens/ScreenCoordinates.h"
#include "platform/screens/Screens.h"
#include "platform/session/ScreenLock.h"
#include "platform/sim/players/SimPlayer.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/ModelWrites.h"
#include "support/TestBrowserSource.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestLockScreen.h"
#include "support/TestModel.h"
#include "support/TestPanels.h"
#include "support/TestScreens.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"
#include "widgets/keepawake/Caffeinate.h"

namespace {

// A 1512 × 982 display with a 192-point notch, 32 high: its idle island is
// 192 × 32 at x 660…852, y 950…982.
ScreenInfo builtIn() { return TestScreens::notchedBuiltIn(32); }

// A 1920 × 1080 display right of it, without a notch: its idle island is
// 150 × 32, centred on x 2472, from y 1048 up to 1080.
ScreenInfo studio() { return TestScreens::studio(); }

const QPointF kOnIsland1(756, 970);
const QPointF kOnIsland2(2472, 1060);
const QPointF kFarAway(756, 100);

NowPlaying track(bool playing) { return TestTracks::song(playing); }

using Fields = ModelWrites::Fields;

QImage grab(const IslandPanel& panel) { return panel.window().grab().toImage(); }

class IslandPanelTest : public ::testing::Test {
protected:
    IslandPanelTest() {
        env.host().screens().setScreens({builtIn(), studio()});
        volume.addTo(cards);
    }

    void moveTo(const QPointF& point) { env.host().pointer().moveTo(point); }

    std::unique_ptr<IslandPanel> mainPanel(const std::optional<ScreenInfo>& screen = builtIn()) {
        auto panel = std::make_unique<IslandPanel>(model, std::nullopt, services(env));
        TestPanels::followLock(*panel, *lockScreen, player, modes);
        panel->followBuiltInDisplay(screen);
        return panel;
    }

    // The panel's services, all from the test's simulated desktop.
    IslandPanel::Services services(TestHost& env) { return TestPanels::services(env.host(), cards); }

    QStringList logMatching(const QString& pattern) const {
        return env.logMessages().filter(QRegularExpression(pattern));
    }

    TestHost env;
    FixedTextMeasurer measurer;
    TestCards cards;
    TestModel model{env, IslandModel::Role::preview};
    TestBrowserSource browserSource{env};
    BrowserSource& browsers = browserSource.source;
    AutomationPermission::Services permission{env.host().runningApplications(), env.host().appleEvents(), env.clock(),
                                              env.host().threads()};
    SpotifySource spotify{env.host().playerScripting(), env.clock(), permission};
    MusicSource music{env.host().playerScripting(), env.clock(), permission, env.home() + "/Library/Caches"};
    ActivePlayer player{
        {env.clock(), env.host().runningApplications(), env.host().application(), spotify, music, browsers}};
    MusicVolume volume{env.clock(), player};
    WebEndpoints endpoints{env.defaults(), {}};
    SpotifyLikes likes{{env.clock(), env.defaults(), env.host().keychain(), env.host().localDirectory().currentUser(),
                        env.host().workspace(), endpoints}};
    PlayerModes modes{{env.clock(), player, spotify, music, likes}};
    CoverFlip covers{env.clock(), env.defaults()};
    // The lock screen's front door, as the program makes it; it follows the main panel.
    std::unique_ptr<LockScreenSubsystem> lockScreen =
        std::make_unique<LockScreenSubsystem>(model, TestLockScreen::services(env.host(), covers));
};

}  // namespace

TEST_F(IslandPanelTest, MainPanelHangsFromTheTopCentreOfItsDisplayOnceFollowed) {
    IslandPanel panel(model, std::nullopt, services(env));
    EXPECT_FALSE(panel.isShown()) << "the main panel waits for its display";
    EXPECT_FALSE(panel.islandScreen());
    EXPECT_EQ(panel.notch(), (NotchGeometry{150, 0, false}));
    EXPECT_TRUE(panel.ignoresMouseEvents());

    panel.followBuiltInDisplay(builtIn());
    EXPECT_TRUE(panel.isShown());
    EXPECT_EQ(panel.frame(), QRectF(306, 562, 900, 420));
    EXPECT_EQ(panel.window().pos(), QPoint(306, 0)) << "the window's own coordinates run down from the top";
    EXPECT_EQ(panel.window().size(), QSize(900, 420));
    EXPECT_EQ(panel.notch(), (NotchGeometry{192, 32, true}));
    EXPECT_EQ(panel.islandFrame(), QRectF(660, 950, 192, 32));
    EXPECT_EQ(panel.window().island(), QRectF(354, 0, 192, 32));
    EXPECT_TRUE(panel.ignoresMouseEvents()) << "clicks pass through until the pointer reaches the island";

    // With no screen given it takes the first one; with none at all it hides.
    panel.followBuiltInDisplay(std::nullopt);
    EXPECT_EQ(panel.islandScreen()->displayID, 1u);
    env.host().screens().setScreens({});
    panel.followBuiltInDisplay(std::nullopt);
    EXPECT_FALSE(panel.isShown());
}

TEST_F(IslandPanelTest, APanelNotOnScreenIsNeverHovered) {
    IslandPanel panel(model, std::nullopt, services(env));  // not placed yet: its frame is the default one
    moveTo(panel.islandFrame().center());
    EXPECT_FALSE(model.isHovered());

    panel.followBuiltInDisplay(builtIn());
    env.host().screens().setScreens({});
    panel.followBuiltInDisplay(std::nullopt);  // no screens left: ordered out
    moveTo(panel.islandFrame().center());
    EXPECT_FALSE(model.isHovered());
}

TEST_F(IslandPanelTest, MirrorPanelIsPlacedAndShownAtOnce) {
    IslandPanel mirror(model, studio(), services(env));
    EXPECT_TRUE(mirror.isShown());
    EXPECT_EQ(mirror.mirrorScreen()->displayID, 2u);
    EXPECT_EQ(mirror.islandScreen()->displayID, 2u);
    EXPECT_EQ(mirror.frame(), QRectF(2022, 660, 900, 420));
    // The taller display reaches above the first one's top edge.
    EXPECT_EQ(mirror.window().pos(), QPoint(2022, -98));
    EXPECT_EQ(mirror.islandFrame(), QRectF(2397, 1048, 150, 32));

    // A mirror takes no part in the lock screen.
    model.setNowPlaying(track(false));
    env.host().screenLock().setLocked(true);
    EXPECT_FALSE(model.isLocked());
    EXPECT_EQ(lockScreen->backdropIfMade(), nullptr);
    EXPECT_TRUE(logMatching("^lock: ").isEmpty());
}

TEST_F(IslandPanelTest, TheWindowDrawsTheIslandThroughItsRootView) {
    auto panel = mainPanel();
    IslandWidget* view = panel->contentView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(panel->window().findChild<IslandWidget*>("island"), view);
    EXPECT_EQ(view->geometry(), panel->window().rect()) << "the view fills the window";
    EXPECT_TRUE(ImageChecks::fullyTransparent(grab(*panel))) << "idle beside a notch, the notch itself shows";

    // Hovered and settled: exactly the content's size, centred at the top.
    moveTo(kOnIsland1);
    env.clock().advance(1.5);
    const QSizeF size = model.content(true).size(panel->notch(), int(model.sections().size()));
    ASSERT_GT(size.height(), 60) << "the hovered island opens";
    const QRect expected(qRound(450 - size.width() / 2), 0, qRound(size.width()), qRound(size.height()));
    EXPECT_EQ(ImageChecks::opaqueBounds(grab(*panel)), expected);
    EXPECT_EQ(panel->window().island(), QRectF(expected));

    // Without a notch the idle island stays a small black shape.
    IslandPanel mirror(model, studio(), services(env));
    EXPECT_EQ(ImageChecks::opaqueBounds(grab(mirror)), QRect(375, 0, 150, 32));

    // Each placement makes a new view, with the new display's notch.
    const QPointer<IslandWidget> before = view;
    panel->followBuiltInDisplay(studio());
    EXPECT_TRUE(before.isNull());
    ASSERT_NE(panel->contentView(), nullptr);
    EXPECT_EQ(panel->contentView()->view().notch(), (NotchGeometry{150, 0, false}));
    EXPECT_EQ(panel->contentView()->view().display(), 2u);
    EXPECT_EQ(panel->window().findChildren<IslandWidget*>().size(), 1);
}

// The drawn island takes the pointer whether or not the panel ignores mouse
// events, so a pointer put onto the closed island is seen; with no island
// drawn, the point the window keeps shown must not catch clicks.
TEST(IslandWindow, TakesThePointerWhereTheIslandIsDrawnOnly) {
    IslandWindow window;
    const auto transparent = [&] { return window.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput); };
    EXPECT_TRUE(transparent()) << "nothing drawn yet";

    QPainterPath notch;
    notch.addRoundedRect(QRectF(354, 0, 192, 32), 10, 10);
    window.setIsland(notch);
    ASSERT_TRUE(window.ignoresMouseEvents());
    EXPECT_FALSE(transparent()) << "the closed island takes the pointer";
    window.setIgnoresMouseEvents(false);
    window.setIgnoresMouseEvents(true);
    EXPECT_FALSE(transparent());

    QPainterPath above;  // slid out above the window
    above.addRect(QRectF(354, -40, 192, 32));
    window.setIsland(above);
    EXPECT_TRUE(transparent());
    window.setIsland(notch);
    EXPECT_FALSE(transparent());
}

TEST_F(IslandPanelTest, TheInputShapeFollowsTheIslandAsDrawnWhileHoverFollowsTheContent) {
    auto panel = mainPanel();
    const QRectF idle(354, 0, 192, 32);
    const int timersAtRest = env.clock().scheduledCount();
    auto drawn = [&] {
        return panel->contentView()->view().islandRect(QSizeF(panel->window().size()), FrameTime::now(env.clock()));
    };

    moveTo(kOnIsland1);
    const QRectF open = ScreenCoordinates::toWindow(panel->islandFrame(), panel->frame());
    ASSERT_GT(open.height(), 60) << "the hover takes the opened size at once";
    EXPECT_EQ(panel->window().island(), idle) << "the spring starts where the island was drawn";

    // Half-way the shape is the spring's, between the two sizes.
    env.clock().advance(0.1);
    const QRectF growing = panel->window().island();
    EXPECT_EQ(growing, drawn());
    EXPECT_GT(growing.width(), idle.width());
    EXPECT_LT(growing.width(), open.width());
    EXPECT_EQ(panel->window().outline(), panel->contentView()->outline());

    env.clock().advance(1.5);
    EXPECT_EQ(panel->window().island(), open);

    // Closing springs back the same way once the grace period is over.
    moveTo(kFarAway);
    env.clock().advance(0.14 + 0.1);
    EXPECT_LT(panel->window().island().height(), open.height());
    EXPECT_GT(panel->window().island().height(), idle.height());
    env.clock().advance(1.5);
    EXPECT_EQ(panel->window().island(), idle);
    EXPECT_EQ(env.clock().scheduledCount(), timersAtRest) << "no frames are asked for once the island rests";
}

TEST_F(IslandPanelTest, ClicksOnTheIslandReachTheViewAndAreLogged) {
    auto panel = mainPanel();
    moveTo(kOnIsland1);
    env.clock().advance(1.5);
    ASSERT_FALSE(panel->ignoresMouseEvents());
    grab(*panel);  // the frame that records where the tabs are
    const HitRegions& hits = panel->contentView()->view().hits();
    ASSERT_NE(hits.named("tab.timer"), nullptr);
    ASSERT_NE(hits.named("caffeine"), nullptr);
    // Through the window system, as the pointer would: the window hands the
    // press to the view under it.
    auto click = [&](QPointF point) {
        QTest::mouseClick(panel->window().windowHandle(), Qt::LeftButton, {}, point.toPoint());
        env.clock().runPending();
    };

    const QPointF tab = hits.named("tab.timer")->rect.center();
    click(tab);
    EXPECT_EQ(model.section(), IslandSection::timer);

    const QPointF cup = hits.named("caffeine")->rect.center();
    EXPECT_EQ(panel->window().childAt(cup.toPoint()), panel->contentView()) << "its tooltips come from the view too";
    click(cup);
    EXPECT_TRUE(Caffeinate::of(env.host().powerAssertions(), env.host().screenLock()).isOn());
    Caffeinate::of(env.host().powerAssertions(), env.host().screenLock()).stop();

    // A press on the island away from any control is logged once as well.
    const QPointF body(450, panel->window().island().bottom() - 10);
    click(body);
    auto logged = [](QPointF p) {
        return QStringLiteral("island: mouseDown at %1,%2").arg(int(p.x())).arg(int(420 - p.y()));
    };
    EXPECT_EQ(logMatching("^island: "), (QStringList{logged(tab), logged(cup), logged(body)}));
    EXPECT_EQ(model.section(), IslandSection::timer);
}

TEST_F(IslandPanelTest, HoverOpensAtOnceAndClosesOnly0_14sAfterThePointerLeft) {
    auto panel = mainPanel();
    moveTo(kFarAway);
    ModelWrites writes(model);

    moveTo(kOnIsland1);
    EXPECT_EQ(writes.take(), (Fields{"hoveredDisplay", "isHovered"}));
    EXPECT_TRUE(model.isHovered());
    EXPECT_EQ(model.hoveredDisplay(), 1u);
    EXPECT_FALSE(panel->ignoresMouseEvents());

    // Moving about over the island writes nothing.
    moveTo(kOnIsland1 + QPointF(30, 0));
    EXPECT_EQ(writes.take(), Fields{});

    // Out for less than 0.14 s and back: the island stays open, nothing written.
    moveTo(kFarAway);
    env.clock().advance(0.1);
    moveTo(kOnIsland1);
    env.clock().advance(1);
    EXPECT_EQ(writes.take(), Fields{});
    EXPECT_TRUE(model.isHovered());
    EXPECT_FALSE(panel->ignoresMouseEvents());

    // Out for good: mouse events are still taken during the grace period.
    moveTo(kFarAway);
    moveTo(kFarAway + QPointF(5, 5));
    env.clock().advance(0.139);
    EXPECT_EQ(writes.take(), Fields{});
    EXPECT_FALSE(panel->ignoresMouseEvents());
    env.clock().advance(0.001);
    EXPECT_EQ(writes.take(), (Fields{"isHovered"}));
    EXPECT_FALSE(model.isHovered());
    EXPECT_EQ(model.hoveredDisplay(), 1u) << "the display is left as it was";
    EXPECT_TRUE(panel->ignoresMouseEvents());

    // The 10-point margin counts as the island.
    moveTo(QPointF(655, 945));
    EXPECT_TRUE(model.isHovered());
    moveTo(kFarAway);
    env.clock().advance(0.14);
    moveTo(QPointF(645, 945));
    EXPECT_FALSE(model.isHovered());
}

TEST_F(IslandPanelTest, LeavingTheOpenedIslandIsMeasuredOnItsOpenedSize) {
    auto panel = mainPanel();
    moveTo(kOnIsland1);
    const QRectF opened = panel->islandFrame();
    ASSERT_GT(opened.height(), 32);
    // Below the idle island but inside the opened one: still over it.
    moveTo(QPointF(756, opened.y() + 5));
    env.clock().advance(1);
    EXPECT_TRUE(model.isHovered());
}

TEST_F(IslandPanelTest, AScrubberDragHoldsTheHover) {
    auto panel = mainPanel();
    moveTo(kOnIsland1);
    model.setScrubbing(42.0);
    ModelWrites writes(model);

    moveTo(kFarAway);
    env.clock().advance(2);
    EXPECT_EQ(writes.take(), Fields{});
    EXPECT_TRUE(model.isHovered());
    EXPECT_FALSE(panel->ignoresMouseEvents());

    // The drag ends: the island stays until the pointer moves again.
    model.setScrubbing(std::nullopt);
    env.clock().advance(1);
    EXPECT_TRUE(model.isHovered());
    moveTo(kFarAway + QPointF(1, 0));
    env.clock().advance(0.14);
    EXPECT_FALSE(model.isHovered());
    EXPECT_TRUE(panel->ignoresMouseEvents());

    // A drag that starts during the grace period keeps the island too.
    moveTo(kOnIsland1);
    moveTo(kFarAway);
    env.clock().advance(0.1);
    model.setScrubbing(10.0);
    env.clock().advance(0.1);
    EXPECT_TRUE(model.isHovered());
}

// A real drag on the card's scrubber: the island stays open while the
// pointer wanders off with the button held, and closes after the release.
TEST_F(IslandPanelTest, ADragOnTheScrubberKeepsTheIslandOpenUntilItsRelease) {
    ArtworkImages images{env.clock()};
    MediaCards::addTo(cards, images, covers, env.clock(), MediaCards::Controls{model, player, modes});
    auto panel = mainPanel();
    model.setNowPlaying(track(true));
    model.setSection(IslandSection::music);
    moveTo(kOnIsland1);
    env.clock().advance(1);
    IslandWidget* view = panel->contentView();
    ASSERT_TRUE(view);
    view->grab();
    const auto* bar = view->view().hits().named("media.scrubber");
    ASSERT_TRUE(bar);
    const QPointF at = bar->rect.center();
    const auto send = [&](QEvent::Type type, QPointF point) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, view->mapToGlobal(point),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, at);
    ASSERT_TRUE(model.scrubbing());
    moveTo(kFarAway);
    send(QEvent::MouseMove, at + QPointF(0, 300));
    env.clock().advance(2);
    EXPECT_TRUE(model.isHovered()) << "held open by the drag";
    EXPECT_FALSE(panel->ignoresMouseEvents());

    send(QEvent::MouseButtonRelease, at + QPointF(0, 300));
    EXPECT_FALSE(model.scrubbing());
    moveTo(kFarAway + QPointF(1, 0));
    env.clock().advance(0.2);
    EXPECT_FALSE(model.isHovered()) << "the grace period after the release";
}

TEST_F(IslandPanelTest, HoveringTheSecondDisplayMovesTheHoverThere) {
    auto main = mainPanel();
    IslandPanel mirror(model, studio(), services(env));
    moveTo(kOnIsland1);
    ASSERT_TRUE(main->hoveredHere());
    ModelWrites writes(model);

    moveTo(kOnIsland2);
    EXPECT_EQ(writes.take(), (Fields{"hoveredDisplay"}));
    EXPECT_EQ(model.hoveredDisplay(), 2u);
    EXPECT_TRUE(mirror.hoveredHere());
    EXPECT_FALSE(main->hoveredHere());
    EXPECT_FALSE(mirror.ignoresMouseEvents());

    // The first display's grace period finds its island no longer hovered.
    env.clock().advance(0.5);
    EXPECT_EQ(writes.take(), Fields{});
    EXPECT_TRUE(model.isHovered());
    EXPECT_TRUE(main->ignoresMouseEvents()) << "the first window lets the pointer through again at once";
    moveTo(kOnIsland2 + QPointF(10, 0));
    EXPECT_TRUE(main->ignoresMouseEvents());
    EXPECT_FALSE(mirror.ignoresMouseEvents());
    // Each island is sized for its own hover state.
    EXPECT_EQ(main->islandFrame().height(), 32);
    EXPECT_GT(mirror.islandFrame().height(), 32);
}

TEST_F(IslandPanelTest, MouseDownIsLoggedInWholeWindowPoints) {
    auto panel = mainPanel();
    panel->mouseDown(QPointF(12.9, 7.2));
    // Through the window: its own coordinates run down from the top.
    const QPointF local(300.6, 420 - 33.4);
    QMouseEvent press(QEvent::MouseButtonPress, local, panel->window().mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The view under the pointer lets the press go on to the window; it is
    // still logged only once.
    QCoreApplication::sendEvent(panel->contentView(), &press);
    EXPECT_EQ(logMatching("^island: "), (QStringList{"island: mouseDown at 12,7", "island: mouseDown at 300,33"}));
}

TEST_F(IslandPanelTest, ScrollingChangesTheVolumeOnlyOverMediaContent) {
    auto panel = mainPanel();
    const ScrollEvent up{2.0, false, false};
    const struct {
        const char* name;
        bool hovered;
        bool track;
        bool locked;
        bool level;
        IslandSection section;
        bool taken;
    } cases[] = {
        {"not hovered", false, true, false, false, IslandSection::music, false},
        {"expanded card", true, true, false, false, IslandSection::music, true},
        {"files tab", true, true, false, false, IslandSection::files, false},
        {"nothing playing", true, false, false, false, IslandSection::music, false},
        {"pill while locked", true, true, true, false, IslandSection::music, true},
        {"level card while locked", true, false, true, true, IslandSection::music, true},
    };
    for (const auto& c : cases) {
        model.setIsHovered(c.hovered);
        model.setHoveredDisplay(1u);
        model.setNowPlaying(c.track ? std::optional(track(true)) : std::nullopt);
        model.setIsLocked(c.locked);
        model.setLevel(c.level ? std::optional(LevelHUD{LevelHUD::Kind::volume, 0.5f, false, {}}) : std::nullopt);
        model.setSection(c.section);
        EXPECT_EQ(panel->scrollWheel(up), c.taken) << c.name;
        env.clock().advance(2);
    }

    // Through the view and the window: taken events stop there, others go on.
    model.setIsLocked(false);
    model.setLevel(std::nullopt);
    model.setNowPlaying(track(true));
    model.setSection(IslandSection::music);
    const QPointF local(450, 10);
    auto wheel = [&] {
        QWheelEvent event(local, panel->window().mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // As the window system delivers it (sendEvent would make it a
        // synthetic one, which stays where it is sent): what the view leaves
        // goes on to the window.
        QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::instance()->notify(panel->contentView(), &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel());
    model.setSection(IslandSection::files);
    EXPECT_FALSE(wheel());
    env.clock().advance(2);
}

// A trackpad scroll over the card, as the window system delivers it, moves
// the followed player's volume and shows its level for 1.3 s after the last.
TEST_F(IslandPanelTest, AScrollOverTheCardMovesSpotifysVolumeOneRequestAtATime) {
    SimPlayer& spotifyApp = env.host().playerScripting().spotifyPlayer();
    env.host().runningApplications().launch(spotifyApp.bundleID());
    env.host().appleEvents().setAnswer(spotifyApp.bundleID(), AppleEvents::kGranted);
    SimTrack song;
    song.id = "spotify:track:1";
    song.title = "Song";
    song.duration = 200;
    spotifyApp.setQueue({song}, 0, 0, true, false);
    spotifyApp.setVolume(40);
    auto panel = mainPanel();
    moveTo(kOnIsland1);
    model.setSection(IslandSection::music);
    const QPointF local(450, 40);
    const auto scroll = [&](int points) {
        QWheelEvent event(local, panel->window().mapToGlobal(local), QPoint(0, points), QPoint(0, points * 8),
                          Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::instance()->notify(panel->contentView(), &event);
        return event.isAccepted();
    };
    const auto volumeWrites = [&] { return spotifyApp.writes().filter("setSoundVolume"); };

    // Nothing playing: nothing is asked of the player, even over media content.
    EXPECT_FALSE(scroll(8));
    env.clock().advance(1);
    EXPECT_TRUE(volumeWrites().isEmpty());

    model.setNowPlaying(track(true));
    ASSERT_EQ(model.content(true).kind(), IslandContent::Kind::expanded);
    EXPECT_TRUE(scroll(8));   // 2 steps: a request goes out
    EXPECT_TRUE(scroll(12));  // 3 more while it is under way
    EXPECT_TRUE(scroll(4));   // and 1
    env.clock().advance(0.01);
    EXPECT_EQ(volumeWrites(), (QStringList{"setSoundVolume 42", "setSoundVolume 46"}))
        << "what arrived during the first request went out together as the next";
    EXPECT_EQ(spotifyApp.volume(), 46);
    ASSERT_TRUE(model.level());
    EXPECT_EQ(model.level()->kind, LevelHUD::Kind::music);
    EXPECT_FLOAT_EQ(model.level()->value, 0.46f);
    EXPECT_EQ(model.level()->app, "Spotify");

    env.clock().advance(1.0);
    EXPECT_TRUE(scroll(-8));
    env.clock().advance(1.2);
    EXPECT_TRUE(model.level()) << "the last level keeps the card up";
    env.clock().advance(0.11);
    EXPECT_FALSE(model.level()) << "1.3 s after the last level";
    EXPECT_EQ(spotifyApp.volume(), 44);
}
