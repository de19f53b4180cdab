/*
 * Drives the mirror tab through a live model and a hand-advanced clock, and records the start and
 * stop calls it makes to the camera controls. The first tests change section, hover and phase,
 * then compare the recorded calls in order. Start is put off to the next turn of the clock while
 * stop comes at once, so a test has to advance the clock before it can expect a start. The later
 * tests look at the drawing, either through the whole island or by painting straight into an
 * image.
 */
#include "face/views/FaceCards.h"
#include "face/views/MirrorView.h"
#include "island/CardPainters.h"
#include "island/IslandView.h"
#include "support/DrawnFrame.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestImages.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace ImageChecks;

namespace {

const NotchGeometry kNotch{200, 38, true};

// The live model with its cards, the mirror's calls counted, and the
// hovered island of display 1.
struct Mirror : DrawnFrame {
    // Members are built in this order and destroyed in reverse: the model needs the environment,
    // and the view needs the model and the cards, so neither may move up.
    TestHost env;
    FixedTextMeasurer fixed;
    TestModel model{env};
    CardPainters cards;
    QStringList calls;
    IslandView view{model, kNotch, 1, cards};

    Mirror() {
        FaceCards::registerCards(cards, model, env.clock(),
                                 {[this] { calls.append("start"); }, [this] { calls.append("stop"); }});
        model.setCameraAvailable(true);
        // The same display number as the view's, so the hover applies to this island.
        model.setHoveredDisplay(1);
    }
    // Finds the view among the children of the cards; the result is null if registering made none,
    // which the first test rules out.
    MirrorView* mirror() const { return cards.findChild<MirrorView*>(); }
    void open(IslandSection section = IslandSection::mirror) {
        // The section is set before the hover, so an island that was closed opens directly on the
        // wanted tab. If it is already hovered, the change of section alone brings the tab back.
        model.setSection(section);
        model.setIsHovered(true);
    }
    void draw() { drawFrame(view, env.clock()); }
};

using TestImages::redLeftEdge;
constexpr auto red = TestImages::edgeRed;
constexpr auto grey = TestImages::frameGrey;

}  // namespace

TEST(MirrorView, RunsTheMirrorOnlyWhileTheTabIsOnScreen) {
    Mirror m;
    ASSERT_NE(m.mirror(), nullptr);
    m.open();
    EXPECT_TRUE(m.mirror()->isShown());
    EXPECT_TRUE(m.calls.isEmpty()) << "started on the next turn";
    m.env.clock().advance(0.01);
    EXPECT_EQ(m.calls, QStringList{"start"});
    m.model.setPreview(redLeftEdge());  // a frame arriving changes nothing
    m.env.clock().advance(1);
    EXPECT_EQ(m.calls, QStringList{"start"});

    m.model.setIsHovered(false);  // the island closes
    // No clock step is needed here: the stop is made within the model's change.
    EXPECT_EQ(m.calls, (QStringList{"start", "stop"}));

    m.open();  // again, then another tab
    m.env.clock().advance(0.01);
    m.model.setSection(IslandSection::files);
    EXPECT_EQ(m.calls, (QStringList{"start", "stop", "start", "stop"}));

    m.open();  // again, then a face scan takes the island over
    m.env.clock().advance(0.01);
    m.model.setPhase(IslandPhase::scanning("Scanning", {}));
    EXPECT_FALSE(m.mirror()->isShown());
    // Three openings, each with one start and one stop, make six calls.
    EXPECT_EQ(m.calls.size(), 6);
    EXPECT_EQ(m.calls.last(), "stop");
}

TEST(MirrorView, ATabLeftBeforeItsStartRanStartsNothing) {
    Mirror m;
    m.open();
    m.model.setIsHovered(false);
    m.env.clock().advance(1);
    // The pending start is dropped, yet the stop is still called, so the stop control has to cope
    // with a mirror that was not started.
    EXPECT_EQ(m.calls, QStringList{"stop"});

    // Without controls (no camera to run) it only shows.
    TestHost env;
    TestModel model{env};
    model.setCameraAvailable(true);
    MirrorView bare(model, env.clock(), {});
    model.setSection(IslandSection::mirror);
    model.setIsHovered(true);
    // Passes the moment at which a start would be due, with no control there to call.
    env.clock().advance(1);
    EXPECT_TRUE(bare.isShown());
    model.setIsHovered(false);
    EXPECT_FALSE(bare.isShown());
}

