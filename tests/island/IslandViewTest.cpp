/*
 * Renders islands off screen at chosen times and checks their size, pixels, click regions and
 * motion. A World holds the host, cards and model; a test changes the model or the settings, lets
 * the view take the change in through sync or a frame, and then reads the layout or the picture at
 * some time t. Times are passed in as numbers, so an animation can be looked at anywhere along its
 * course without waiting. Drawing a frame also refreshes the click regions, so a test draws before
 * it looks up a button. The coordinates rest on a host 900 wide with the island centred at its
 * top.
 */
#include "base/SettingsKeys.h"
#include "island/CardPainters.h"
#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "model/IslandModel.h"
#include "platform/UserDefaults.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "ui/text/TextLine.h"
#include "widgets/keepawake/Caffeinate.h"

#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

using namespace ImageChecks;

namespace {

// A notch 200 points wide and 38 high, and a screen without one.
const NotchGeometry kNotched{200, 38, true};
// With no notch the height is 0, yet the idle island is still 32 high, as the tests below expect.
const NotchGeometry kPlain{150, 0, false};
// The host every frame is drawn in; the island hangs centred at its top.
const QSize kHost = IslandSnapshots::kPanelSize;

// The order of the members matters: the model is built from env and t0 is read from its clock, so
// env has to come first. It is then also destroyed last, after everything that uses it.
struct World {
    TestHost env;
    FixedTextMeasurer fixed;
    TestCards cards;
    TestModel model{env, IslandModel::Role::preview};
    double t0 = FrameTime::now(env.clock());
};

// An island whose presentation follows the settings, as the panel's does.
class View : public IslandView {
public:
    View(World& w, NotchGeometry notch, std::optional<quint32> display) : IslandView(w.model, notch, display, w.cards) {
        UserDefaults& defaults = w.env.defaults();
        // Settings stored before the view is made are picked up here; later ones arrive through
        // the signal connected below.
        setPresentation(IslandPresentation::of(defaults));
        // m_context is the receiver, so the connection ends when the view is destroyed and the
        // lambda is not called on a view that is gone.
        QObject::connect(&defaults, &UserDefaults::changed, &m_context,
                         [this, &defaults] { setPresentation(IslandPresentation::of(defaults)); });
    }

private:
    QObject m_context;
};

NowPlaying track() { return TestTracks::song(); }

// Sets both halves of the hover state, the display and the flag, as a view tied to a display needs
// the two to agree. The default of 1 matches the display most tests give their view.
void hover(IslandModel& model, std::optional<quint32> display = 1) {
    model.setHoveredDisplay(display);
    model.setIsHovered(true);
}

// The view keeps the click regions of its latest frame, so some tests call this for the regions
// alone and drop the picture.
QImage frame(IslandView& view, double t) { return IslandSnapshots::render(view, t, kHost); }

// Where an island of that size rests in the host.
QRect restingRect(QSizeF size, double top = 0) {
    // toAlignedRect grows to whole pixels: a width of 305 would start at 297.5 and end at 602.5,
    // giving 297 to 603, or 306 wide. expectNear allows for that one pixel.
    return QRectF((kHost.width() - size.width()) / 2, top, size.width(), size.height()).toAlignedRect();
}

void expectNear(const QRect& actual, const QRect& expected, const std::string& what) {
    EXPECT_LE(std::abs(actual.left() - expected.left()), 1) << what;
    EXPECT_LE(std::abs(actual.top() - expected.top()), 1) << what;
    EXPECT_LE(std::abs(actual.width() - expected.width()), 1) << what;
    EXPECT_LE(std::abs(actual.height() - expected.height()), 1) << what;
}

// Checks alpha too, because a fully transparent pixel also has zero red, green and blue.
bool isBlack(const QColor& c) { return c.alpha() == 255 && c.red() == 0 && c.green() == 0 && c.blue() == 0; }
// The threshold of 20 keeps the island's black, and edges that are nearly black, from counting as
// drawn content.
bool isLit(const QColor& c) { return c.alpha() > 0 && (c.red() > 20 || c.green() > 20 || c.blue() > 20); }
bool isAccent(const QColor& c) { return near(c, Palette::accent(), 10); }

// The rows of the face display's two text lines in an island beside kNotched
// (146 high, 14 below the content): [title top, title bottom, sub bottom].
struct FaceRows {
    double titleTop, titleBottom, subBottom;
};
// Measures the fonts with a painter on a throwaway image, because the line heights depend on the
// fonts found at run time. The rows are then stacked upwards from the bottom edge at 132. With
// heights of 15 and 12, for example, the second line takes 12 + 2 = 14, so the title runs from 103
// to 118.
FaceRows faceRows(bool withSub) {
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&probe);
    const double title = TextLine::height(p, TextLine::font(p, 12, QFont::Medium));
    const double sub = withSub ? TextLine::height(p, TextLine::font(p, 10, QFont::Normal)) + 2 : 0;
    const double bottom = 146 - 14;
    return {bottom - sub - title, bottom - sub, bottom};
}

}  // namespace

