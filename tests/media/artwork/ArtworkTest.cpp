#include "media/artwork/Artwork.h"
#include "media/artwork/ArtworkImages.h"
#include "media/views/CoverTurn.h"
#include "model/media/CoverFlip.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using ImageChecks::at;
using ImageChecks::near;

constexpr double kSide = 104;
constexpr double kRadius = 13;
const QPointF kOrigin(8, 8);

// Offscreen frames of one cover view, with covers put into the cache from
// files, as Music's covers arrive.
struct Frames {
    Frames() { EXPECT_TRUE(QDir().mkpath(env.home() + "/covers")); }

    // A cover of one colour, or of three vertical bands (left, middle, right).
    QUrl cover(const QString& name, QSize size, std::vector<QColor> bands) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        const double w = double(size.width()) / double(bands.size());
        for (std::size_t i = 0; i < bands.size(); ++i)
            painter.fillRect(QRectF(w * double(i), 0, w, size.height()), bands[i]);
        painter.end();
        const QString path = env.home() + "/covers/" + name + ".png";
        EXPECT_TRUE(image.save(path));
        const QUrl url = QUrl::fromLocalFile(path);
        covers.load(url);
        while (covers.inFlight().contains(url)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_TRUE(covers.image(url)) << name.toStdString();
        return url;
    }

    // The view drawn at frame time t into a 120 × 120 image, the square at (8, 8).
    QImage frame(const Artwork& view, double t) const {
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paint(painter, kOrigin, t);
        return image;
    }
    // The frame time at eased progress p of the change begun last.
    double whenProgress(double p) const {
        // p = t²(3 − 2t) is 0.5 at t = 0.5; other values are found by halving.
        double lo = 0, hi = 1;
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2;
            (CoverTurn::progress(mid * CoverTurn::kDuration) < p ? lo : hi) = mid;
        }
        return FrameTime::of(*flip.startedAt()) + lo * CoverTurn::kDuration;
    }

    TestHost env;
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
};

bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60 && c.alpha() > 200; }
bool isBlue(const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60 && c.alpha() > 200; }

// Points inside the square, in the frame's pixels.
int px(double fraction) { return int(kOrigin.x() + fraction * kSide); }

}  // namespace

TEST(Artwork, WithoutACoverItShowsTheNoteOnAFaintSquare) {
    Frames f;
    const QUrl notYet = QUrl::fromLocalFile(f.env.home() + "/covers/later.png");
    for (const std::optional<QUrl>& url : {std::optional<QUrl>{}, std::optional<QUrl>{notYet}}) {
        Artwork view(url, kSide, kRadius, true, f.covers, f.flip, f.env.clock());
        const QImage image = f.frame(view, FrameTime::now(f.env.clock()));
        // The faint square: white at 0.1, its corners cut off.
        EXPECT_NEAR(at(image, px(0.5), px(0.05)).alphaF(), 0.1, 0.01);
        EXPECT_TRUE(near(at(image, px(0.5), px(0.05)), Qt::white, 2));
        EXPECT_EQ(at(image, px(0) + 1, px(0) + 1).alpha(), 0);
        EXPECT_EQ(ImageChecks::opaqueBounds(image).isEmpty(), false);
        // The note in the text colour at 0.45, inside the middle of the square.
        const auto note = [](const QColor& c) { return c.alpha() > 90; };
        const int inside = ImageChecks::count(image, note, QRect(px(0.25), px(0.25), 52, 52));
        EXPECT_GT(inside, 100);
        EXPECT_EQ(ImageChecks::count(image, note), inside) << "nothing of the note outside its middle";
    }
}

TEST(Artwork, ACoverFillsTheSquareCroppedAboutItsCentreWithRoundedCorners) {
    Frames f;
    const struct {
        const char* name;
        QSize size;
        std::vector<QColor> bands;
    } cases[] = {
        {"square", {300, 300}, {Qt::red}},
        {"wide: the middle band fills it", {900, 300}, {Qt::blue, Qt::red, Qt::blue}},
        {"tall", {200, 500}, {Qt::red}},
    };
    for (const auto& c : cases) {
        Artwork view(f.cover(c.name, c.size, c.bands), kSide, kRadius, true, f.covers, f.flip, f.env.clock());
        const QImage image = f.frame(view, FrameTime::now(f.env.clock()));
        for (const double x : {0.03, 0.5, 0.97}) EXPECT_TRUE(isRed(at(image, px(x), px(0.5)))) << c.name << " at " << x;
        EXPECT_TRUE(isRed(at(image, px(0.5), px(0.02)))) << c.name;
        EXPECT_EQ(at(image, px(0) + 1, px(0) + 1).alpha(), 0) << c.name << ": corner clipped";
        EXPECT_EQ(at(image, px(1) - 2, px(1) - 2).alpha(), 0) << c.name << ": corner clipped";
        EXPECT_EQ(ImageChecks::opaqueBounds(image), QRect(8, 8, 104, 104)) << c.name;
    }
}

