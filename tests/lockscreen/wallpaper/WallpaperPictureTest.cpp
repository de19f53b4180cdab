/*
 * Checks how one wallpaper picture is made, stage by stage: plan decides the layers, compose draws
 * them, blur and decode prepare the cover, encode gives the PNG bytes, and write and sweep look
 * after the files. The plans are compared as text through describe, the composed pictures by
 * single pixels, and the files in a folder of the test's own home. The quadrants image has a
 * different colour in each quarter, so a shifted or mirrored cover would show.
 */
#include "lockscreen/wallpaper/WallpaperPicture.h"
#include "support/ImageChecks.h"
#include "support/ResourceLimits.h"
#include "support/TestHost.h"
#include "support/TestImages.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

namespace {

using namespace WallpaperPicture;

// A plan in one line: each layer as "black 0.34", "filling cover~ 0.5",
// "gradient 0.75>0.1" or "square 1", alphas to three places.
QString describe(const QList<Layer>& layers) {
    QStringList parts;
    // Three significant digits, not three decimals: 1/13 becomes 0.0769, and a full alpha is
    // printed simply as 1.
    const auto number = [](double v) { return QString::number(v, 'g', 3); };
    for (const Layer& layer : layers) {
        // Only covers are named. Black and gradient layers do not print a source, so the empty
        // text is never seen for them.
        const QString source = layer.source == Source::cover          ? "cover"
                               : layer.source == Source::coverBlurred ? "cover~"
                               : layer.source == Source::oldBlurred   ? "old~"
                                                                      : "";
        switch (layer.kind) {
        case Layer::Kind::black: parts.append("black " + number(layer.alpha)); break;
        case Layer::Kind::filling: parts.append("filling " + source + " " + number(layer.alpha)); break;
        case Layer::Kind::gradient:
            parts.append("gradient " + number(layer.alpha) + ">" + number(layer.topAlpha));
            break;
        case Layer::Kind::square: parts.append("square " + source + " " + number(layer.alpha)); break;
        }
    }
    return parts.join(" | ");
}

// Four quadrants of different colours: red, green / blue, white.
QImage quadrants(int side = 200) {
    QImage image(side, side, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, side / 2, side / 2, Qt::red);
    p.fillRect(side / 2, 0, side / 2, side / 2, Qt::green);
    p.fillRect(0, side / 2, side / 2, side / 2, Qt::blue);
    p.fillRect(side / 2, side / 2, side / 2, side / 2, Qt::white);
    return image;
}

}  // namespace