TEST(IslandView, OpaqueAreaIsTheContentSizeCentredAtTheTop) {
    struct Row {
        const char* what;
        NotchGeometry notch;
        std::function<void(IslandModel&)> setUp;
        QSizeF expected;  // empty: whatever the content's size rule says
    };
    const Row rows[] = {
        {"idle without a notch", kPlain, [](IslandModel&) {}, {150, 32}},
        {"recognized face beside a notch",
         kNotched,
         [](IslandModel& m) { m.setPhase(IslandPhase::recognized("Welcome")); },
         {272, 146}},
        {"enrolling without a notch",
         kPlain,
         [](IslandModel& m) { m.setPhase(IslandPhase::enrolling(0.4, "Turn")); },
         {330, 196}},
        {"pill beside a notch", kNotched, [](IslandModel& m) { m.setNowPlaying(track()); }, {304, 38}},
        {"pill without a notch", kPlain, [](IslandModel& m) { m.setNowPlaying(track()); }, {}},
        {"level beside a notch", kNotched, [](IslandModel& m) { m.setLevel(LevelHUD{}); }, {430, 82}},
        {"hovered shelf beside a notch", kNotched, [](IslandModel& m) { hover(m); }, {490, 94}},
        {"hovered shelf without a notch", kPlain, [](IslandModel& m) { hover(m); }, {440, 82}},
    };
    for (const auto& row : rows) {
        World w;
        // The model is set up before the view exists, so the first frame already shows the resting
        // size and not a spring from another shape.
        row.setUp(w.model);
        View view(w, row.notch, 1);
        // Asks the content for its size independently of the view, which must agree with it both
        // in its own size and in the pixels drawn.
        const QSizeF size = w.model.content(view.isHoveredHere()).size(row.notch, int(w.model.sections().size()));
        // A row with no expected size, the pill without a notch, skips the fixed numbers and is
        // held to the content's own rule alone.
        if (!row.expected.isEmpty()) {
            EXPECT_EQ(size, row.expected) << row.what;
        }
        EXPECT_EQ(view.size(), size) << row.what;
        expectNear(opaqueBounds(frame(view, w.t0)), restingRect(size), row.what);
    }
}

TEST(IslandView, IdleIsInvisibleBesideANotchAndAutoHideSlidesItUp) {
    for (const bool autoHide : {false, true}) {
        World w;
        // Stored before the views are made, so their constructors already see it.
        w.env.defaults().set(Settings::islandAutoHide.text(), autoHide);
        View notched(w, kNotched, 1);
        EXPECT_TRUE(fullyTransparent(frame(notched, w.t0))) << "autoHide " << autoHide;
        // Moved up by its height (38) plus 12 only with auto-hide.
        EXPECT_EQ(notched.islandRect(kHost, w.t0).top(), autoHide ? -50 : 0);

        View plain(w, kPlain, 1);
        const QImage image = frame(plain, w.t0);
        if (autoHide) {
            EXPECT_TRUE(fullyTransparent(image));
            // The same rule with the idle height of 32: -(32 + 12) = -44. The island's bottom is
            // then at -12, outside the picture.
            EXPECT_EQ(plain.islandRect(kHost, w.t0).top(), -44);
            continue;
        }
        // A black 150 × 32 shape: square top corners, bottom corners of radius 10.
        EXPECT_EQ(opaqueBounds(image), QRect(375, 0, 150, 32));
        EXPECT_TRUE(isBlack(at(image, 375, 0)));
        EXPECT_TRUE(isBlack(at(image, 450, 31)));
        // The outermost pixel of the bottom-left corner lies outside the curve, while the matching
        // pixel at the top is black.
        EXPECT_EQ(at(image, 375, 31).alpha(), 0);
    }
}