TEST(MirrorView, ShowsTheStatusUntilAPictureArrives) {
    Mirror m;
    m.open();
    m.draw();
    const auto* status = m.textOrWhole("Starting the camera…");
    ASSERT_NE(status, nullptr) << m.drawn().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(status->points, 11);
    EXPECT_NEAR(status->opacity, 0.5, 0.01);
    const auto* region = m.view.hits().named("mirror.circle");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->rect.size(), QSizeF(148, 148));
    EXPECT_TRUE(region->rect.contains(status->rect));
    // The text keeps 12 points clear of the circle's box on both sides; 1e-9 absorbs
    // floating-point rounding.
    EXPECT_GE(status->rect.left(), region->rect.left() + 12 - 1e-9);
    EXPECT_LE(status->rect.right(), region->rect.right() - 12 + 1e-9);

    EXPECT_EQ(MirrorView::status(true),
              std::make_pair(QStringLiteral("camera"), QStringLiteral("Starting the camera…")));
    EXPECT_EQ(MirrorView::status(false),
              std::make_pair(QStringLiteral("camera.slash"), QStringLiteral("No camera with the lid closed")));
}

TEST(MirrorView, WithoutACameraTheCrossedOutStatusFitsTheCircle) {
    FixedTextMeasurer fixed;
    QImage image(240, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    DrawnTexts texts;
    {
        // The braces end the painter first and then the recording, before the texts are read
        // below.
        const DrawnTexts::Recording recording(texts, &image);
        QPainter p(&image);
        MirrorView::paint(p, QRectF(0, 0, 240, 200), std::nullopt, false, nullptr);
    }
    QString shown;
    const QRectF round = MirrorView::circle(QRectF(0, 0, 240, 200));
    for (const auto& text : texts.texts()) {
        // The message may be drawn in several pieces, so they are joined with spaces to compare
        // the wording, while each piece is checked against the margins by itself.
        shown += (shown.isEmpty() ? "" : " ") + text.text;
        EXPECT_GE(text.rect.left(), round.left() + 12 - 1e-9);
        EXPECT_LE(text.rect.right(), round.right() - 12 + 1e-9);
    }
    EXPECT_EQ(shown, "No camera with the lid closed");
}

TEST(MirrorView, ThePictureIsMirroredInTheCircleWithClearCorners) {
    QImage image(240, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    MirrorView::paint(p, QRectF(0, 0, 240, 200), redLeftEdge(), true, nullptr);
    p.end();
    const QRectF round = MirrorView::circle(QRectF(0, 0, 240, 200));
    // The circle is centred: (240 − 148) / 2 = 46 and (200 − 148) / 2 = 26.
    ASSERT_EQ(round, QRectF(46, 26, 148, 148));
    // The camera's left edge shows on the circle's right.
    EXPECT_TRUE(red(at(image, 180, 100)));
    EXPECT_TRUE(grey(at(image, 60, 100)));
    EXPECT_EQ(count(image, red, QRect(46, 26, 74, 148)), 0) << "no red on the left half";
    // These points lie inside the circle's square but outside its radius of 74: (50, 30) is 70
    // left of and 70 above the centre (120, 100), about 99 away.
    for (const QPoint corner : {QPoint(50, 30), QPoint(189, 30), QPoint(50, 169), QPoint(189, 169)})
        EXPECT_EQ(at(image, corner.x(), corner.y()), QColor(Qt::black)) << corner.x() << "," << corner.y();
    // The faint white outline lies just inside the edge.
    const QColor edge = at(image, 120, 26);
    // The outline is translucent, so its top pixel is tested for a middle range and not for pure
    // white.
    EXPECT_GT(edge.red(), 60);
    EXPECT_LT(edge.red(), 200);
}