TEST(WallpaperPicture, ThePlanLayersFollowTheWashTheStyleAndTheProgress) {
    // The progress t of a first step out of thirteen, where t = 1 is the final picture.
    const double step = 1.0 / 13;
    // During a step the old cover stays at full opacity under 0.34 black, and the new one comes in
    // over it at alpha t. The new cover's own darkening grows with it: karaoke ends at 0.5, so at
    // t = 1/13 it has 0.0385, vinyl 0.25 / 13 = 0.0192, and no wash 0.34 / 13 = 0.0262. Without an
    // old cover the two layers for it are left out. Minimal, aurora and poster have the same
    // layers at each t tried here.
    const struct {
        const char* what;
        Wash wash;
        double t;
        bool hasOld;
        const char* layers;
    } cases[] = {
        {"wash, minimal", {true, true, LockScreenStyle::minimal}, step, true, "black 1"},
        {"wash, a scene", {true, true, LockScreenStyle::aurora}, 1, false, "black 1"},
        {"wash, poster, a step",
         {true, true, LockScreenStyle::poster},
         step,
         true,
         "black 1 | filling cover 1 | gradient 0.75>0.1"},
        {"wash, poster, final",
         {true, true, LockScreenStyle::poster},
         1,
         false,
         "black 1 | filling cover 1 | gradient 0.75>0.1"},
        {"wash, karaoke, a step",
         {true, true, LockScreenStyle::karaoke},
         step,
         true,
         "black 1 | filling old~ 1 | black 0.34 | filling cover~ 0.0769 | black 0.0385"},
        {"wash, karaoke, final",
         {true, true, LockScreenStyle::karaoke},
         1,
         false,
         "black 1 | filling cover~ 1 | black 0.5"},
        {"wash, vinyl, a step",
         {true, true, LockScreenStyle::vinyl},
         step,
         true,
         "black 1 | filling old~ 1 | black 0.34 | filling cover~ 0.0769 | black 0.0192"},
        {"wash, vinyl, final",
         {true, true, LockScreenStyle::vinyl},
         1,
         false,
         "black 1 | filling cover~ 1 | black 0.25"},
        {"no wash (unlocked), a step",
         {false, true, LockScreenStyle::minimal},
         step,
         true,
         "black 1 | filling old~ 1 | black 0.34 | filling cover~ 0.0769 | black 0.0262 | square cover 0.0769"},
        {"no wash (backdrop off), final",
         {true, false, LockScreenStyle::poster},
         1,
         false,
         "black 1 | filling cover~ 1 | black 0.34 | square cover 1"},
        {"no wash, first step without an old cover",
         {false, false, LockScreenStyle::karaoke},
         step,
         false,
         "black 1 | filling cover~ 0.0769 | black 0.0262 | square cover 0.0769"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(plan(QSizeF(1920, 1080), c.t, c.hasOld, c.wash)), c.layers) << c.what;

    // The square: 0.42 of the height, centred, corners 0.045 of its side.
    const Layer square = plan(QSizeF(1920, 1080), 1, false, {}).last();
    EXPECT_NEAR(square.rect.width(), 453.6, 1e-9);
    EXPECT_NEAR(square.rect.height(), 453.6, 1e-9);
    EXPECT_NEAR(square.rect.x(), 733.2, 1e-9);
    EXPECT_NEAR(square.rect.y(), 313.2, 1e-9);
    EXPECT_NEAR(square.cornerRadius, 20.412, 1e-9);
}

TEST(WallpaperPicture, ComposedPicturesShowTheWashOrTheSharpSquareAsPlanned) {
    const QImage cover = quadrants();
    const QSize size(960, 540);
    using ImageChecks::near;

    // Wash with minimal: black, however colourful the cover.
    const auto minimal =
        compose({cover, {}, cover, {}, size, 0.5, kStepRadius, {true, true, LockScreenStyle::minimal}});
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->size(), size);
    EXPECT_EQ(ImageChecks::count(*minimal, [](const QColor& c) { return c != QColor(Qt::black); }), 0);

    // Wash with poster: the sharp cover under a gradient darker at the bottom, no square.
    QImage plain(100, 60, QImage::Format_RGB32);
    plain.fill(QColor(200, 200, 200));
    const auto poster = compose({plain, {}, {}, {}, size, 1, kFinalRadius, {true, true, LockScreenStyle::poster}});
    ASSERT_TRUE(poster);
    // Taken just inside the two edges. Of the grey 200 about 180 is left under 0.1 black and about
    // 50 under 0.75, so a difference of 80 leaves room for the rows in between.
    const QColor top = poster->pixelColor(480, 2), bottom = poster->pixelColor(480, 537);
    EXPECT_GT(top.red(), bottom.red() + 80) << "0.1 black at the top, 0.75 at the bottom";
    // Both points are at the same height and so under the same darkening. A square would cover
    // only the first of them and make it brighter.
    EXPECT_TRUE(near(poster->pixelColor(480, 270), poster->pixelColor(5, 270), 1)) << "no square in the middle";

    // No wash at t = 1: the square is the sharp cover, stretched; its corner
    // lies outside the rounded clip and shows the blurred layer.
    const auto front = compose({cover, {}, {}, {}, size, 1, kFinalRadius, {false, true, LockScreenStyle::poster}});
    ASSERT_TRUE(front);
    // For a height of 540 the side is 226.8, so the square starts at 366.6 across and 156.6 down.
    // The fractions 0.25 and 0.75 then land in the middle of each colour quarter, far from the
    // edges between them.
    const double side = 0.42 * 540, left = (960 - side) / 2, topEdge = (540 - side) / 2;
    const auto at = [&](double fx, double fy) {
        return front->pixelColor(int(left + fx * side), int(topEdge + fy * side));
    };
    EXPECT_TRUE(near(at(0.25, 0.25), Qt::red, 2));
    EXPECT_TRUE(near(at(0.75, 0.25), Qt::green, 2));
    EXPECT_TRUE(near(at(0.25, 0.75), Qt::blue, 2));
    EXPECT_TRUE(near(at(0.75, 0.75), Qt::white, 2));
    // One pixel inside the square's bounds, but the corner radius is about 10 pixels, so this
    // point lies outside the arc.
    const QColor corner = front->pixelColor(int(left) + 1, int(topEdge) + 1);
    EXPECT_FALSE(near(corner, Qt::red, 40)) << "cut off by the rounded corner";
    // Black at 0.34 leaves at most 0.66 of 255, about 168, even where the blurred cover is fully
    // red. The limit of 178.5 allows for rounding.
    EXPECT_LT(corner.red(), 0.7 * 255) << "the blurred cover darkened by 0.34";

    // A cover that cannot be blurred gives no picture, even for a black wash.
    EXPECT_FALSE(compose({QImage(), {}, {}, {}, size, 1, kFinalRadius, {true, true, LockScreenStyle::minimal}}));
}

TEST(WallpaperPicture, TheBlurKeepsItsEdgesAndTheImagesExtent) {
    QImage flat(300, 200, QImage::Format_RGB32);
    flat.fill(QColor(40, 120, 220));
    for (const double radius : {kStepRadius, kFinalRadius}) {
        const auto blurred = blur(flat, radius);
        ASSERT_TRUE(blurred);
        EXPECT_EQ(blurred->size(), flat.size());
        // Two corners, an edge and the middle. If the blur took in empty space beyond the image,
        // the first three would come out darker or paler than the middle.
        for (const QPoint p : {QPoint(0, 0), QPoint(299, 199), QPoint(150, 0), QPoint(150, 100)})
            EXPECT_TRUE(ImageChecks::near(blurred->pixelColor(p), QColor(40, 120, 220), 2))
                << "radius " << radius << " at " << p.x() << "," << p.y() << ": clamped, not faded";
    }
    // Across a sharp edge the blur mixes both sides.
    const auto soft = blur(quadrants(), kStepRadius);
    ASSERT_TRUE(soft);
    // Column 100 is the first green one, so unblurred it would have no red at all. Row 50 is
    // halfway down the upper quarters, well away from blue and white.
    const QColor middle = soft->pixelColor(100, 50);
    EXPECT_GT(middle.red(), 60);
    EXPECT_GT(middle.green(), 60);
    EXPECT_FALSE(blur(QImage(), kStepRadius));
}