TEST(IslandView, FloatingStyleHasItsGapOnlyWithoutANotch) {
    World w;
    w.env.defaults().set(Settings::islandStyle.text(), "floating");
    View plain(w, kPlain, 1);
    QImage image = frame(plain, w.t0);
    // Idle without a notch: a capsule 8 points below the top edge.
    EXPECT_EQ(opaqueBounds(image), QRect(375, 8, 150, 32));
    EXPECT_EQ(at(image, 450, 7).alpha(), 0);
    EXPECT_EQ(at(image, 375, 8).alpha(), 0) << "rounded top corner";
    EXPECT_EQ(at(image, 375, 39).alpha(), 0) << "rounded bottom corner";
    // y 24 is half-way down the capsule (8 + 16), where its round end reaches furthest out.
    EXPECT_EQ(at(image, 377, 24).alpha(), 255) << "the capsule's round end";

    // Beside a notch: no gap, but the top corners are rounded like the bottom ones.
    w.model.setPhase(IslandPhase::failed("No", ""));
    // The failed face is 272 wide, so its left edge is at (900 - 272) / 2 = 314, the column probed
    // from here on.
    View notched(w, kNotched, 1);
    image = frame(notched, w.t0);
    EXPECT_EQ(opaqueBounds(image).top(), 0);
    EXPECT_EQ(at(image, 314, 0).alpha(), 0);

    // Any other style draws attached: square top corners.
    for (const char* style : {"attached", "bogus"}) {
        // The view already exists, so the new style has to reach it through the settings signal.
        // The unknown name must act like "attached".
        w.env.defaults().set(Settings::islandStyle.text(), style);
        image = frame(notched, w.t0);
        EXPECT_TRUE(isBlack(at(image, 314, 0))) << style;
        // Row 145 is the last of the 146, and its corner stays rounded in the attached style as
        // well.
        EXPECT_EQ(at(image, 314, 145).alpha(), 0) << style;
    }
}

TEST(IslandView, HoverCountsOnlyOnItsOwnDisplayButAlwaysInThePreview) {
    World w;
    hover(w.model, 1);
    View a(w, kNotched, 1);
    View b(w, kPlain, 2);
    // A view without a display stands for the preview.
    View preview(w, kPlain, std::nullopt);
    EXPECT_EQ(a.content().kind(), IslandContent::Kind::shelf);
    EXPECT_EQ(b.content().kind(), IslandContent::Kind::idle);
    EXPECT_EQ(preview.content().kind(), IslandContent::Kind::shelf);
    // The hover flag stays set and just the display is cleared, so a view tied to a display goes
    // idle while the preview keeps its shelf.
    w.model.setHoveredDisplay(std::nullopt);
    EXPECT_EQ(a.content().kind(), IslandContent::Kind::idle);
    EXPECT_EQ(preview.content().kind(), IslandContent::Kind::shelf);
}

TEST(IslandView, BandLeavesTheGapOverTheNotchEmpty) {
    World w;
    hover(w.model);
    View view(w, kNotched, 1);
    const QImage image = frame(view, w.t0);
    // The island spans 205…695; the notch 350…550; the band is 38 high.
    const QRect gap(350, 0, 200, 38);
    // Counts the pixels that are not opaque black, so both a stray symbol and a hole in the island
    // would fail.
    EXPECT_EQ(count(
                  image, [](const QColor& c) { return !isBlack(c); }, gap),
              0);
    EXPECT_GT(count(image, isLit, QRect(205, 0, 145, 38)), 0) << "tabs on the left";
    EXPECT_GT(count(image, isLit, QRect(550, 0, 145, 38)), 0) << "keep-awake cup on the right";
    ASSERT_EQ(view.hits().regions().size(), 4);
    for (const auto& region : view.hits().regions()) {
        EXPECT_FALSE(region.rect.intersects(gap)) << region.name.toStdString();
        EXPECT_EQ(region.rect.top(), 0);
        EXPECT_EQ(region.rect.height(), 38) << "a button takes the band's full height";
    }
    // The first tab starts 14 in from the left edge, at 219, and the cup ends 14 before the right
    // edge, at 681.
    EXPECT_EQ(view.hits().regions()[0].rect.left(), 205 + 14);
    EXPECT_EQ(view.hits().named("caffeine")->rect.right(), 695 - 14);
}

