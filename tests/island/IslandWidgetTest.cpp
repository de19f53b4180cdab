/*
 * Puts an island widget over a test model and a clock that moves only when told, then checks what
 * a grab of it shows. Hover and settings changes reach the widget through the model and the
 * defaults; advancing the clock lets the spring run; a grab paints the state of that moment. Tests
 * that click or ask for a tooltip grab first and then take the point from the view's hit areas.
 * Sizes are checked after the clock has passed the spring's settling time.
 */
#include "base/SettingsKeys.h"
#include "island/IslandWidget.h"
#include "model/IslandModel.h"
#include "platform/UserDefaults.h"
#include "platform/screens/Screens.h"
#include "support/ImageChecks.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"
#include "widgets/keepawake/Caffeinate.h"

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {
// The fixed pixel rectangles of the first two tests hold for this geometry; the last test derives
// its own from a screen.
const NotchGeometry kNotched{200, 38, true};

// Renders the widget on the spot, so each call is also one paint for takePaints.
QImage grab(IslandWidget& widget) { return widget.grab().toImage(); }
}  // namespace

TEST(IslandWidget, DrawsTheIslandAtTheClocksMomentAndFollowsTheModel) {
    TestHost env;
    TestCards cards;
    TestModel model(env, IslandModel::Role::preview);
    IslandWidget widget(model, kNotched, 1, env.clock(), cards);
    widget.followSettings(env.defaults());
    widget.resize(900, 420);
    EXPECT_EQ(widget.objectName(), "island");
    EXPECT_TRUE(ImageChecks::fullyTransparent(grab(widget))) << "idle beside a notch";

    // The hovered display must be the number given to the widget, here 1, as well as the hover
    // being set.
    model.setHoveredDisplay(1);
    model.setIsHovered(true);
    // The change was noted when it happened: a moment later the island is
    // still on its way; once the spring has settled it has its full size.
    env.clock().advance(0.1);
    const QRect moving = ImageChecks::opaqueBounds(grab(widget));
    EXPECT_LT(moving.width(), 490);
    env.clock().advance(1.5);
    // The island is centred in the 900 wide widget: (900 - 490) / 2 = 205.
    EXPECT_EQ(ImageChecks::opaqueBounds(grab(widget)), QRect(205, 0, 490, 94));

    // A click on a tab chooses it.
    const QPoint timer = widget.view().hits().named("tab.timer")->rect.center().toPoint();
    QTest::mouseClick(&widget, Qt::LeftButton, {}, timer);
    EXPECT_EQ(model.section(), IslandSection::timer);

    // The settings redraw it at once.
    env.defaults().set(Settings::islandStyle.text(), "floating");
    // The clock has not moved since the setting was written, so the new style must show without
    // waiting for time to pass.
    grab(widget);
    // The open island's bounds begin at (205, 0), so this pixel is its top left corner.
    EXPECT_EQ(ImageChecks::at(grab(widget), 205, 0).alpha(), 0) << "rounded top corners";
}

// Frames are drawn at the wall clock's moment, but the island's spring keeps
// the monotonic clock's pace: the user moving the clock, either way and any
// distance, neither stalls it nor skips it, and the settled island is drawn.
TEST(IslandWidget, MovingTheWallClockNeitherStallsNorSkipsNorBlanksTheSpring) {
    TestHost env;
    TestCards cards;
    TestModel model(env, IslandModel::Role::preview);
    IslandWidget widget(model, kNotched, 1, env.clock(), cards);
    widget.followSettings(env.defaults());
    widget.resize(900, 420);
    const QRect open(205, 0, 490, 94);
    const auto width = [&] { return ImageChecks::opaqueBounds(grab(widget)).width(); };

    // The same spring on a clock nobody touches, for comparison.
    TestHost still;
    // The twin needs a host of its own: the wall clock jumps are made on env's clock alone, while
    // both clocks are advanced by equal amounts.
    TestModel stillModel(still, IslandModel::Role::preview);
    IslandWidget stillWidget(stillModel, kNotched, 1, still.clock(), cards);
    stillWidget.followSettings(still.defaults());
    stillWidget.resize(900, 420);
    const auto stillWidth = [&] { return ImageChecks::opaqueBounds(grab(stillWidget)).width(); };

    struct Step {
        QDateTime wallClock;
        const char* what;
    };
    // The order gives one jump forwards, a small one back and a large one back, all made while the
    // spring is moving.
    const QList<Step> steps{
        {QDateTime(QDate(2030, 1, 1), QTime(0, 0), QTimeZone::utc()), "forward to 2030"},
        {QDateTime(QDate(2029, 12, 31), QTime(23, 0), QTimeZone::utc()), "back an hour"},
        {QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()), "back to 2001"},
    };
    // Closing starts from the settled open island that the first pass leaves behind.
    for (const bool opening : {true, false}) {
        for (IslandModel* m : {static_cast<IslandModel*>(&model), static_cast<IslandModel*>(&stillModel)}) {
            m->setHoveredDisplay(1);
            m->setIsHovered(opening);
        }
        for (const Step& step : steps) {
            // Each step lasts 0.04 + 0.02 = 0.06 s with the jump in between, so the three steps
            // cover only the first 0.18 s of the motion.
            env.clock().advance(0.04);
            still.clock().advance(0.04);
            env.clock().setWallClock(step.wallClock);
            env.clock().advance(0.02);
            still.clock().advance(0.02);
            EXPECT_EQ(width(), stillWidth()) << step.what << (opening ? ", opening" : ", closing");
        }
        // Equal widths alone would not show that the widget still asks to be redrawn, because
        // every grab forces a paint. The count of asked frames shows it.
        const quint64 before = widget.framesAsked();
        env.clock().advance(0.1);
        still.clock().advance(0.1);
        EXPECT_GE(widget.framesAsked() - before, 5u) << "frames keep coming after the steps";
        EXPECT_EQ(width(), stillWidth());
        env.clock().advance(1.5);
        still.clock().advance(1.5);
        if (opening) {
            EXPECT_EQ(ImageChecks::opaqueBounds(grab(widget)), open) << "settled open";
        } else {
            EXPECT_TRUE(ImageChecks::fullyTransparent(grab(widget))) << "settled idle beside the notch";
        }
        // Settled, the clock moved again: the island stays as it is and asks for nothing.
        const quint64 settled = widget.framesAsked();
        env.clock().setWallClock(QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc()));
        // Only env's clock gets this second. The twin falls behind by it, but both springs are at
        // rest, so the next pass still compares equal motions.
        env.clock().advance(1);
        EXPECT_EQ(widget.framesAsked(), settled);
        if (opening) {
            EXPECT_EQ(ImageChecks::opaqueBounds(grab(widget)), open) << "after the spring";
        }
    }
}