TEST(WallpaperPicture, ADecodedCoverIsBoundedAndBytesThatAreNoImageGiveNothing) {
    const QImage decoded = decode(TestImages::png(Qt::darkCyan, {4000, 2000}));
    // The longer side is brought down to the limit and the shorter one follows, so the 2:1 shape
    // is kept.
    EXPECT_EQ(decoded.size(), QSize(kMaxCoverSide, kMaxCoverSide / 2));
    EXPECT_TRUE(decode("<html>not a cover</html>").isNull());
    EXPECT_TRUE(decode(QByteArray()).isNull());
    const auto encoded = encode(decoded);
    ASSERT_TRUE(encoded);
    EXPECT_TRUE(encoded->startsWith("\x89PNG"));
}

TEST(WallpaperPicture, WritingNamesEachFileByItsNumberAndTheSweepKeepsTheSixNewestPictures) {
    TestHost env;
    const QString folder = env.home() + "/Library/Caches/Brimvale";
    // A failed write becomes an empty address, so the name check below fails with a message
    // instead of reading an empty optional.
    const QUrl first = write(folder, "png", 1, false).value_or(QUrl());
    EXPECT_TRUE(QRegularExpression("^wallpaper-1-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.png$")
                    .match(first.fileName())
                    .hasMatch())
        << first.fileName().toStdString();
    EXPECT_TRUE(QFile::exists(first.toLocalFile())) << "the folder is made";
    // Its name fits the sweep and it would be the newest picture, so it would take one of the six
    // places counted below.
    QFile::remove(first.toLocalFile());

    // Eight pictures, oldest first, a minute apart; beside them files the sweep leaves alone.
    const auto touch = [&](const QString& name, int minutesAgo) {
        const QString path = folder + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // Sets access and modification time alike, after the file is closed so that closing cannot
        // change them. The sweep goes by age, and files made this quickly could otherwise share a
        // time.
        const struct timeval times[2] = {{1700000000 - minutesAgo * 60, 0}, {1700000000 - minutesAgo * 60, 0}};
        ::utimes(QFile::encodeName(path).constData(), times);
        return path;
    };
    QStringList pictures;
    // The names run from 11 to 18 and the ages from 99 down to 92 minutes, so pictures[0] is the
    // oldest and pictures[7] the newest.
    for (int i = 1; i <= 8; ++i) pictures.append(touch(QString("wallpaper-%1-X.png").arg(i + 10), 100 - i));
    // All are much older than the pictures, so they would be the first to go if the sweep took
    // them for its own. Each misses the name pattern in one way: another ending, capitals, a
    // further suffix or another beginning.
    const QStringList others = {touch("wallpaper-store.plist", 500), touch("wallpaper-9-X.PNG", 500),
                                touch("wallpaper-8-X.png.tmp", 500), touch("lyrics.png", 500)};
    const QTemporaryDir outside;
    const QString target = outside.path() + "/mine.png";
    QFile(target).open(QIODevice::WriteOnly);
    // The link and the pipe have fitting names but are not regular files. They are also the newest
    // entries, so if they were counted, two more of the real pictures would be swept.
    QFile::link(target, folder + "/wallpaper-0-link.png");
    ::mkfifo(QFile::encodeName(folder + "/wallpaper-0-fifo.png").constData(), 0600);

    // The seventh newest is the file just written: it stays.
    sweep(folder, pictures[1]);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(QFile::exists(pictures[i]), i >= 1) << pictures[i].toStdString();
    for (const QString& other : others) EXPECT_TRUE(QFile::exists(other)) << other.toStdString();
    EXPECT_TRUE(QFileInfo(folder + "/wallpaper-0-link.png").isSymLink());
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(QFileInfo::exists(folder + "/wallpaper-0-fifo.png"));

    // Once the seventh newest is no longer the one kept, it goes too.
    sweep(folder, QString());
    // Matching by case keeps wallpaper-9-X.PNG out of the count, and the link and the pipe do not
    // end in -X.png.
    EXPECT_EQ(QDir(folder).entryList({"wallpaper-*-X.png"}, QDir::Files | QDir::CaseSensitive).size(), 6);

    // A full disk: no address, the reason, and nothing half written left behind.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QString problem;
    {
        // The 4096 bytes are far over the limit of 16, so the write fails part of the way. The
        // inner block ends the limit before the checks that follow.
        FileSizeLimit full(16);
        EXPECT_FALSE(write(folder, QByteArray(4096, 'p'), 20, true, &problem));
    }
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
}