TEST(IslandView, BandWithoutANotchIs26High) {
    World w;
    hover(w.model);
    View view(w, kPlain, 1);
    frame(view, w.t0);
    const auto* files = view.hits().named("tab.files");
    ASSERT_TRUE(files);
    // The island is 440 wide here, so it starts at (900 - 440) / 2 = 230, and the first tab 14
    // further in, at 244.
    EXPECT_EQ(files->rect, QRectF(230 + 14, 0, 22, 26));
    // With 26 above and 14 below, the 82 points of height leave 42 for the card, the same as
    // beside a notch, where 94 - 38 - 14 = 42.
    EXPECT_EQ(view.restingLayout().contentTop, 26);
    EXPECT_EQ(view.restingLayout().contentBottom, 14);
}

TEST(IslandView, ClickingATabChoosesTheSectionAndTheIslandFollows) {
    World w;
    hover(w.model);
    View view(w, kNotched, 1);
    QImage image = frame(view, w.t0);
    // Captures by reference, so after image is replaced it looks at the new frame together with
    // the regions from that same drawing.
    const auto plateLit = [&](const char* tab) {
        const QRectF button = view.hits().named(tab)->rect;
        // A plate pixel beside the symbol: white at 0.16 over black.
        return at(image, int(button.left()) + 2, int(button.center().y())).red() > 30;
    };
    EXPECT_TRUE(plateLit("tab.files"));
    EXPECT_FALSE(plateLit("tab.timer"));
    EXPECT_EQ(view.hits().tooltip(view.hits().named("tab.timer")->rect.center()), "Timer");

    ASSERT_TRUE(view.hits().click(view.hits().named("tab.timer")->rect.center()));
    EXPECT_EQ(w.model.section(), IslandSection::timer);
    // The content follows the model at once, before another frame is drawn; the picture is then
    // taken 2 s later, when the change has settled.
    EXPECT_EQ(view.content().kind(), IslandContent::Kind::timer);
    image = frame(view, w.t0 + 2);
    EXPECT_TRUE(plateLit("tab.timer"));
    EXPECT_FALSE(plateLit("tab.files"));
}

TEST(IslandView, LayoutKeyChangesSpringAndOtherChangesJump) {
    World w;
    View view(w, kNotched, 1);
    // Makes the idle shape the starting point. Without this first sync the view would begin with
    // the hovered shape and there would be no spring to look at.
    view.sync(w.t0);
    hover(w.model);
    view.sync(w.t0);
    // The island starts from the notch-sized idle shape and springs to 490 × 94.
    EXPECT_EQ(view.layoutAt(w.t0).width, 200);
    EXPECT_EQ(view.layoutAt(w.t0).opacity, 0);
    // Loose limits: the size must be well on its way from 200 by 38 but not yet at 490 by 94,
    // without tying the test to the spring's exact curve.
    const auto mid = view.layoutAt(w.t0 + 0.15);
    EXPECT_GT(mid.width, 300);
    EXPECT_LT(mid.width, 490);
    EXPECT_GT(mid.height, 38);
    EXPECT_LT(mid.height, 94);
    const QImage midFrame = frame(view, w.t0 + 0.15);
    // This pixel lies over the notch, where no tab is drawn, so its alpha is that of the island's
    // black alone.
    const int alpha = at(midFrame, 450, 20).alpha();
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255) << "fading in from the invisible idle island";
    expectNear(opaqueBounds(frame(view, w.t0 + 1.5)), restingRect({490, 94}), "settled");
    EXPECT_FALSE(view.isAnimating(w.t0 + 1.5));

    // Two files on the shelf change the height but not the key: no spring.
    const double t1 = w.t0 + 2;
    // The height goes from 94 to 138 while the shelf stays the content. The new height must be
    // there at the very time of the sync.
    w.model.setShelf({ShelfItem{QUuid::createUuid(), QUrl::fromLocalFile("/tmp/a")},
                      ShelfItem{QUuid::createUuid(), QUrl::fromLocalFile("/tmp/b")}});
    view.sync(t1);
    EXPECT_EQ(view.layoutAt(t1).height, 138);
    EXPECT_FALSE(view.isAnimating(t1));

    // Leaving half-way carries on from where the island was drawn.
    const double t2 = t1 + 1;
    w.model.setIsHovered(false);
    view.sync(t2);
    const double t3 = t2 + 0.1;
    hover(w.model);
    // Read before the sync, while the view is still on its way back to idle. The sync at the same
    // moment turns it round, and the width must not jump.
    const double before = view.layoutAt(t3).width;
    view.sync(t3);
    EXPECT_DOUBLE_EQ(view.layoutAt(t3).width, before);
    EXPECT_DOUBLE_EQ(view.layoutAt(t3 + 2).width, 490);
}