TEST(IslandWidget, CountsItsPaintsUntilTheyAreTaken) {
    TestHost env;
    TestCards cards;
    TestModel model(env, IslandModel::Role::preview);
    IslandWidget widget(model, kNotched, 1, env.clock(), cards);
    widget.resize(900, 420);
    // Drops whatever was painted during setup, so that exactly the three grabs below are counted.
    widget.takePaints();
    for (int i = 0; i < 3; ++i) grab(widget);
    const auto paints = widget.takePaints();
    EXPECT_EQ(paints.count, 3u);
    EXPECT_GE(paints.medianMs, 0.0);
    const auto none = widget.takePaints();
    EXPECT_EQ(none.count, 0u) << "taken paints start the count again";
    // With no paints to take, the median is a plain 0.
    EXPECT_EQ(none.medianMs, 0.0);
}

TEST(IslandWidget, TooltipsAndTheKeepAwakeCup) {
    TestHost env;
    TestCards cards;
    TestModel model(env, IslandModel::Role::preview);
    // Hover is set before the widget exists and the clock never moves in this test, so the cup
    // must be there at the first grab.
    model.setIsHovered(true);
    IslandWidget widget(model, kNotched, std::nullopt, env.clock(), cards);
    widget.followSettings(env.defaults());
    widget.resize(900, 420);
    grab(widget);
    const QPoint cup = widget.view().hits().named("caffeine")->rect.center().toPoint();
    QHelpEvent help(QEvent::ToolTip, cup, widget.mapToGlobal(cup));
    // sendEvent delivers at once and leaves ownership here, so the text can be read on the next
    // line and the same event sent again later.
    QApplication::sendEvent(&widget, &help);
    EXPECT_EQ(QToolTip::text(), "Keep the Mac awake");
    QTest::mouseClick(&widget, Qt::LeftButton, {}, cup);
    EXPECT_TRUE(Caffeinate::of(env.host().powerAssertions(), env.host().screenLock()).isOn());
    grab(widget);
    QApplication::sendEvent(&widget, &help);
    EXPECT_EQ(QToolTip::text(), "Let the Mac sleep");
    // The tooltip is shared by the whole application; left up, it would reach into the next test.
    QToolTip::hideText();
}

TEST(IslandWidget, SwitchingASettingOfTheContentRedrawsTheIslandAtItsNewSize) {
    TestHost env;
    ScreenInfo screen;  // a notch 185 wide and 32 high, with a camera for the mirror tab
    screen.displayID = 1;
    screen.frame = QRectF(0, 0, 1512, 982);
    screen.safeAreaTop = 32;
    // The screens are set before the model is built, and the notch is derived from the same
    // screen.
    env.host().screens().setScreens({screen});
    const NotchGeometry notch = NotchGeometry::of(screen);
    TestCards cards;
    TestModel model(env);
    model.setHoveredDisplay(1);
    model.setIsHovered(true);
    IslandWidget widget(model, notch, 1, env.clock(), cards);
    widget.followSettings(env.defaults());
    widget.resize(900, 420);
    env.clock().advance(2);
    ASSERT_EQ(widget.view().size(), QSizeF(475, 88)) << "the shelf beside four tabs";
    // The size drawn at the clock's present moment, while view().size() is the size the island is
    // heading for.
    const auto drawn = [&] {
        return widget.view().islandRect(QSizeF(widget.size()), FrameTime::now(env.clock())).size();
    };
    EXPECT_EQ(drawn(), QSizeF(475, 88));

    // Created after the island has settled, so it counts only moves caused by the setting.
    QSignalSpy moved(&widget, &IslandWidget::islandMoved);
    Settings::clipboardHistory.write(env.defaults(), true);
    EXPECT_GE(moved.count(), 1) << "the change reaches the island as it happens";
    // The target goes from 475 to 485 before the clock moves; the drawn size is checked only after
    // two more seconds.
    EXPECT_EQ(widget.view().size(), QSizeF(485, 88)) << "a fifth tab widens the strip";
    env.clock().advance(2);
    grab(widget);
    EXPECT_EQ(drawn(), QSizeF(485, 88)) << "and springs there";
}