TEST(Artwork, AChangeHalfWayDrawsEachStyle) {
    Frames f;
    const QUrl red = f.cover("old", {60, 60}, {Qt::red});
    const QUrl blue = f.cover("new", {60, 60}, {Qt::blue});
    Artwork view(blue, kSide, kRadius, true, f.covers, f.flip, f.env.clock());

    // Cross-fade: both covers blended everywhere.
    f.flip.setStyle(CoverStyle::crossfade);
    f.flip.begin(red);
    QImage image = f.frame(view, f.whenProgress(0.5));
    QColor middle = at(image, px(0.5), px(0.5));
    EXPECT_GT(middle.red(), 60) << "old cover shows through";
    EXPECT_GT(middle.blue(), 60) << "new cover shows";

    // Slide forwards: the old cover in the left half, the new one in the right.
    f.flip.setStyle(CoverStyle::slide);
    f.flip.begin(red);
    image = f.frame(view, f.whenProgress(0.5));
    EXPECT_TRUE(isRed(at(image, px(0.25), px(0.5))));
    EXPECT_TRUE(isBlue(at(image, px(0.75), px(0.5))));
    EXPECT_EQ(at(image, px(0) + 1, px(0) + 1).alpha(), 0) << "clipped to the rounded square";
    // Backwards the other way round.
    f.flip.expected = CoverFlip::Expectation{-1, f.env.clock().now()};
    f.flip.begin(red);
    image = f.frame(view, f.whenProgress(0.5));
    EXPECT_TRUE(isBlue(at(image, px(0.25), px(0.5))));
    EXPECT_TRUE(isRed(at(image, px(0.75), px(0.5))));

    // Flip: half-way the new face alone, edge-on, so nothing of either shows;
    // a little later the new face alone, narrower than the square.
    f.flip.setStyle(CoverStyle::flip);
    f.flip.begin(red);
    image = f.frame(view, f.whenProgress(0.5));
    EXPECT_EQ(ImageChecks::count(image, isRed), 0);
    EXPECT_LT(ImageChecks::count(image, isBlue), 10);
    image = f.frame(view, f.whenProgress(0.7));
    EXPECT_EQ(ImageChecks::count(image, isRed), 0);
    const QRect face = ImageChecks::opaqueBounds(image);
    EXPECT_GT(ImageChecks::count(image, isBlue), 1000);
    EXPECT_LT(face.width(), 104);
    EXPECT_GT(face.height(), 100) << "seen in perspective, its near edge is taller";
    image = f.frame(view, f.whenProgress(0.3));
    EXPECT_EQ(ImageChecks::count(image, isBlue), 0) << "before half-way only the old face";
    EXPECT_GT(ImageChecks::count(image, isRed), 1000);

    // A change older than its 0.45 s draws its end until it is cleared.
    image = f.frame(view, FrameTime::of(*f.flip.startedAt()) + 0.5);
    EXPECT_TRUE(isBlue(at(image, px(0.5), px(0.5))));
    EXPECT_EQ(ImageChecks::opaqueBounds(image), QRect(8, 8, 104, 104));
}

TEST(Artwork, WithoutFlipsANewCoverShowsAtOnceDuringAChange) {
    Frames f;
    const QUrl red = f.cover("old", {60, 60}, {Qt::red});
    const QUrl blue = f.cover("new", {60, 60}, {Qt::blue});
    for (const CoverStyle style : CoverStyles::all()) {
        f.flip.setStyle(style);
        Artwork view(red, kSide, kRadius, false, f.covers, f.flip, f.env.clock());
        view.setUrl(blue);
        f.flip.begin(red);
        const QImage image = f.frame(view, f.whenProgress(0.5));
        EXPECT_FALSE(view.turnProgress(f.whenProgress(0.5)));
        EXPECT_EQ(ImageChecks::count(image, isRed), 0) << enumText(style).toStdString();
        EXPECT_TRUE(isBlue(at(image, px(0.5), px(0.5)))) << enumText(style).toStdString();
    }
}

// Frames are scheduled only while a change runs and the view is shown; at
// rest it asks for a repaint only when something it draws changes.
TEST(Artwork, ItAsksForFramesOnlyWhileAChangeRuns) {
    Frames f;
    const QUrl red = f.cover("old", {60, 60}, {Qt::red});
    Artwork view(red, kSide, kRadius, true, f.covers, f.flip, f.env.clock());
    int repaints = 0;
    QObject::connect(&view, &Artwork::changed, [&] { ++repaints; });
    view.setShown(true);
    EXPECT_EQ(f.env.clock().scheduledCount(), 0);

    f.flip.begin(std::nullopt);  // its clean-up is one timer, the frames another
    EXPECT_EQ(f.env.clock().scheduledCount(), 2);
    EXPECT_TRUE(view.isAnimating(FrameTime::now(f.env.clock())));
    f.env.clock().advance(0.5);
    EXPECT_EQ(f.env.clock().scheduledCount(), 1) << "no frames after the change's 0.45 s";
    EXPECT_NEAR(repaints, 1 + 0.45 * 60, 2);
    f.env.clock().advance(0.1);
    EXPECT_EQ(f.env.clock().scheduledCount(), 0);
    const int atRest = repaints;
    f.env.clock().advance(10);
    EXPECT_EQ(repaints, atRest);

    // Hidden, a change asks for no frames.
    view.setShown(false);
    f.flip.begin(red);
    EXPECT_EQ(f.env.clock().scheduledCount(), 1);
    f.env.clock().advance(1);
    // Shown in the middle of a change, frames come until it ends.
    f.flip.begin(red);
    f.env.clock().advance(0.2);
    view.setShown(true);
    EXPECT_EQ(f.env.clock().scheduledCount(), 2);
    f.env.clock().advance(0.3);
    EXPECT_EQ(f.env.clock().scheduledCount(), 1);
}