TEST(IslandView, ALevelSwapsTheTabsOutOfTheBandOverAFifthOfASecond) {
    World w;
    w.cards.addCompactLevel({}, {});  // the tabs' side of the swap alone; the widgets test the level's compact card
    hover(w.model);
    View view(w, kNotched, 1);
    view.sync(w.t0);
    const QRect left(205, 0, 145, 38);
    // The reference for the end of the test, where the tabs must come back with exactly as many
    // lit pixels.
    const int full = count(frame(view, w.t0), isLit, left);
    ASSERT_GT(full, 0);

    w.model.setLevel(LevelHUD{});
    view.sync(w.t0);
    EXPECT_EQ(view.content().kind(), IslandContent::Kind::shelf) << "the level gives way to the hovered tab";
    // At 0.11 s the fade is a little past half-way, so some pixels are still brighter than 40; the
    // same measure 1 s in must find none.
    const int half = count(
        frame(view, w.t0 + 0.11), [](const QColor& c) { return c.red() > 40; }, left);
    const int fullBright = count(
        frame(view, w.t0 + 1), [](const QColor& c) { return c.red() > 40; }, left);
    EXPECT_EQ(fullBright, 0);
    EXPECT_GT(half, 0) << "still fading";
    // Just past 0.2 s, so the fade has to be over, even by the lower limit of isLit. The two
    // region checks that follow read the frame drawn here.
    EXPECT_EQ(count(frame(view, w.t0 + 0.22), isLit, left), 0);
    // Tabs that have gone must not take clicks, while the cup on the other side of the notch stays
    // in use.
    EXPECT_FALSE(view.hits().named("tab.files"));
    EXPECT_TRUE(view.hits().named("caffeine"));

    w.model.setLevel(std::nullopt);
    view.sync(w.t0 + 1);
    // The way back starts with the sync at 1 s, so 1.22 is again 0.22 s into the swap.
    EXPECT_EQ(count(frame(view, w.t0 + 1.22), isLit, left), full);
    EXPECT_TRUE(view.hits().named("tab.files"));
}

TEST(IslandView, KeepAwakeCupTogglesCaffeinate) {
    World w;
    hover(w.model);
    View view(w, kNotched, 1);
    frame(view, w.t0);
    // The point is kept for later clicks and tooltips, since the cup does not move when it is
    // switched.
    const QPointF cup = view.hits().named("caffeine")->rect.center();
    EXPECT_EQ(view.hits().tooltip(cup), "Keep the Mac awake");
    ASSERT_TRUE(view.hits().click(cup));
    // Looked up with the same host services, Caffeinate shows the state the click has just
    // changed.
    EXPECT_TRUE(Caffeinate::of(w.env.host().powerAssertions(), w.env.host().screenLock()).isOn());
    // The tooltip belongs to the drawn region, so a new frame is needed before it can read
    // differently.
    const QImage on = frame(view, w.t0);
    EXPECT_EQ(view.hits().tooltip(cup), "Let the Mac sleep");
    EXPECT_GT(count(on, isAccent, view.hits().named("caffeine")->rect.toRect()), 0) << "lit in the accent colour";
    view.hits().click(cup);
    EXPECT_FALSE(Caffeinate::of(w.env.host().powerAssertions(), w.env.host().screenLock()).isOn());
    // The whole log is compared, so each click must log its one line and nothing else may be
    // logged.
    EXPECT_EQ(w.env.logMessages(),
              (QStringList{"caffeinate: holding the Mac awake", "caffeinate: let the Mac sleep again"}));
}

