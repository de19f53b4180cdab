/*
 * Paints covers into small offscreen images and judges them by the colour of their pixels, so no
 * window is needed. The Covers fixture joins one cache and one cover change to the view. A test
 * calls frame() to make the view ask for a cover, waitFor() to let the load end, and frame() again
 * to see the result. The time is passed to frame() as a plain number, so a test can look at any
 * moment of a turn without running the clock to it.
 */
#include "app/joins/LockScreenArtworkView.h"
#include "media/artwork/ArtworkImages.h"
#include "media/views/CoverTurn.h"
#include "model/media/CoverFlip.h"
#include "support/ImageChecks.h"
#include "support/PumpUntil.h"
#include "support/TestHost.h"
#include "support/TestImages.h"
#include "ui/FrameTime.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

// The lock screen's covers, drawn by the island's cover view from the
// program's cache and turned by the program's cover change.

namespace {

struct Covers {
    Covers() { EXPECT_TRUE(QDir().mkpath(env.home() + "/covers")); }

    // A cover file of one colour, not yet asked for.
    QUrl file(const QString& name, const QColor& colour) { return TestImages::coverFile(env.home(), name, colour); }
    // Until the cache has stored or given up on `url`: file reads hop back to
    // the main thread, a second attempt waits on the virtual clock.
    void waitFor(const QUrl& url) {
        // True at once for an address nobody has asked for, so a frame() with that address has to
        // come first.
        EXPECT_TRUE(pumpAdvancingUntil(env, [&] { return !covers.inFlight().contains(url); }))
            << url.toString().toStdString();
    }
    // Draws an 80 by 80 cover at (10, 10) on a 100 by 100 image, so the cover's centre is at (50,
    // 50) with a clear margin of 10 around it.
    QImage frame(const std::optional<QUrl>& url, bool flips, double t, double radius = 0) {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels; without this the colour counts and alpha checks would
        // read noise.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(painter, url, QRectF(10, 10, 80, 80), radius, flips, t);
        return image;
    }

    // Declared first because the members below are built from its clock and defaults. It is also
    // destroyed last, after everything that uses them.
    TestHost env;
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    LockScreenArtworkView view{covers, flip, env.clock()};
};

// Thresholds rather than equality leave room for blending and scaling. The alpha test keeps
// transparent pixels from counting as a colour.
bool red(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60 && c.alpha() > 200; }
bool blue(const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60 && c.alpha() > 200; }

}  // namespace

TEST(LockScreenArtworkView, AFirstDrawAsksForTheCoverOnceAndItsArrivalAsksForARepaint) {
    Covers c;
    const QUrl url = c.file("red", Qt::red);
    int repaints = 0;
    QObject::connect(&c.view, &LockScreenArtwork::changed, [&] { ++repaints; });
    const double t = FrameTime::now(c.env.clock());

    // Painting never waits for the file: this frame starts the load and returns without the cover.
    const QImage placeholder = c.frame(url, true, t);
    EXPECT_EQ(ImageChecks::count(placeholder, red), 0) << "not stored yet";
    EXPECT_TRUE(c.covers.inFlight().contains(url));
    c.waitFor(url);
    EXPECT_GE(repaints, 1);
    EXPECT_TRUE(red(ImageChecks::at(c.frame(url, true, t), 50, 50)));

    // A cover that cannot be read is asked for once per address, not per frame.
    const QUrl missing = QUrl::fromLocalFile(c.env.home() + "/covers/missing.png");
    c.frame(missing, true, t);
    c.waitFor(missing);
    // If a failed address were asked for again by a frame, it would be back in flight after one of
    // these.
    for (int i = 0; i < 3; ++i) c.frame(missing, true, t);
    EXPECT_FALSE(c.covers.inFlight().contains(missing));
}

TEST(LockScreenArtworkView, OnlyFlippingCoversTurnWhileAChangeRuns) {
    Covers c;
    // These names hide the colour predicates of the same name, which is why the checks below write
    // ::red and ::blue.
    const QUrl red = c.file("red", Qt::red), blue = c.file("blue", Qt::blue);
    // Both covers are stored before the change begins, so the frames below show covers and not
    // placeholders.
    for (const QUrl& url : {red, blue}) {
        c.frame(url, true, 0);
        c.waitFor(url);
    }
    c.flip.begin(red);
    const double start = FrameTime::of(*c.flip.startedAt());
    const double middle = start + CoverTurn::kDuration / 2;
    EXPECT_TRUE(c.view.moves(true, middle));
    EXPECT_FALSE(c.view.moves(false, middle));
    // The end is exclusive: at exactly start plus the duration the turn is over and no more frames
    // are needed.
    EXPECT_FALSE(c.view.moves(true, start + CoverTurn::kDuration));

    const QImage still = c.frame(blue, false, middle, 40);
    EXPECT_TRUE(::blue(ImageChecks::at(still, 50, 50))) << "a label shows the new cover at once";
    // The circle of radius 40 is centred on (50, 50). The point (12, 12) is about 54 away from it,
    // inside the square but outside the circle.
    EXPECT_EQ(ImageChecks::at(still, 12, 12).alpha(), 0) << "a radius of half the side is a circle";
    const QImage turning = c.frame(blue, true, start + 0.1 * CoverTurn::kDuration);
    EXPECT_GT(ImageChecks::count(turning, ::red), 0) << "the sleeve still shows the old cover early in the change";
}

TEST(LockScreenArtworkView, KeepsAFewCoverViewsTheLeastRecentlyDrawnDropped) {
    Covers c;
    // Ten different sizes ask for ten views, while the count stops at the limit.
    for (int side = 10; side < 20; ++side) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        c.view.paint(painter, std::nullopt, QRectF(0, 0, side, side), 2, false, 0);
    }
    EXPECT_EQ(c.view.keptViews(), LockScreenArtworkView::kKeptViews);
}
