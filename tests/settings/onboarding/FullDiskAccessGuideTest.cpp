#include "settings/onboarding/FullDiskAccessGuide.h"
#include "settings/onboarding/FullDiskAccessGuideView.h"

#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ImageChecks;
namespace Guide = FullDiskAccessGuide;

namespace {

// The guide drawn alone at loop time t.
QImage frame(double t, QSizeF size = {400, 200}) {
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Guide::paint(painter, size, t, QIcon());
    return image;
}

Guide::Layout layoutAt(double t, QSizeF size = {400, 200}) {
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    const QPainter painter(&image);
    return Guide::layout(painter, size, t);
}

bool accent(const QColor& c) { return near(c, Palette::accent(), 12); }
// The picker's and the dialog's fill, white level 0.23.
bool windowFill(const QColor& c) { return near(c, QColor(59, 59, 59), 2); }

QColor pixel(const QImage& image, QPointF point) { return at(image, int(point.x()), int(point.y())); }
int inside(const QImage& image, const std::function<bool(const QColor&)>& test, const QRectF& area) {
    return count(image, test, area.adjusted(2, 2, -2, -2).toAlignedRect().adjusted(1, 1, -1, -1));
}
double area(const QRectF& rect) { return (rect.width() - 6) * (rect.height() - 6); }

void expectNear(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

}  // namespace

// Each step's caption and each layer from the instant its threshold names,
// a millisecond (the loop's grain) either side of it.
TEST(FullDiskAccessGuide, CaptionAndLayersChangeExactlyAtTheirThresholds) {
    const QString one = "1  Click + under the list";
    const QString two = "2  Applications → Halvane → Open";
    const QString three = "3  Check its switch is on";
    const QString four = "4  Click Quit & Reopen";
    const struct {
        double t;
        QString caption;
        bool plus, picker, entry, open, row, on, dialog, quit;
    } cases[] = {
        {0, one, false, false, false, false, false, false, false, false},
        {1.6, one, false, false, false, false, false, false, false, false},
        {1.601, one, true, false, false, false, false, false, false, false},
        {2.0, one, true, false, false, false, false, false, false, false},
        {2.399, one, true, false, false, false, false, false, false, false},
        {2.4, two, false, true, false, false, false, false, false, false},
        {3.2, two, false, true, false, false, false, false, false, false},
        {3.201, two, false, true, true, false, false, false, false, false},
        {4.4, two, false, true, true, false, false, false, false, false},
        {4.401, two, false, true, true, true, false, false, false, false},
        {4.999, two, false, true, true, true, false, false, false, false},
        {5.0, three, false, false, true, true, true, false, false, false},
        {5.799, three, false, false, true, true, true, false, false, false},
        {5.8, three, false, false, true, true, true, true, false, false},
        {6.999, three, false, false, true, true, true, true, false, false},
        {7.0, four, false, false, true, true, true, true, true, false},
        {8.4, four, false, false, true, true, true, true, true, false},
        {8.401, four, false, false, true, true, true, true, true, true},
        {9.999, four, false, false, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(Guide::caption(c.t), c.caption);
        EXPECT_EQ(Guide::plusPressed(c.t), c.plus);
        EXPECT_EQ(Guide::pickerShown(c.t), c.picker);
        EXPECT_EQ(Guide::entryChosen(c.t), c.entry);
        EXPECT_EQ(Guide::openPressed(c.t), c.open);
        EXPECT_EQ(Guide::newRowShown(c.t), c.row);
        EXPECT_EQ(Guide::switchOn(c.t), c.on);
        EXPECT_EQ(Guide::dialogShown(c.t), c.dialog);
        EXPECT_EQ(Guide::quitPressed(c.t), c.quit);
    }
    // The switch is on from 5.8 and its knob slides over with a 0.25 s ease-out.
    EXPECT_EQ(Guide::switchTravel(5.799), 0);
    EXPECT_EQ(Guide::switchTravel(5.8), 0);
    EXPECT_GT(Guide::switchTravel(5.925), 0.5) << "an ease-out is past halfway at half time";
    EXPECT_LT(Guide::switchTravel(5.925), 1);
    EXPECT_EQ(Guide::switchTravel(6.05), 1);
    EXPECT_EQ(Guide::switchTravel(9.999), 1);
}

// The loop is the frame time modulo 10 in whole milliseconds, so a frame at a
// threshold is at it exactly, whatever the date.
TEST(FullDiskAccessGuide, TheLoopTimeIsTheFrameTimeModuloTenInWholeMilliseconds) {
    const struct {
        double frameTime;
        double loop;
    } cases[] = {
        {0, 0},
        {2.4, 2.4},
        {851'000'002.4, 2.4},
        {851'000'005.0, 5.0},
        {851'000'009.999, 9.999},
        {851'000'010.0, 0},
        {-0.001, 9.999},
        {-7.6, 2.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameTime);
        EXPECT_EQ(Guide::loopTime(c.frameTime), c.loop);
    }
    EXPECT_TRUE(Guide::pickerShown(Guide::loopTime(851'000'002.4))) << "2.4 exactly, not a hair before it";
}

// The pointer's key points, scaled with the guide, and the eased path between them.
TEST(FullDiskAccessGuide, ThePointerFollowsItsKeyPointsEasingInAndOut) {
    const struct {
        double t, w, h;
        QPointF point;
    } cases[] = {
        {0, 400, 200, {280, 50}},    {1.5, 400, 200, {94, 140}},  {2.0, 400, 200, {94, 140}},  // resting on "+"
        {2.6, 400, 200, {94, 140}},  {2.9, 400, 200, {132, 116}},  // halfway in time, halfway in space
        {3.2, 400, 200, {170, 92}},  {3.8, 400, 200, {170, 92}},  {4.4, 400, 200, {288, 116}},
        {5.2, 400, 200, {288, 116}}, {5.8, 400, 200, {310, 130}}, {7.2, 400, 200, {310, 130}},
        {7.8, 400, 200, {260, 117}}, {8.4, 400, 200, {210, 104}}, {9.999, 400, 200, {210, 104}},
        {0.75, 400, 200, {187, 95}}, {0, 800, 300, {560, 75}},    {1.5, 800, 300, {170, 190}},
        {8.4, 560, 200, {290, 104}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " at " << c.w << "×" << c.h);
        expectNear(Guide::cursor(c.t, c.w, c.h), c.point);
        expectNear(Guide::pointerCentre(c.t, c.w, c.h), c.point + QPointF(6, 8));
    }
    // A quarter of the way in time it has gone less than a quarter of the way
    // (a smooth start), three quarters in more than three quarters (a smooth stop).
    const QPointF from = Guide::cursor(0, 400, 200);
    const QPointF to = Guide::cursor(1.5, 400, 200);
    const double span = to.x() - from.x();
    EXPECT_NEAR((Guide::cursor(0.375, 400, 200).x() - from.x()) / span, 0.15625, 1e-12);
    EXPECT_NEAR((Guide::cursor(1.125, 400, 200).x() - from.x()) / span, 0.84375, 1e-12);
    // No jump at a key: it arrives with zero speed.
    EXPECT_LT(QLineF(Guide::cursor(1.5 - 1e-4, 400, 200), to).length(), 1e-4);
    EXPECT_LT(QLineF(Guide::cursor(1e-4, 400, 200), from).length(), 1e-4);
}

// Every part is placed from the size it is given.
TEST(FullDiskAccessGuide, ThePartsArePlacedFromTheGuidesSize) {
    const struct {
        QSizeF size;
        QPointF pane, picker, dialog, caption;
        double paneWidth;
    } cases[] = {
        {{400, 200}, {200, 90}, {200, 94}, {200, 100}, {200, 186}, 248},
        {{560, 200}, {280, 90}, {280, 94}, {280, 100}, {280, 186}, 347.2},
        {{800, 300}, {400, 140}, {400, 144}, {400, 150}, {400, 286}, 496},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "×" << c.size.height());
        const Guide::Layout first = layoutAt(0, c.size);
        expectNear(first.pane.center(), c.pane);
        EXPECT_NEAR(first.pane.width(), c.paneWidth, 1e-9);
        EXPECT_EQ(first.rows.size(), 2);
        EXPECT_TRUE(first.picker.isNull());
        EXPECT_TRUE(first.dialog.isNull());
        expectNear(first.caption.center(), c.caption);
        EXPECT_NEAR(first.pane.left() + 8, first.plus.left(), 1e-9) << "the button bar is padded 8";

        const Guide::Layout picking = layoutAt(3, c.size);
        expectNear(picking.picker.center(), c.picker);
        EXPECT_EQ(picking.picker.width(), 220);
        EXPECT_TRUE(picking.pane.contains(picking.plus));

        const Guide::Layout listed = layoutAt(5, c.size);
        EXPECT_TRUE(listed.picker.isNull());
        EXPECT_EQ(listed.rows.size(), 3);
        expectNear(listed.pane.center(), c.pane);
        EXPECT_GT(listed.pane.height(), first.pane.height());
        EXPECT_NEAR(listed.newSwitch.right(), listed.pane.right() - 8, 1e-9);
        EXPECT_EQ(listed.newSwitch.size(), QSizeF(24, 14));

        const Guide::Layout asking = layoutAt(7, c.size);
        expectNear(asking.dialog.center(), c.dialog);
        EXPECT_EQ(asking.quit.width(), 140);
        EXPECT_EQ(asking.later.width(), 140);
    }
}

// Rendered offscreen, each layer shows exactly while the timeline says, and
// nowhere else.
TEST(FullDiskAccessGuide, EachLayerIsDrawnOnlyWhileTheTimelineShowsIt) {
    const Guide::Layout start = layoutAt(0);
    const QPointF plusPadding(start.plus.left() + 1.5, start.plus.center().y());
    const struct {
        double t;
        bool plus;
    } plusCases[] = {{0, false}, {1.6, false}, {2.0, true}, {2.399, true}, {2.4, false}, {5.5, false}};
    for (const auto& c : plusCases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(accent(pixel(frame(c.t), plusPadding)), c.plus) << "the accent behind \"+\"";
    }

    const Guide::Layout picking = layoutAt(3);
    const struct {
        double t;
        bool picker, entry, open;
    } pickerCases[] = {{2.399, false, false, false}, {2.4, true, false, false}, {3.2, true, false, false},
                       {3.3, true, true, false},     {4.4, true, true, false},  {4.99, true, true, true},
                       {5.0, false, false, false}};
    for (const auto& c : pickerCases) {
        SCOPED_TRACE(c.t);
        const QImage image = frame(c.t);
        // The padding left of the entry shows the picker's own fill.
        const QRectF margin(picking.picker.left(), picking.entry.top(), 10, picking.entry.height());
        EXPECT_EQ(inside(image, windowFill, margin) > area(margin) / 2, c.picker) << "the picker";
        EXPECT_EQ(inside(image, accent, picking.entry) > area(picking.entry) / 2, c.entry) << "the chosen entry";
        EXPECT_EQ(accent(pixel(image, {picking.open.left() + 4, picking.open.center().y()})), c.open)
            << "\"Open\" pressed";
    }

    // The picker's soft shadow falls on the pane beside it, drawn alike
    // every frame.
    const QPointF beside(picking.picker.right() + 1, picking.picker.center().y());
    const QColor bare = pixel(frame(2.399), beside);
    for (int i = 0; i < 2; ++i) EXPECT_LT(pixel(frame(2.4), beside).lightness(), bare.lightness() - 3);

    // The new row's switch: off and knob left when listed, on and knob right
    // once it has slid over.
    const Guide::Layout listed = layoutAt(5);
    const QPointF knobLeft = listed.newSwitch.center() - QPointF(5, 0);
    const QPointF knobRight = listed.newSwitch.center() + QPointF(5, 0);
    const auto white = [](const QColor& c) { return near(c, Qt::white, 8); };
    for (const double t : {5.0, 5.8}) {
        SCOPED_TRACE(t);
        const QImage image = frame(t);
        EXPECT_TRUE(white(pixel(image, knobLeft)));
        EXPECT_FALSE(white(pixel(image, knobRight)));
        EXPECT_FALSE(accent(pixel(image, knobRight)));
    }
    const QImage on = frame(6.0);
    EXPECT_TRUE(white(pixel(on, knobRight)));
    // Nearly all the way to the accent: the colour slides with the knob.
    EXPECT_TRUE(near(pixel(on, knobLeft), Palette::accent(), 24)) << pixel(on, knobLeft).name().toStdString();
    EXPECT_TRUE(accent(pixel(frame(6.05), knobLeft))) << "there";
    EXPECT_TRUE(layoutAt(4.99).newSwitch.isNull());

    const Guide::Layout asking = layoutAt(7);
    const struct {
        double t;
        bool dialog, quit;
    } dialogCases[] = {{6.999, false, false}, {7.0, true, false}, {8.4, true, false}, {9.99, true, true}};
    for (const auto& c : dialogCases) {
        SCOPED_TRACE(c.t);
        const QImage image = frame(c.t);
        const QRectF margin(asking.dialog.left(), asking.quit.top(), asking.quit.left() - asking.dialog.left(),
                            asking.quit.height());
        EXPECT_EQ(inside(image, windowFill, margin) > area(margin) / 2, c.dialog) << "the dialog";
        EXPECT_EQ(accent(pixel(image, {asking.quit.left() + 4, asking.quit.center().y()})), c.quit)
            << "\"Quit & Reopen\"";
    }
}

// The pointer is our own white arrow, its tip on the path's point; the
// caption's capsule is at the bottom; the corners are cut round.
TEST(FullDiskAccessGuide, ThePointerCaptionAndFrameAreDrawnWhereTheyBelong) {
    for (const double t : {0.0, 2.0, 3.5, 9.99}) {
        SCOPED_TRACE(t);
        const QImage image = frame(t);
        const QPointF tip = Guide::cursor(t, 400, 200);
        EXPECT_TRUE(near(pixel(image, tip + QPointF(1.5, 5)), Qt::white, 8)) << "inside the arrow";
        // Over the plain pane and the dark background, nothing white beside it.
        if (t < 2.4) {
            EXPECT_FALSE(near(pixel(image, tip + QPointF(-3, 5)), Qt::white, 40)) << "left of the arrow";
        }
        const QRectF capsule = layoutAt(t).caption;
        EXPECT_TRUE(accent(pixel(image, {capsule.left() + 4, capsule.center().y()})));
        EXPECT_FALSE(accent(pixel(image, {capsule.left() - 3, capsule.center().y()})));
    }
    const QImage image = frame(0);
    EXPECT_EQ(at(image, 0, 0).alpha(), 0);
    EXPECT_EQ(at(image, 399, 199).alpha(), 0);
    EXPECT_NEAR(at(image, 4, 100).alpha(), 89, 2) << "black at 35 %";
    EXPECT_TRUE(near(pixel(image, {280 + 1.5, 55}), Qt::white, 8)) << "at the upper right first";
}

// The view draws the loop's frame at the clock's moment, asks for frames at
// the display's rate while shown, and none while it, or what holds it, is hidden.
TEST(FullDiskAccessGuideView, PaintsTheClocksFrameAndTicksOnlyWhileShown) {
    TestHost env;
    const int timersBefore = env.clock().scheduledCount();
    // 2.0 s into a loop: the "+" is pressed.
    env.clock().setWallClock(FrameTime::toDateTime(851'000'002.0));
    QWidget page;
    page.resize(400, 200);
    auto* view = new FullDiskAccessGuideView(env.clock(), &page);
    view->setGeometry(0, 0, 400, 200);
    EXPECT_EQ(view->objectName(), "notifications.guide");
    EXPECT_FALSE(view->isTicking()) << "not before it is shown";

    page.show();
    ASSERT_TRUE(view->isVisible());
    const QImage shown = view->grab().toImage();
    const Guide::Layout layout = layoutAt(2.0);
    EXPECT_TRUE(accent(pixel(shown, {layout.plus.left() + 1.5, layout.plus.center().y()})));

    env.clock().advance(1.0);
    EXPECT_NEAR(view->framesAsked(), 60, 1);

    view->hide();
    const int whileShown = view->framesAsked();
    env.clock().advance(5);
    EXPECT_EQ(view->framesAsked(), whileShown);
    EXPECT_FALSE(view->isTicking());

    view->show();
    env.clock().advance(0.5);
    EXPECT_NEAR(view->framesAsked(), whileShown + 30, 1);
    page.hide();
    EXPECT_FALSE(view->isTicking()) << "hidden with its page";
    const int afterPage = view->framesAsked();
    env.clock().advance(5);
    EXPECT_EQ(view->framesAsked(), afterPage);

    page.show();
    EXPECT_TRUE(view->isTicking());
    delete view;
    EXPECT_EQ(env.clock().scheduledCount(), timersBefore) << "nothing left behind to tick";
}

// The application's row in the list, and its entry in the picker, show the
// program's icon (its dark ground behind the white face), where the empty
// rows show a grey placeholder; the view on screen draws it too.
TEST(FullDiskAccessGuide, TheApplicationsRowShowsTheProgramsIcon) {
    TestHost env;
    const auto drawn = [](double t) {
        QImage image(QSize(400, 200), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Guide::paint(painter, QSizeF(400, 200), t);
        return image;
    };
    // The icon is 16 points square at the left of its row, or of the picker's entry, inset 4.
    const auto iconGround = [](const QImage& image, const QRectF& row, double inset) {
        return pixel(image, {row.left() + inset + 2, row.center().y() - 6});
    };
    const Guide::Layout listed = layoutAt(5);
    ASSERT_EQ(listed.rows.size(), 3);
    const QImage list = drawn(5);
    const int placeholder = iconGround(list, listed.rows[0], 0).lightness();
    EXPECT_GT(placeholder, 85) << "an empty row's grey placeholder";
    EXPECT_LT(iconGround(list, listed.rows[2], 0).lightness(), std::min(80, placeholder - 20)) << "the program's icon";
    const Guide::Layout picking = layoutAt(3);
    EXPECT_LT(iconGround(drawn(3), picking.entry, 4).lightness(), 80) << "the picker's entry";

    // 5.0 s into a loop, on screen.
    env.clock().setWallClock(FrameTime::toDateTime(851'000'005.0));
    FullDiskAccessGuideView view(env.clock());
    view.resize(400, 200);
    view.show();
    EXPECT_LT(iconGround(view.grab().toImage(), listed.rows[2], 0).lightness(), 80);
}

// With BRIMVALE_GUIDE_FRAMES naming a folder, writes a few frames there as
// PNG to look at; otherwise does nothing.
TEST(FullDiskAccessGuide, WritesFramesToLookAtWhenAsked) {
    const QString folder = qEnvironmentVariable("BRIMVALE_GUIDE_FRAMES");
    if (folder.isEmpty()) GTEST_SKIP() << "set BRIMVALE_GUIDE_FRAMES to a folder to get the frames";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const double t : {0.0, 2.0, 2.4, 3.3, 5.0, 6.0, 7.5, 9.99}) {
        QImage image(QSize(1120, 400), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(QColor(30, 30, 32));
        QPainter painter(&image);
        Guide::paint(painter, QSizeF(560, 200), t);
        painter.end();
        EXPECT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("guide-%1.png").arg(t, 0, 'f', 2))));
    }
}