TEST(IslandView, FailedScanCaptionIsInTheFailureColour) {
    World w;
    w.model.setPhase(IslandPhase::failed("Not recognised", "Try again"));
    View view(w, kNotched, 1);
    const QImage image = frame(view, w.t0);
    const FaceRows rows = faceRows(true);
    const QRect title(314, int(rows.titleTop), 272, int(rows.titleBottom - rows.titleTop));
    // Starts one row lower than the title's end and is one shorter, so that title pixels on a
    // shared row are not counted.
    const QRect sub(314, int(rows.titleBottom) + 1, 272, int(rows.subBottom - rows.titleBottom) - 1);
    const QColor failure(255, 69, 58);
    EXPECT_GT(count(
                  image, [&](const QColor& c) { return near(c, failure); }, title),
              0);
    // The tolerance of 30 makes the check stricter: even a shade some way off the failure colour
    // is not allowed in the second line.
    EXPECT_EQ(count(
                  image, [&](const QColor& c) { return near(c, failure, 30); }, sub),
              0);
    EXPECT_GT(count(image, isLit, sub), 0) << "the second line in dimmed text";
    // Rows 38 to 95, below the notch and above the caption, where the face is drawn.
    EXPECT_GT(count(
                  image, [&](const QColor& c) { return near(c, failure); }, QRect(314, 38, 272, 58)),
              0)
        << "the face symbol";
}

TEST(IslandView, AnEmptySecondLineStillTakesItsRoom) {
    World w;
    View view(w, kNotched, 1);
    // Scans upwards from row 145, the island's last, and gives the first row with a matching
    // pixel, or -1 if none has one.
    const auto lowestLitRow = [&](const QImage& image, const std::function<bool(const QColor&)>& test) {
        for (int y = 145; y >= 0; --y)
            if (count(image, test, QRect(314, y, 272, 1)) > 0) return y;
        return -1;
    };
    w.model.setPhase(IslandPhase::recognized("Welcome"));
    view.sync(w.t0);
    const int recognised = lowestLitRow(frame(view, w.t0 + 5), isAccent);
    w.model.setPhase(IslandPhase::scanning("Welcome", ""));
    view.sync(w.t0 + 5);
    // The scanning caption is found by brightness, not by the accent colour used for the
    // recognised one. Both captions say "Welcome", so their lowest rows can be compared.
    const int scanning = lowestLitRow(frame(view, w.t0 + 10), [](const QColor& c) { return c.red() > 120; });
    const FaceRows none = faceRows(false);
    const FaceRows empty = faceRows(true);
    // Without a second line the title ends at 132; with an empty one it ends higher by that line's
    // height plus 2. For a height of 12 the difference would be 14. The 1.5 leaves room for
    // rounding to pixels.
    EXPECT_NEAR(recognised - scanning, none.titleBottom - empty.titleBottom, 1.5);
}

TEST(IslandView, CheckMarkWaitsThenDrawsItselfOnceForAPhase) {
    World w;
    w.model.setPhase(IslandPhase::recognized("Welcome"));
    // The mark is timed from the start of the phase as the model records it, so the test counts
    // from there and not from t0.
    const double start = FrameTime::of(w.model.phaseStart());
    View view(w, kNotched, 1);
    const QRect top(314, 38, 272, int(faceRows(false).titleTop) - 38);  // above the caption
    // Nothing may show at 0.1 s, part of the mark at 0.3 s and the whole of it by 0.55 s.
    EXPECT_EQ(count(frame(view, start + 0.1), isAccent, top), 0);
    const int partial = count(frame(view, start + 0.3), isAccent, top);
    const int complete = count(frame(view, start + 0.55), isAccent, top);
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, complete);
    EXPECT_EQ(count(frame(view, start + 10), isAccent, top), complete);

    // The same phase again keeps the start; a new caption restarts the mark.
    w.env.clock().advance(5);
    w.model.setPhase(IslandPhase::recognized("Welcome"));
    // If the repeated phase had restarted the mark, it would be 0 s old here and no accent pixel
    // would be found.
    EXPECT_EQ(count(frame(view, FrameTime::now(w.env.clock())), isAccent, top), complete);
    w.model.setPhase(IslandPhase::recognized("Hello"));
    view.sync(FrameTime::now(w.env.clock()));
    EXPECT_EQ(count(frame(view, FrameTime::now(w.env.clock()) + 2), isAccent, top), complete);
    // Drawn after the frame at 2 s although it lies earlier: the mark depends on the time passed
    // in, not on the order of the frames.
    EXPECT_EQ(count(frame(view, FrameTime::now(w.env.clock()) + 0.1), isAccent, top), 0);
}

TEST(IslandView, ShakeMovesTheIslandAndRestsAtWholeValues) {
    World w;
    w.model.setPhase(IslandPhase::failed("No", ""));
    View view(w, kNotched, 1);
    view.sync(w.t0);
    // The view was synced before the shake and is synced again after it, which puts the start of
    // the movement at t0.
    w.model.shake();
    view.sync(w.t0);
    // One shake runs its value from 0 to 1 over 0.45 s at constant speed.
    const struct {
        double value;
        int offset;
    } rows[] = {{0, 0}, {0.125, 7}, {0.25, 0}, {0.375, -7}, {0.5, 0}, {0.625, 7}, {0.875, -7}, {1, 0}, {3, 0}};
    // The rows fit 7 * sin(4 * pi * value), two full swings to each side: at 0.125 the sine is 1,
    // so the offset is 7. The last row is 1.35 s in, long after the end, and must still give 0.
    for (const auto& row : rows) {
        const double t = w.t0 + 0.45 * row.value;
        EXPECT_NEAR(view.shakeOffset(t), row.offset, 1e-3) << row.value;
        // The picture must move with the number: 314 + 7 = 321 at the first peak.
        EXPECT_EQ(opaqueBounds(frame(view, t)).left(), 314 + row.offset) << row.value;
    }
}

TEST(IslandView, RegisteredPaintersFillTheCardsSlotAndTheBand) {
    World w;
    hover(w.model);  // the shelf beside a notch: 490 × 94 at x 205
    // A registry of its own in place of w.cards, so the slot and the band hold just what is
    // registered here.
    CardPainters cards;
    std::optional<QRectF> slot;
    // Starts at -1, so that the 0 expected later proves the painter ran with an empty shelf.
    int shelfItems = -1;
    cards.add<IslandContent::Shelf>(
        [&](QPainter& painter, const IslandContent::Shelf& shelf, const QRectF& rect, double, HitRegions* hits) {
            slot = rect;
            shelfItems = int(shelf.items.size());
            painter.fillRect(rect, Qt::red);
            if (hits) hits->add({"shelf", rect, {}, [] {}});
        });
    // Two controls on the band's right side: the first at the trailing edge.
    cards.addBandControl(30, [](QPainter& painter, const QRectF& button, HitRegions* hits) {
        painter.fillRect(button, Qt::green);
        if (hits) hits->add({"first", button, {}, [] {}});
    });
    cards.addBandControl(20, [](QPainter&, const QRectF& button, HitRegions* hits) {
        if (hits) hits->add({"second", button, {}, [] {}});
    });
    IslandView view(w.model, kNotched, 1, cards);
    const QImage image = frame(view, w.t0);

    ASSERT_TRUE(slot);
    // Of the island's 94 points the band takes 38 and the padding 14, which leaves 42.
    EXPECT_EQ(*slot, QRectF(205, 38, 490, 42)) << "below the band, above the 14-point padding";
    EXPECT_EQ(shelfItems, 0);
    EXPECT_EQ(at(image, 450, 60), QColor(Qt::red));
    EXPECT_EQ(view.hits().named("shelf")->rect, *slot);
    // The trailing edge is at 695 - 14 = 681, and 681 - 30 = 651.
    EXPECT_EQ(view.hits().named("first")->rect, QRectF(651, 0, 30, 38)) << "inset 14 from the trailing edge";
    // Placed leftwards from the first: 651 - 8 - 20 = 623.
    EXPECT_EQ(view.hits().named("second")->rect, QRectF(623, 0, 20, 38)) << "8 before the first";
    EXPECT_EQ(at(image, 666, 19), QColor(Qt::green));

    // A kind with no painter keeps its slot empty: the island stays black.
    w.model.setIsHovered(false);
    w.model.setPhase(IslandPhase::idle());
    w.model.setLevel(LevelHUD{});
    view.sync(w.t0 + 5);
    const QImage level = frame(view, w.t0 + 10);
    // This pixel was red while the shelf was shown. By now its card has gone, and no painter was
    // registered for the level.
    EXPECT_TRUE(isBlack(at(level, 450, 60)));
}

TEST(IslandView, ACardsBackdropAndBandLineAreDrawnWhereTheIslandGivesThemRoom) {
    World w;
    hover(w.model);  // the shelf beside a notch: 490 × 94 at x 205
    CardPainters cards;
    std::optional<QRectF> drawnBehind;
    std::optional<QRectF> lineArea;
    // One entry is added per call, so its length also tells how often the backdrop was drawn.
    std::vector<double> backdropOpacities;
    cards.addBackdrop(
        IslandContent::Kind::shelf,
        [&](QPainter& painter, const IslandModel& model, const QRectF& island, double) {
            EXPECT_EQ(&model, &w.model) << "the model of the island drawing it";
            drawnBehind = island;
            backdropOpacities.push_back(painter.opacity());
            painter.fillRect(island, Qt::blue);
        },
        [](const IslandModel&) { return 0.05; });
    cards.addBandTitle(
        IslandContent::Kind::shelf,
        [&](QPainter& painter, const IslandContent::Payload&, const QRectF& area, const NotchGeometry& notch, double,
            HitRegions* hits) {
            EXPECT_TRUE(notch.hasNotch);
            EXPECT_EQ(hits, nullptr) << "the line takes no clicks";
            lineArea = area;
            painter.fillRect(area, Qt::red);
        },
        [](const IslandContent::Payload&, const QRectF& area, const NotchGeometry&, double) {
            return std::vector<CardRegistry::Motion>{{area, 0.5}};
        });
    IslandView view(w.model, kNotched, 1, cards);
    const QImage image = frame(view, w.t0);

    EXPECT_EQ(drawnBehind, QRectF(205, 0, 490, 94)) << "the island's whole rectangle";
    // y 88 lies in the bottom padding, between the card's end at 80 and the island's at 94.
    EXPECT_EQ(at(image, 450, 88), QColor(Qt::blue)) << "seen where no card covers it";
    // The right side beside the notch runs from 550 to 695: 24 in from its
    // left, 14 + 12 before its trailing edge (no controls registered).
    EXPECT_EQ(lineArea, QRectF(574, 0, 95, 38));
    EXPECT_EQ(at(image, 620, 19), QColor(Qt::red));
    std::vector<std::pair<QRectF, double>> moving;
    // Turned into plain pairs so that the lists can be compared as a whole, order included: the
    // backdrop's motion comes first, over the whole island, then the band line's.
    for (const auto& m : view.motions(kHost, w.t0 + 1)) moving.emplace_back(m.rect, m.interval);
    EXPECT_EQ(moving,
              (std::vector<std::pair<QRectF, double>>{{QRectF(205, 0, 490, 94), 0.05}, {QRectF(574, 0, 95, 38), 0.5}}));

    // Another kind of card: the backdrop fades out with the shelf, then is gone.
    w.model.setIsHovered(false);
    w.model.setLevel(LevelHUD{});
    view.sync(w.t0 + 5);
    // Drops what the earlier frames recorded, so that the next count belongs to one frame.
    backdropOpacities.clear();
    // 0.1 s into the change of card, when the backdrop must be drawn exactly once and partly
    // transparent.
    frame(view, w.t0 + 5.1);
    ASSERT_EQ(backdropOpacities.size(), 1u);
    EXPECT_GT(backdropOpacities[0], 0);
    EXPECT_LT(backdropOpacities[0], 1);
    backdropOpacities.clear();
    frame(view, w.t0 + 10);
    EXPECT_TRUE(backdropOpacities.empty());
    // A backdrop and a line that are no longer shown must not ask for further frames either.
    EXPECT_TRUE(view.motions(kHost, w.t0 + 10).empty());
}
